/*
 * Checks squared, which returns the square, square, which squares in place, and penWeight, which
 * gives 2.8 times its argument in both cases.
 */
#include <Pictor2/Numeric.h>

#include <gtest/gtest.h>

using namespace pictor;

TEST(Numeric, SquaringAndPenWeight) {
    EXPECT_EQ(squared(-3), 9);
    double x = 1.5;
    square(x);
    EXPECT_EQ(x, 2.25);
    EXPECT_EQ(penWeight(1), 2.8);
    EXPECT_EQ(penWeight(0.5), 1.4);
    EXPECT_NE(penWeight(1), 72 / 25.4);
}
