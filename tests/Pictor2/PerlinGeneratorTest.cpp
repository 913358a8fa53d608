/*
 * Checks PerlinGenerator's noise: a table of 4096 values in [0, 1], read at lattice offsets x +
 * 16·y + 256·z masked by 4095, blended with cosine weights between neighbouring lattice points and
 * summed over octaves. Each octave doubles the frequency, and the amplitude starts at 0.5 and
 * shrinks by ampFalloff per octave. Tests that must tell table entries apart overwrite the table
 * with a ramp.
 */
#include <Pictor2/PerlinGenerator.h>
#include <Pictor2/Vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pictor::PerlinGenerator;

namespace {

constexpr double pi = 3.141592653589793;

// The cosine blend weight for a fractional part: 0 at 0, 0.5 at 0.5 and 1 at 1; weight(0.75) is
// about 0.854.
double weight(double fraction) {
    return 0.5 * (1.0 - std::cos(fraction * pi));
}

// A generator whose table is k / 4096 at index k, so every lookup can be told apart.
PerlinGenerator rampGenerator() {
    PerlinGenerator generator;
    // Writing straight into perlin replaces the random table, so each value read can be traced
    // back to its index.
    for (std::size_t k = 0; k < generator.perlin.size(); ++k)
        generator.perlin[k] = double(k) / 4096.0;
    return generator;
}

} // namespace

TEST(PerlinGenerator, SettingsAtCreation) {
    PerlinGenerator generator;
    EXPECT_EQ(generator.yWrap(), 16);
    EXPECT_EQ(generator.zWrap(), 256);
    EXPECT_EQ(PerlinGenerator::size, 4095);
    EXPECT_EQ(generator.octives, 2);
    EXPECT_EQ(generator.ampFalloff, 0.5);
}

TEST(PerlinGenerator, TableHoldsMultiplesOfTwoToTheMinus53InZeroToOne) {
    // Two generators made one after the other get different tables, and every entry is a whole
    // multiple of 2^-53, which ldexp exposes as an integer.
    PerlinGenerator first, second;
    for (double value : first.perlin) {
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
        const double k = std::ldexp(value, 53);
        ASSERT_EQ(k, std::floor(k));
    }
    EXPECT_NE(first.perlin, second.perlin);
    // 4096 uniform draws: the mean is near 0.5 and both halves are used.
    double sum = 0;
    for (double value : first.perlin)
        sum += value;
    EXPECT_NEAR(sum / 4096.0, 0.5, 0.05);
}

TEST(PerlinGenerator, IntegerCoordinatesReadSingleTableValues) {
    PerlinGenerator generator;
    const auto& t = generator.perlin;
    // With the default two octaves the amplitudes are 0.5 and 0.25; at an integer point nothing is
    // blended, so (1, 0, 0) reads t[1] and, doubled, t[2].
    EXPECT_EQ(generator.noise(0, 0, 0), 0.75 * t[0]);
    EXPECT_EQ(generator.noise(1, 0, 0), 0.5 * t[1] + 0.25 * t[2]);
    // Offset of (3, 2, 1) is 3 + 16·2 + 256·1; the second octave doubles every integer part.
    EXPECT_EQ(generator.noise(3, 2, 1), 0.5 * t[291] + 0.25 * t[582]);
    generator.octives = 1;
    EXPECT_EQ(generator.noise(3, 2, 1), 0.5 * t[291]);
}

TEST(PerlinGenerator, MirroredAboutEachAxis) {
    PerlinGenerator generator;
    // Noise depends on the absolute value of each coordinate, −0.0 included, and the Vector
    // overload matches the three-number form.
    EXPECT_EQ(generator.noise(pictor::Vector(-2.5, 3, -1)), generator.noise(2.5, 3, 1));
    EXPECT_EQ(generator.noise(-2.5, 3, -1), generator.noise(2.5, 3, 1));
    EXPECT_EQ(generator.noise(-0.3, -7.25, -0.0), generator.noise(0.3, 7.25, 0.0));
}

