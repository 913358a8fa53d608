/*
 * Tests the free functions on point lists: length, lerp, boundingBox and the winding and crossing
 * inside tests. It also tests the Rectangle and Line shapes. Points are homogeneous vectors, so
 * several cases check whether z enters a result or is reset to 1. expectBox compares a rectangle
 * field by field, since bounding boxes are unrotated rectangles centred on their origin.
 */
#include "VectorNear.h"

#include <Pictor2/Line.h>
#include <Pictor2/Polygon.h>
#include <Pictor2/Rectangle.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pictor;
using testsupport::expectNear;

namespace {

const Angle zero = Angle::degrees(0);

// Requires a rotation that is exactly zero both in degrees and in radians.
void expectBox(const Rectangle& r, Vector center, double w, double h) {
    EXPECT_EQ(r.origin, center);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_EQ(r.rotation.degrees(), 0);
    EXPECT_EQ(r.rotation.radians(), 0);
}

} // namespace

// Length sums full 3D distances between neighbours, z included. (0,0,1)→(3,4,1) adds 5 and the
// repeated point adds 0, while (0,0,0)→(0,0,2) gives 2. Fewer than two points give 0.
TEST(PointList, LengthCountsEveryCoordinate) {
    EXPECT_EQ(length(std::vector<Vector>{{0, 0, 1}, {3, 4, 1}, {3, 4, 1}}), 5);
    EXPECT_EQ(length(std::vector<Vector>{{0, 0, 0}, {0, 0, 2}}), 2);
    EXPECT_EQ(length(std::vector<Vector>{{1, 1, 1}}), 0);
    EXPECT_EQ(length(std::vector<Vector>{}), 0);
}

// The percent is taken along the total length of 20. For 0.75, 15 units in is five past the
// corner, at (10, 5). Above 1 the end point is returned, but below 0 the first segment is
// extended, so −0.5 lands 10 units before the start. One point returns itself with its z; an empty
// list gives (0, 0, 1).
TEST(PointList, LerpWalksAlongThePoints) {
    const std::vector<Vector> chain{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}};
    const struct {
        double percent;
        Vector expected;
    } cases[] = {{0.75, {10, 5, 1}}, {0, {0, 0, 1}},      {1, {10, 10, 1}},
                 {1.5, {10, 10, 1}}, {-0.5, {-10, 0, 1}}, {0.5, {10, 0, 1}}};
    for (const auto& c : cases)
        EXPECT_EQ(lerp(chain, c.percent), c.expected) << c.percent;
    EXPECT_EQ(lerp(std::vector<Vector>{{4, 5, 6}}, 0.3), Vector(4, 5, 6));
    EXPECT_EQ(lerp(std::vector<Vector>{}, 0.3), Vector(0, 0, 1));
}

TEST(PointList, BoundingBoxEnclosesXAndY) {
    // x spans −5…−1, giving centre −3 and width 4; y spans −5…−2, giving centre −3.5 and height 3.
    // The origin's z is 1 even when a point has z 5, and a Size gives its margin area of 80 by 30.
    expectBox(boundingBox(std::vector<Vector>{{-5, -5, 1}, {-1, -2, 1}}), {-3, -3.5, 1}, 4, 3);
    expectBox(boundingBox(std::vector<Vector>{{2, 3, 1}, {6, 9, 5}}), {4, 6, 1}, 4, 6);
    expectBox(boundingBox(std::vector<Vector>{}), {0, 0, 1}, 0, 0);
    expectBox(boundingBox(Size(100, 50, 10)), {50, 25, 1}, 80, 30);
}

// Corners start at the minimum corner and run counter-clockwise with y up. The 4 by 2 rectangle's
// first corner, (−2, −1) before turning, lands at (−1, 2) after 90 degrees, which is a clockwise
// turn in those axes.
TEST(Rectangle, CornersTurnAgainstTheRotationInAxesWithYUp) {
    const Rectangle square(Vector(50, 50, 1), 100, 100, zero);
    EXPECT_EQ(square.points(),
              (std::vector<Vector>{{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}}));

    const auto turned = Rectangle(Vector(0, 0, 1), 4, 2, Angle::degrees(90)).makePolygon();
    ASSERT_EQ(turned.size(), 4u);
    expectNear(turned[0], {-1, 2, 1}, "first");
    expectNear(turned[1], {-1, -2, 1}, "second");
    expectNear(turned[2], {1, -2, 1}, "third");
    expectNear(turned[3], {1, 2, 1}, "fourth");

    // A Size gives a rectangle over its full width and height, ignoring the margin. centerX takes
    // its first two arguments as the origin.
    const Rectangle canvas(Size(3000, 2000, 100), zero);
    expectBox(canvas, {1500, 1000, 1}, 3000, 2000);
    const Rectangle byX = Rectangle::centerX(3, 4, 5, 6, zero);
    EXPECT_EQ(byX.origin, Vector(3, 4, 1));
    expectBox(square.boundingBox(), {50, 50, 1}, 100, 100);
}

// The walk covers bottom, right and top, 250 units in all, so 0.5 is 125 units in, at (100, 25),
// and 1 ends at (0, 50).
TEST(Rectangle, PerimeterWalksThreeSides) {
    const Rectangle r(Vector(50, 25, 1), 100, 50, zero);
    EXPECT_EQ(r.pointOnPerimeter(0), Vector(0, 0, 1));
    EXPECT_EQ(r.pointOnPerimeter(1), Vector(0, 50, 1));
    EXPECT_EQ(r.pointOnPerimeter(0.5), Vector(100, 25, 1));
}

