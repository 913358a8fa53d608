/*
 * Produces smooth value noise from a table of random numbers filled once per generator. noise()
 * folds each coordinate to its absolute value and splits it into a lattice index and a fraction.
 * For each octave it blends the eight surrounding table entries with cosine weights and adds the
 * result scaled by a shrinking amplitude, then doubles the frequency on every axis.
 */
#include "PerlinGenerator.h"

#include "Vector.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdint>

namespace pictor {

namespace {

constexpr double pi = 3.141592653589793;

// Eases a fraction in 0…1 into a weight that is flat at both ends; 0.25 gives about 0.146.
double cosineWeight(double fraction) {
    return 0.5 * (1.0 - std::cos(fraction * pi));
}

// The integer part of a finite, non-negative coordinate, modulo 2^64.
std::uint64_t wrappedInteger(double integral) {
    constexpr double two64 = 18446744073709551616.0;
    // Casting a double at or beyond 2^64 to an unsigned 64-bit integer is undefined, so the value
    // is wrapped first.
    if (integral >= two64)
        integral = std::fmod(integral, two64);
    return static_cast<std::uint64_t>(integral);
}

// One coordinate as the lattice walk sees it: integer part and fraction.
struct Axis {
    std::uint64_t integer;
    double fraction;

    explicit Axis(double value) {
        const double integral = std::floor(value);
        integer = wrappedInteger(integral);
        fraction = value - integral;
    }

    void doubleFrequency() {
        // Same result as rebuilding the Axis from twice the value: 2.75 (2, 0.75) becomes 5.5 (5,
        // 0.5).
        integer <<= 1;
        fraction += fraction;
        if (fraction >= 1.0) {
            integer += 1;
            fraction -= 1.0;
        }
    }
};

} // namespace

PerlinGenerator::PerlinGenerator() {
    // bounded(steps + 1) yields 0…2^53, so each entry lies in 0…1 with both ends possible.
    constexpr quint64 steps = quint64(1) << 53;
    auto* random = QRandomGenerator::global();
    for (double& value : perlin)
        value = double(random->bounded(steps + 1)) / double(steps);
}

PerlinGenerator& PerlinGenerator::shared() {
    static PerlinGenerator generator;
    return generator;
}

double PerlinGenerator::noise(const Vector& v) const {
    return noise(v.x, v.y, v.z);
}

double PerlinGenerator::noise(double x, double y, double z) const {
    // So noise(-x, y, z) equals noise(x, y, z).
    x = std::fabs(x);
    y = std::fabs(y);
    z = std::fabs(z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::nan("");

    Axis ax(x), ay(y), az(z);
    const auto table = [this](std::uint64_t offset) {
        return perlin[offset & std::uint64_t(size)];
    };
    const auto yStep = std::uint64_t(yWrap());
    const auto zStep = std::uint64_t(zWrap());

    double r = 0.0;
    double amp = 0.5;
    for (int octave = 0; octave < octives; ++octave) {
        std::uint64_t of = ax.integer + (ay.integer << yWrapB) + (az.integer << zWrapB);
        const double rxf = cosineWeight(ax.fraction);
        const double ryf = cosineWeight(ay.fraction);

        double n1 = table(of) + rxf * (table(of + 1) - table(of));
        double n2 = table(of + yStep) + rxf * (table(of + yStep + 1) - table(of + yStep));
        n1 += ryf * (n2 - n1);

        of += zStep;
        n2 = table(of) + rxf * (table(of + 1) - table(of));
        const double n3 = table(of + yStep) + rxf * (table(of + yStep + 1) - table(of + yStep));
        n2 += ryf * (n3 - n2);

        n1 += cosineWeight(az.fraction) * (n2 - n1);

        r += n1 * amp;
        amp *= ampFalloff;

        ax.doubleFrequency();
        ay.doubleFrequency();
        az.doubleFrequency();
    }
    return r;
}

} // namespace pictor