TEST(PerlinGenerator, InterpolatesBetweenLatticePointsOnAllAxes) {
    PerlinGenerator generator = rampGenerator();
    const auto& t = generator.perlin;
    generator.octives = 1;

    // x = 0.5: halfway between T[0] and T[1] by the cosine weight.
    EXPECT_DOUBLE_EQ(generator.noise(0.5, 0, 0), 0.5 * (t[0] + weight(0.5) * (t[1] - t[0])));

    // A fraction in every axis mixes eight table values.
    const double x = 0.25, y = 0.5, z = 0.75;
    const double rx = weight(x), ry = weight(y), rz = weight(z);
    // Blends along x at offsets of and of + 16, then along y between them; doing this at z offsets
    // 0 and 256 and blending along z gives the mix of eight values.
    auto plane = [&](int of) {
        const double a = t[of] + rx * (t[of + 1] - t[of]);
        const double b = t[of + 16] + rx * (t[of + 17] - t[of + 16]);
        return a + ry * (b - a);
    };
    const double near = plane(0), far = plane(256);
    EXPECT_DOUBLE_EQ(generator.noise(x, y, z), 0.5 * (near + rz * (far - near)));
}

TEST(PerlinGenerator, OffsetsWrapAroundTheTable) {
    PerlinGenerator generator = rampGenerator();
    const auto& t = generator.perlin;
    generator.octives = 1;
    // x = 4095.5 reads T[4095] and T[4096 & 4095] = T[0].
    EXPECT_DOUBLE_EQ(generator.noise(4095.5, 0, 0),
                     0.5 * (t[4095] + weight(0.5) * (t[0] - t[4095])));
    // z = 16 lands on offset 4096, that is T[0] again.
    EXPECT_EQ(generator.noise(0, 0, 16), generator.noise(0, 0, 0));
}

// The fraction doubles each octave and spills into the integer part, so 0.75 becomes 1.5 and then
// 3.0. The amplitudes are 0.5, 0.5·0.25 and 0.5·0.25².
TEST(PerlinGenerator, EachOctaveDoublesTheFrequencyAndCarriesTheFraction) {
    PerlinGenerator generator = rampGenerator();
    const auto& t = generator.perlin;
    generator.ampFalloff = 0.25;
    generator.octives = 3;
    // x = 0.75: octave 1 at 0 + 0.75, octave 2 at 1 + 0.5, octave 3 at 3 + 0.0.
    const double first = t[0] + weight(0.75) * (t[1] - t[0]);
    const double second = t[1] + weight(0.5) * (t[2] - t[1]);
    const double third = t[3];
    EXPECT_DOUBLE_EQ(generator.noise(0.75, 0, 0), 0.5 * first + 0.125 * second + 0.03125 * third);
}

// With the default octaves the amplitudes sum to 0.75 and table values lie in [0, 1], so noise
// cannot leave [0, 0.75].
TEST(PerlinGenerator, ValuesStayWithinZeroToThreeQuarters) {
    PerlinGenerator generator;
    for (int i = 0; i < 2000; ++i) {
        const double x = i * 0.731, y = i * -1.37, z = i * 0.0173;
        const double value = generator.noise(x, y, z);
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 0.75);
    }
}

// A zero or negative octave count adds no octave, so the sum stays 0.
TEST(PerlinGenerator, OctaveCountsWithoutSumGiveZero) {
    PerlinGenerator generator;
    for (int octives : {0, -1, -1000}) {
        generator.octives = octives;
        EXPECT_EQ(generator.noise(0.5, 1.5, 2.5), 0.0) << octives;
        EXPECT_EQ(generator.noise(0, 0, 0), 0.0) << octives;
    }
}

TEST(PerlinGenerator, NonFiniteCoordinatesGiveNaNAndHugeOnesStayInRange) {
    PerlinGenerator generator;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Any NaN or infinite coordinate makes the result NaN.
    for (auto [x, y, z] : {std::tuple{nan, 0.0, 0.0}, {0.0, inf, 0.0}, {0.0, 0.0, -inf}})
        EXPECT_TRUE(std::isnan(generator.noise(x, y, z)));

    // Forty octaves keep the amplitude sum below 1, and huge inputs, even past 2^64 or at the most
    // negative double, still give values in [0, 1].
    generator.octives = 40;
    for (double big : {9.3e18, 1.8446744073709552e19, 1e300, -std::numeric_limits<double>::max()}) {
        const double value = generator.noise(big, big, big);
        EXPECT_GE(value, 0.0) << big;
        EXPECT_LE(value, 1.0) << big;
    }
    // Integer parts wrap modulo 2^64: 3 · 2^64 sits on the lattice point 0.
    generator.octives = 1;
    EXPECT_EQ(generator.noise(18446744073709551616.0 * 3, 0, 0), 0.5 * generator.perlin[0]);
}

// shared hands back one generator, compared by address across two calls.
TEST(PerlinGenerator, SharedIsOneGenerator) {
    EXPECT_EQ(&PerlinGenerator::shared(), &PerlinGenerator::shared());
}
