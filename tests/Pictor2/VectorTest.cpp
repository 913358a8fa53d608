/*
 * Tests Vector, a three-component value whose z takes part in arithmetic, magnitudes, normalising
 * and equality, while heading ignores z and rotation leaves it unchanged. Many cases compare exact
 * floating-point results, so they depend on the order of operations inside Vector.
 */
#include <Pictor2/Vector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace pictor;

// A scalar reaches every component, so v + 1 lifts z from 1 to 2, and 2 / v divides the scalar by
// each component. Vector times Vector is the dot product 3 + 8 + 5 = 16.
TEST(Vector, ArithmeticReachesZ) {
    const Vector v(1, 2, 1);
    EXPECT_EQ(v + 1.0, Vector(2, 3, 2));
    EXPECT_EQ(v - 1.0, Vector(0, 1, 0));
    EXPECT_EQ(v * 2.0, Vector(2, 4, 2));
    EXPECT_EQ(2.0 * v, Vector(2, 4, 2));
    EXPECT_EQ(v / 2.0, Vector(0.5, 1, 0.5));
    EXPECT_EQ(2.0 / v, Vector(2, 1, 2));
    EXPECT_EQ(-v, Vector(-1, -2, -1));
    EXPECT_EQ(v + Vector(1, 1, 1), Vector(2, 3, 2));
    EXPECT_EQ(v - Vector(1, 1, 1), Vector(0, 1, 0));
    EXPECT_EQ(v * Vector(3, 4, 5), 3 + 8 + 5);

    // (2,3,2) minus 0.5 is (1.5,2.5,1.5), doubled it is (3,5,3) and quartered it is
    // (0.75,1.25,0.75).
    Vector w = v;
    w += Vector(1, 1, 1);
    w -= 0.5;
    w *= 2;
    w /= 4;
    EXPECT_EQ(w, Vector(0.75, 1.25, 0.75));
    w += 1.0;
    w -= Vector(0.75, 0.25, 0.75);
    EXPECT_EQ(w, Vector(1, 2, 1));
}

TEST(Vector, NegationOfZeroGivesPositiveZero) {
    const Vector n = -Vector(0, 0, 0);
    EXPECT_FALSE(std::signbit(n.x)); // 0 − x, not a sign flip
}

// With z 1, (3, 4, 1) has magnitude √26, not 5. From (1,1,1) to (4,5,13) the distance is √(9 + 16
// + 144) = 13.
TEST(Vector, MeasuresCountZ) {
    EXPECT_EQ(Vector(3, 4, 0).mag(), 5);
    EXPECT_EQ(Vector(3, 4, 0).length(), 5);
    EXPECT_EQ(Vector(3, 4, 1).mag(), std::sqrt(26.0));
    EXPECT_EQ(Vector(3, 4, 1).magSq(), 26);
    EXPECT_EQ(Vector(3, 4, 1).lengthSquared(), 26);
    EXPECT_EQ(Vector(1, 1, 1).dist(Vector(4, 5, 13)), 13);
    EXPECT_EQ(Vector(1, 1, 1).distance(Vector(4, 5, 13)), 13);
    EXPECT_EQ(Vector(1, 1, 1).distSquared(Vector(4, 5, 13)), 169);
    EXPECT_EQ(Vector(1, 1, 1).distanceSquared(Vector(4, 5, 13)), 169);
    EXPECT_EQ(Vector(1, 2, 3).dot(Vector(4, 5, 6)), 32);
}

TEST(Vector, CrossProduct) {
    EXPECT_EQ(Vector(1, 0, 0).cross(Vector(0, 1, 0)), Vector(0, 0, 1));
    EXPECT_EQ(Vector(0, 1, 0).cross(Vector(1, 0, 0)), Vector(0, 0, -1));
    // cross2 gives the full 3D cross product here too: (2·6 − 3·5, 3·4 − 1·6, 1·5 − 2·4).
    EXPECT_EQ(Vector(1, 2, 3).cross2(Vector(4, 5, 6)), Vector(-3, 6, -3));
}

TEST(Vector, SignTreatsZerosAndNaNAsZero) {
    // −0.0 and NaN map to 0, and the infinities map to −1 and 1.
    EXPECT_EQ(Vector(-0.0, 2, -3).sign(), Vector(0, 1, -1));
    const Vector s = Vector(NAN, -INFINITY, INFINITY).sign();
    EXPECT_EQ(s, Vector(0, -1, 1));
}

