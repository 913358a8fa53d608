/*
 * Checks Circle's perimeter points, its point() for an Angle, and its bounding box.
 * pointOnPerimeter turns t into an angle of t·π, so t = 1 is the point opposite t = 0. Every
 * returned point has z = 1, whatever z the centre holds.
 */
#include <Pictor2/Circle.h>
#include <Pictor2/Rectangle.h>

#include <gtest/gtest.h>

using pictor::Angle;
using pictor::Circle;
using pictor::Rectangle;
using pictor::Vector;

TEST(Circle, PerimeterParameterCoversHalfTheCircle) {
    const Circle circle(Vector(1, 1, 1), 2);
    // Centre (1,1), radius 2. t = 0.25 is 45°, giving 1 + √2 ≈ 2.414 on both axes. Rounding in cos
    // and sin leaves the 1.0000000000000002-style values.
    const std::vector<std::pair<double, Vector>> cases = {
        {0.0, {3, 1, 1}},
        {0.25, {2.414213562373095, 2.414213562373095, 1}},
        {0.5, {1.0000000000000002, 3, 1}},
        {1.0, {-1, 1.0000000000000002, 1}},
        {1.5, {0.9999999999999997, -1, 1}},
    };
    for (const auto& [t, expected] : cases)
        EXPECT_EQ(circle.pointOnPerimeter(t), expected) << t;
}

TEST(Circle, PointsAlwaysCarryZOfOne) {
    const Circle circle(Vector(0, 0, 7), 1);
    EXPECT_EQ(circle.pointOnPerimeter(0), Vector(1, 0, 1));
    // The centre's z of 7 never reaches the result.
    EXPECT_EQ(circle.point(Angle::degrees(0)), Vector(1, 0, 1));
    // The angle's radians are used, not its degrees.
    EXPECT_EQ(circle.point(Angle::radians(3.141592653589793)), circle.pointOnPerimeter(1));
}

TEST(Circle, MadeFromCoordinates) {
    const Circle circle(4, 5, 1);
    EXPECT_EQ(circle.center, Vector(4, 5, 1));
    EXPECT_EQ(circle.radius, 1);
    EXPECT_EQ(circle.diameter(), 2);
    // The box origin is the centre as stored, not a corner. Its sides are the diameter and its
    // rotation is zero.
    const Rectangle box = circle.boundingBox();
    EXPECT_EQ(box.origin, Vector(4, 5, 1));
    EXPECT_EQ(box.width, 2);
    EXPECT_EQ(box.height, 2);
    EXPECT_EQ(box.rotation.radians(), 0);
    // The centre is taken as stored, z included.
    EXPECT_EQ(Circle(Vector(1, 1, 0), 0.5).boundingBox().origin, Vector(1, 1, 0));
}
