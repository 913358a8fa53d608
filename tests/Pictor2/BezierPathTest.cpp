/*
 * Checks that BezierPath evaluates its curve with De Casteljau's algorithm, whose degree is one
 * less than the number of control points, and that splitCurve cuts a curve into two halves.
 * Evaluation repeatedly interpolates between neighbouring points until one is left. Splitting
 * keeps the first and last point of each interpolation level. expectNear from VectorNear.h is used
 * where two routes to the same point round differently.
 */
#include "VectorNear.h"

#include <Pictor2/BezierPath.h>

#include <gtest/gtest.h>

#include <cmath>

using pictor::BezierPath;
using pictor::Vector;
using Style = BezierPath::Style;
using testsupport::expectNear;

namespace {

// A quadratic through (0,0), (1,2) and (2,0) with z = 1, shared by several tests.
const BezierPath quadratic({{0, 0, 1}, {1, 2, 1}, {2, 0, 1}}, Style::curve());

} // namespace

TEST(BezierPath, DeCasteljauPointsAndExtrapolation) {
    // Trace for t = 0.5: the first level gives (0.5,1) and (1.5,1), and the second gives (1,1). t
    // is not clamped, so t = 2 extrapolates: (2,4) and (3,−2), then (4,−8).
    const std::vector<std::pair<double, Vector>> cases = {{0.0, {0, 0, 1}},
                                                          {0.5, {1, 1, 1}},
                                                          {1.0, {2, 0, 1}},
                                                          {2.0, {4, -8, 1}},
                                                          {-1.0, {-2, -8, 1}}};
    for (const auto& [t, expected] : cases) {
        EXPECT_EQ(quadratic.pointOnPerimeter(t), expected) << t;
        // bezier gives the same point as pointOnPerimeter.
        EXPECT_EQ(quadratic.bezier(t), expected) << t;
    }
}

TEST(BezierPath, EveryCoordinateIsInterpolatedAndDegreeFollowsThePointCount) {
    const BezierPath segment({{0, 0, 0}, {10, 20, 2}}, Style::curve());
    // Two points give a straight line, and z is interpolated too: a quarter of (10,20,2) is
    // (2.5,5,0.5).
    EXPECT_EQ(segment.pointOnPerimeter(0.25), Vector(2.5, 5, 0.5));

    // Cubic with B(t) = (1−t)³P0 + 3(1−t)²tP1 + 3(1−t)t²P2 + t³P3.
    const std::vector<Vector> p = {{0, 0, 1}, {10, 20, 1}, {30, 40, 1}, {50, 0, 1}};
    // A sampled style does not change pointOnPerimeter. The Bernstein form rounds differently, so
    // the comparison is approximate.
    const BezierPath cubic(p, Style::sampled(0.1));
    for (double t : {0.1, 0.3, 0.7}) {
        const double u = 1 - t;
        const Vector expected = p[0] * (u * u * u) + p[1] * (3 * u * u * t) +
                                p[2] * (3 * u * t * t) + p[3] * (t * t * t);
        expectNear(cubic.pointOnPerimeter(t), expected);
    }

    // One point is a constant curve, whatever t is, even 7.
    const BezierPath single({{3, 4, 1}}, Style::curve());
    for (double t : {0.0, 0.5, 7.0})
        EXPECT_EQ(single.pointOnPerimeter(t), Vector(3, 4, 1));
}

TEST(BezierPath, SplittingRecordsTheConstructionAndDropsTheStyle) {
    // Halves at 0.5: the left takes the first point of each level, (0,0), (0.5,1), (1,1). The
    // right takes the last points from the deepest level out, (1,1), (1.5,1), (2,0). The
    // sampled(2) style is not carried over.
    const BezierPath sampled(quadratic.controlPoints, Style::sampled(2));
    const auto [left, right] = sampled.splitCurve(0.5);
    EXPECT_EQ(left.controlPoints, (std::vector<Vector>{{0, 0, 1}, {0.5, 1, 1}, {1, 1, 1}}));
    EXPECT_EQ(right.controlPoints, (std::vector<Vector>{{1, 1, 1}, {1.5, 1, 1}, {2, 0, 1}}));
    EXPECT_EQ(left.style, Style::curve());
    EXPECT_EQ(right.style, Style::curve());
}

TEST(BezierPath, SplitHalvesTraceTheCurve) {
    const BezierPath cubic({{0, 0, 1}, {10, 20, 1}, {30, 40, 1}, {50, 0, 1}}, Style::curve());
    for (double t : {0.3, 0.5, 0.9}) {
        const auto [left, right] = cubic.splitCurve(t);
        ASSERT_EQ(left.controlPoints.size(), 4u);
        ASSERT_EQ(right.controlPoints.size(), 4u);
        const Vector meeting = cubic.pointOnPerimeter(t);
        EXPECT_EQ(left.controlPoints.back(), meeting);
        EXPECT_EQ(right.controlPoints.front(), meeting);
        EXPECT_EQ(left.controlPoints.front(), cubic.controlPoints.front());
        EXPECT_EQ(right.controlPoints.back(), cubic.controlPoints.back());
        // Each half runs over its own 0…1. Left u maps to u·t and right u to t + u(1−t). For
        // example, t = 0.3 and u = 0.5 on the right is 0.65 on the whole curve.
        for (double u : {0.25, 0.5, 0.75}) {
            expectNear(left.pointOnPerimeter(u), cubic.pointOnPerimeter(u * t));
            expectNear(right.pointOnPerimeter(u), cubic.pointOnPerimeter(t + u * (1 - t)));
        }
    }
}

TEST(BezierPath, DegenerateControlPointLists) {
    // One point splits into two copies of itself, and the halves get curve() style even though the
    // source was sampled.
    const BezierPath single({{3, 4, 1}}, Style::sampled(1));
    const auto [left, right] = single.splitCurve(0.5);
    EXPECT_EQ(left.controlPoints, single.controlPoints);
    EXPECT_EQ(right.controlPoints, single.controlPoints);
    EXPECT_EQ(right.style, Style::curve());

    // Without control points there is no curve: the origin, as for an empty list of points,
    // and two empty halves.
    const BezierPath none({}, Style::curve());
    EXPECT_EQ(none.pointOnPerimeter(0.5), Vector(0, 0, 1));
    const auto [emptyLeft, emptyRight] = none.splitCurve(0.5);
    EXPECT_TRUE(emptyLeft.controlPoints.empty());
    EXPECT_TRUE(emptyRight.controlPoints.empty());
}
