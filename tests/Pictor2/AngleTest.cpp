/*
 * Checks that pictor::Angle reports both degrees and radians whichever unit it was built from. It
 * also checks that sums and differences take their degrees from the combined radians, and that
 * each named constant holds exact double values. Most comparisons are exact, so any change to how
 * a unit is converted shows up in the last bit.
 */
#include <Pictor2/Angle.h>

#include <gtest/gtest.h>

#include <numbers>

using pictor::Angle;

TEST(Angle, FactoriesFillBothUnits) {
    // 90 degrees converts to exactly the double nearest π/2.
    EXPECT_EQ(Angle::degrees(90).radians(), 1.5707963267948966);
    EXPECT_EQ(Angle::degrees(90).degrees(), 90);
    EXPECT_EQ(Angle::radians(std::numbers::pi).degrees(), 180);
    EXPECT_EQ(Angle::radians(std::numbers::pi).radians(), std::numbers::pi);
    // Nothing is normalised.
    EXPECT_EQ(Angle::degrees(720).degrees(), 720);
    // The 720° conversion is compared within a few units in the last place rather than exactly.
    EXPECT_DOUBLE_EQ(Angle::degrees(720).radians(), 4 * std::numbers::pi);
    EXPECT_EQ(Angle::degrees(-450).degrees(), -450);
}

// The degrees of a sum are worked out from the summed radians, not added.
TEST(Angle, SumAndDifferenceRecomputeDegreesFromRadians) {
    const Angle sum = Angle::degrees(90) + Angle::degrees(90);
    EXPECT_EQ(sum.radians(), std::numbers::pi);
    EXPECT_EQ(sum.degrees(), 180);

    // 0.1 + 0.2 degrees: added degrees would give 0.30000000000000004.
    const Angle small = Angle::degrees(0.1) + Angle::degrees(0.2);
    const double radians = Angle::degrees(0.1).radians() + Angle::degrees(0.2).radians();
    EXPECT_EQ(small.radians(), radians);
    // The expected degrees repeat that formula: summed radians × 180 / π.
    EXPECT_EQ(small.degrees(), radians * 180 / std::numbers::pi);

    const Angle difference = Angle::degrees(30) - Angle::degrees(120);
    // Recomputing from radians lands near −90 but not exactly on it, hence the tolerance.
    EXPECT_DOUBLE_EQ(difference.degrees(), -90);
    EXPECT_EQ(difference.radians(), Angle::degrees(30).radians() - Angle::degrees(120).radians());
}

// Each circle constant must equal its π spelling exactly: fullCircle and twoPi, halfCircle and pi,
// quarterCircle and halfPi.
TEST(Angle, ConstantsHoldLiteralValues) {
    struct Case {
        Angle angle;
        double degrees;
        double radians;
    };
    const Case cases[] = {
        {Angle::pi(), 180, 3.141592653589793},
        {Angle::twoPi(), 360, 6.283185307179586},
        {Angle::halfPi(), 90, 1.5707963267948966},
        {Angle::fullCircle(), 360, 6.283185307179586},
        {Angle::halfCircle(), 180, 3.141592653589793},
        {Angle::quarterCircle(), 90, 1.5707963267948966},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.angle.degrees(), c.degrees);
        EXPECT_EQ(c.angle.radians(), c.radians);
    }
}
