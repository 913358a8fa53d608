#pragma once

#include <array>

namespace pictor {

class Vector;

// Fractal value noise over a table of 4096 random values: cosine interpolation between
// lattice points, summed over octaves of doubling frequency and falling weight.
//
// Coordinates are mirrored about each axis. Integer parts wrap modulo 2^64, which leaves
// the table offsets unchanged (they are masked to 12 bits), so every finite coordinate has a
// value; a coordinate that is not finite gives NaN. A negative `octives` sums no octave and
// gives 0, like zero octaves.
class PerlinGenerator {
public:
    static constexpr int yWrapB = 4;
    static constexpr int zWrapB = 8;
    static constexpr int size = 4095;

    // A generator with its own table, drawn from the system's random source.
    PerlinGenerator();

    // The process-wide generator, made on first use.
    static PerlinGenerator& shared();

    int yWrap() const { return 1 << yWrapB; }
    int zWrap() const { return 1 << zWrapB; }

    double noise(double x, double y, double z) const;
    double noise(const Vector& v) const;

    int octives = 2;
    double ampFalloff = 0.5;
    std::array<double, size + 1> perlin{};
};

} // namespace pictor