TEST(Vector, HeadingIgnoresZ) {
    // Heading is the angle of (x, y) alone: (−1, 1) gives 135 degrees and (0, −1) gives −π/2,
    // whatever z is.
    EXPECT_EQ(Vector(0, 0, 5).heading().degrees(), 0);
    EXPECT_EQ(Vector(-1, 1, 0).heading().degrees(), 135);
    EXPECT_EQ(Vector(0, -1, 9).heading().radians(), -std::numbers::pi / 2);
}

// Normalising uses the full length including z, |(0,3,4)| = 5, and multiplies by 1/5, which makes
// y 0.6000000000000001. A zero vector becomes all NaN.
TEST(Vector, NormalizeIncludesZAndDoesNotGuardZero) {
    Vector v(0, 3, 4);
    v.normalize();
    EXPECT_EQ(v, Vector(0, 0.6000000000000001, 0.8)); // × (1 / 5), not ÷ 5
    EXPECT_EQ(Vector(0, 3, 4).normalized(), v);

    const Vector zero = Vector(0, 0, 0).normalized();
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
}

// lerp takes the amount first and extrapolates, so 2 gives a + 2(b − a) = (20, 30, 5).
TEST(Vector, LerpIsNotClamped) {
    const Vector a(0, 10, 1), b(10, 20, 3);
    EXPECT_EQ(Vector::lerp(0.5, a, b), Vector(5, 15, 2));
    EXPECT_EQ(Vector::lerp(2, a, b), Vector(20, 30, 5));
    EXPECT_EQ(Vector::lerp(-1, a, b), Vector(-10, 0, -1));
}

// x is set from the full magnitude first, and y then uses the magnitude of the already changed
// vector.
TEST(Vector, RotateToUsesTwoMagnitudes) {
    struct Case {
        Vector start;
        double degrees;
        Vector expected;
    };
    const double c90 = std::cos(std::numbers::pi / 2);
    const Case cases[] = {
        {{3, 4, 0}, 0, {5, 0, 0}},
        // x = cos(90°)·5, then y = sin(90°)·|(3.06e-16, 4, 0)| = 4: not (0, 5, 0).
        {{3, 4, 0}, 90, {c90 * 5, 4, 0}},
        // z is counted in both magnitudes and left alone.
        {{0, 3, 4}, 0, {5, 0, 4}},
    };
    for (const Case& c : cases) {
        Vector v = c.start;
        v.rotateTo(Angle::degrees(c.degrees));
        EXPECT_EQ(v, c.expected) << c.degrees;
    }
}

// The target heading, atan2(4, 3) + 30°, comes from the unchanged vector and is then applied
// through rotateTo.
TEST(Vector, RotateByAddsToTheHeadingBeforeChangingAnything) {
    Vector v(3, 4, 0);
    const double target = std::atan2(4.0, 3.0) + Angle::degrees(30).radians();
    v.rotateBy(Angle::degrees(30));
    Vector expected(3, 4, 0);
    expected.rotateTo(Angle::radians(target));
    EXPECT_EQ(v, expected);
}

// Rotating about a centre leaves z alone even when it differs from the centre's z. Half a turn of
// (2, 0) about (1, 0) ends at (0, sin π).
TEST(Vector, RotateAroundCentreKeepsZ) {
    Vector v(2, 0, 1);
    v.rotateBy(Angle::degrees(180), Vector(1, 0, 1));
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, std::sin(std::numbers::pi)); // 1.2e-16
    EXPECT_EQ(v.z, 1);

    Vector w(3, 1, 0.7);
    // A quarter turn of (3, 1) about (1, 1) lands at (1, 3).
    w.rotateBy(Angle::degrees(90), Vector(1, 1, 5));
    EXPECT_NEAR(w.x, 1, 1e-15);
    EXPECT_NEAR(w.y, 3, 1e-15); // a turn towards increasing atan2
    EXPECT_EQ(w.z, 0.7);
}

// Each component shows at least one decimal, and small values use exponent form such as 1e-05.
TEST(Vector, Description) {
    EXPECT_EQ(Vector(1500, 1000, 1).description(), "Vector (1500.0, 1000.0, 1.0)");
    EXPECT_EQ(Vector(0.5, -2, 1).description(), "Vector (0.5, -2.0, 1.0)");
    EXPECT_EQ(Vector(0.1, 1e-5, 0).description(), "Vector (0.1, 1e-05, 0.0)");
}

// Components are compared with ==, so signed zeros match while rounding differences and NaN do
// not.
TEST(Vector, EqualityIsExact) {
    EXPECT_EQ(Vector(0.0, 1, 1), Vector(-0.0, 1, 1));
    EXPECT_NE(Vector(0.1 + 0.2, 0, 0), Vector(0.3, 0, 0));
    EXPECT_NE(Vector(NAN, 0, 0), Vector(NAN, 0, 0));
}
