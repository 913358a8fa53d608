/*
 * Checks the 3×3 matrices built by MatrixTransformation, read as m(column, row), and how Vector's
 * four-argument constructor applies one to a point, with z as the homogeneous weight.
 */
#include <Pictor2/MatrixTransformation.h>
#include <Pictor2/Vector.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictor;

TEST(MatrixTransformation, RotateLaysOutColumns) {
    const double theta = 0.3;
    const Double3x3 m = MatrixTransformation::rotate(Angle::radians(theta));
    // m(column, row)
    EXPECT_EQ(m(0, 0), std::cos(theta));
    EXPECT_EQ(m(1, 0), std::sin(theta));
    EXPECT_EQ(m(0, 1), -std::sin(theta));
    EXPECT_EQ(m(1, 1), std::cos(theta));
    EXPECT_EQ(m(2, 2), 1);
    for (auto [c, r] : {std::pair{2, 0}, {2, 1}, {0, 2}, {1, 2}})
        EXPECT_EQ(m(c, r), 0) << c << "," << r;
}

TEST(MatrixTransformation, TranslateMovesPointsButNotDirections) {
    const Double3x3 m = MatrixTransformation::translate(5, -5);
    // The offset sits in column 2, so x gains 5·z: a point with z 1 moves by (5, −5), a direction
    // with z 0 does not move.
    EXPECT_EQ(m(2, 0), 5);
    EXPECT_EQ(m(2, 1), -5);
    EXPECT_EQ(Vector(10, 20, 1, m), Vector(15, 15, 1));
    EXPECT_EQ(Vector(10, 20, 0, m), Vector(10, 20, 0));
    // z of the translation vector is ignored.
    EXPECT_EQ(MatrixTransformation::translate(Vector(5, -5, 7)), m);
}

TEST(MatrixTransformation, ColumnAndRowOrdersTurnOppositeWays) {
    const Angle quarter = Angle::degrees(90);
    const double c = std::cos(quarter.radians()); // 6.1e-17, not 0

    // Rows of rotate are (cos, sin, 0) and (−sin, cos, 0), so (1, 0, 1) becomes (cos, −sin, 1);
    // matrixRotate turns the other way, to (cos, sin, 1).
    const Vector column(1, 0, 1, MatrixTransformation::rotate(quarter));
    EXPECT_EQ(column, Vector(c, -1, 1));

    Vector row(1, 0, 1);
    row.matrixRotate(quarter);
    EXPECT_EQ(row, Vector(c, 1, 1));

    // Column order is a turn towards decreasing atan2(y, x).
    const Vector turned(0, 1, 0, MatrixTransformation::rotate(Angle::degrees(30)));
    EXPECT_LT(std::atan2(turned.y, turned.x), std::atan2(1.0, 0.0));
}