// Points on the edges at x = 0 and y = 0 count as inside, while those at x = 100 and y = 100 count
// as outside.
TEST(Polygon, InsideTestsKeepTheLeftAndTopEdgesOnly) {
    const Rectangle square(Vector(50, 50, 1), 100, 100, zero);
    for (Vector p : {Vector(50, 50, 1), Vector(0, 50, 1), Vector(50, 0, 1), Vector(0, 0, 1)})
        EXPECT_TRUE(square.contains(p)) << p.description().toStdString();
    for (Vector p : {Vector(100, 50, 1), Vector(50, 100, 1), Vector(100, 100, 1),
                     Vector(150, 50, 1), Vector(-1, 50, 1)})
        EXPECT_FALSE(square.contains(p)) << p.description().toStdString();

    const std::vector<Vector> triangle{{0, 0, 1}, {10, 0, 1}, {0, 10, 1}};
    const struct {
        Vector p;
        bool inside;
    } cases[] = {{{2, 2, 1}, true}, {{5, 1, 1}, true}, {{6, 6, 1}, false}, {{-1, 1, 1}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(windingNumber(c.p, triangle), c.inside) << c.p.description().toStdString();
        EXPECT_EQ(crossingNumber(c.p, triangle), c.inside) << c.p.description().toStdString();
    }
    // Fewer than three points, or three that enclose no area, hold nothing inside for either test.
    const Vector p(1, 1, 1);
    for (const std::vector<Vector>& few :
         {std::vector<Vector>{}, std::vector<Vector>{{0, 0, 1}, {5, 5, 1}},
          std::vector<Vector>{{0, 0, 1}, {5, 0, 1}, {0, 0, 1}}}) {
        EXPECT_FALSE(windingNumber(p, few));
        EXPECT_FALSE(crossingNumber(p, few));
    }
}

// The winding test counts the pentagram's centre as inside because it is wound twice. The crossing
// test sees an even number of crossings there and counts it as outside.
TEST(Polygon, SelfIntersectionsSplitTheTwoTests) {
    // A pentagram: its centre is wound twice.
    std::vector<Vector> star;
    for (int i = 0; i < 5; ++i) {
        const double a = (90 + i * 144) * M_PI / 180;
        star.emplace_back(10 * std::cos(a), 10 * std::sin(a), 1);
    }
    EXPECT_TRUE(windingNumber({0, 0, 1}, star));
    EXPECT_FALSE(crossingNumber({0, 0, 1}, star));
    // isLeft is positive left of the directed line from the first to the second point and negative
    // to its right. It is zero on the line, where z 9 does not move the point off.
    EXPECT_GT(isLeft({0, 0, 1}, {1, 0, 1}, {0, 1, 1}), 0);
    EXPECT_LT(isLeft({0, 0, 1}, {1, 0, 1}, {0, -1, 1}), 0);
    EXPECT_EQ(isLeft({0, 0, 1}, {1, 0, 1}, {5, 0, 9}), 0);
}

// The centre of points with z 0 and 4 still has z 1. A line drawn from right to left has angle 0,
// not 180, so the angle does not follow the direction through a half turn.
TEST(Line, Measures) {
    const Line l(0, 0, 3, 4);
    EXPECT_EQ(l.length(), 5);
    EXPECT_EQ(l.center(), Vector(1.5, 2, 1));
    EXPECT_EQ(Line(Vector(0, 0, 0), Vector(2, 0, 4)).center(), Vector(1, 0, 1));

    const struct {
        Line line;
        double degrees;
    } angles[] = {{Line(0, 0, 0, 10), 90},
                  {Line(0, 10, 0, 0), -90},
                  {Line(10, 0, 0, 0), 0},
                  {Line(0, 0, 10, 0), 0}};
    for (const auto& c : angles)
        EXPECT_DOUBLE_EQ(c.line.angle().degrees(), c.degrees);

    // point takes an x value, while pointOnPerimeter and lerp take a fraction of the segment, and
    // lerp extends past 1. The normal equals (0, 1, 1) but its x carries a sign bit, so it is
    // −0.0.
    const Line x(0, 0, 10, 0);
    EXPECT_EQ(x.point(4), Vector(4, 0, 1));
    EXPECT_EQ(x.pointOnPerimeter(0.4), Vector(4, 0, 1));
    EXPECT_EQ(x.lerp(1.5), Vector(15, 0, 1));
    const Vector n = x.normal();
    EXPECT_EQ(n, Vector(0, 1, 1));
    EXPECT_TRUE(std::signbit(n.x));
}

// contains accepts points on the ray past the end, but not before the start or off the line. A
// zero-length line contains nothing, and both its slope and point(1).x are NaN.
TEST(Line, ContainsPointsOnTheRayFromStart) {
    const Line x(0, 0, 10, 0);
    EXPECT_TRUE(x.contains({5, 0, 1}));
    EXPECT_TRUE(x.contains({20, 0, 1}));
    EXPECT_FALSE(x.contains({-5, 0, 1}));
    EXPECT_FALSE(x.contains({5, 0.5, 1}));
    const Line dot(3, 3, 3, 3);
    EXPECT_FALSE(dot.contains({3, 3, 1}));
    EXPECT_TRUE(std::isnan(dot.slope()));
    EXPECT_TRUE(std::isnan(dot.point(1).x));
}
