/*
 * Tests the generic sampling helpers that every Shape gets. sampled and sampledPoints walk the
 * perimeter parameter in fixed steps from 0 towards 1. randomSample splits those samples into
 * runs, using a noise threshold or a predicate on position and noise. asShapes wraps a shape in
 * the type-erased AnyShape. The fixed four-unit horizontal segment makes each x value exactly four
 * times its sample position.
 */
#include <Pictor2/BezierPath.h>
#include <Pictor2/Circle.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/Shape.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictor;

namespace {

// The segment from (0, 0, 1) to (4, 0, 1).
const Line segment(0, 0, 4, 0);

// Compile-time checks that each concrete shape, and the type-erased AnyShape, models the Shape
// concept.
static_assert(Shape<Line>);
static_assert(Shape<Rectangle>);
static_assert(Shape<Path>);
static_assert(Shape<Circle>);
static_assert(Shape<BezierPath>);
static_assert(Shape<AnyShape>);

// Reduces a path to its x coordinates; along the segment these are four times the sample
// positions.
std::vector<double> xs(const Path& path) {
    std::vector<double> values;
    for (const Vector& point : path.points)
        values.push_back(point.x);
    return values;
}

// Keeps the points at exactly these positions.
SampleFilter keepPositions(std::vector<double> positions) {
    // Positions are matched with exact equality, so they must equal the sampler's own steps bit
    // for bit; the noise argument is ignored.
    return [positions](double position, double) {
        return std::find(positions.begin(), positions.end(), position) != positions.end();
    };
}

} // namespace

TEST(ShapeSampling, RegularStepsThroughOne) {
    // Positions stop at the last step not beyond 1. Step 0.3 gives 0, 0.3, 0.6 and 0.9, which
    // scale to x values with 3.5999999999999996 last. Step 1.5 gives only 0, and steps of zero or
    // below give no points.
    const std::vector<std::pair<double, std::vector<double>>> cases = {
        {0.25, {0, 1, 2, 3, 4}},
        {0.3, {0, 1.2, 2.4, 3.5999999999999996}},
        {1, {0, 4}},
        {1.5, {0}},
        {-0.25, {}},
        {0, {}},
    };
    for (const auto& [step, expected] : cases) {
        const Path path = sampled(segment, step);
        EXPECT_EQ(xs(path), expected) << step;
        EXPECT_EQ(sampledPoints(segment, step), path.points) << step;
    }
}

// Half the parameter range covers half the circle, so step 0.5 gives angles 0, π/2 and π.
TEST(ShapeSampling, CircleSamplesHalfTheCircle) {
    const Circle circle(Vector(0, 0, 1), 1);
    const std::vector<Vector> points = sampledPoints(circle, 0.5);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], circle.point(Angle::radians(0)));
    EXPECT_EQ(points[1], circle.point(Angle::radians(3.141592653589793 / 2)));
    EXPECT_EQ(points[2], circle.point(Angle::radians(3.141592653589793)));
}

TEST(ShapeSampling, ThresholdKeepsPointsWhoseNoiseLiesBelowIt) {
    // Noise lies in 0 … 0.75, so 1.0 keeps everything and 0 nothing.
    const std::vector<Path> all = randomSample(segment, 0.1, 1.0);
    ASSERT_EQ(all.size(), 1u);
    // Keeping every point yields one run equal to plain sampling at the same step.
    EXPECT_EQ(all[0], sampled(segment, 0.1));

    // Even with nothing kept, the result holds one run, and that run is empty.
    const std::vector<Path> none = randomSample(segment, 0.1, 0.0);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].isEmpty());
}

// The samples lie at 0, 0.25, 0.5, 0.75 and 1. A rejected sample closes the current run only if it
// holds points, and the last run is always appended, even when empty. Keeping {0.5} thus gives [2]
// and then an empty run, while keeping {0.25, 1} gives [1] and [4] with no leading empty run.
TEST(ShapeSampling, RejectedPointsSplitTheRuns) {
    const Path all = sampled(segment, 0.25);
    const auto at = [&](std::initializer_list<int> indices) {
        Path path;
        for (int i : indices)
            path.points.push_back(all.points[i]);
        return path;
    };
    struct Case {
        std::vector<double> kept;
        std::vector<Path> expected;
    };
    const std::vector<Case> cases = {
        {{0, 0.25, 0.75, 1}, {at({0, 1}), at({3, 4})}},
        {{0, 0.25, 0.5, 0.75}, {at({0, 1, 2, 3}), Path()}},
        {{}, {Path()}},
        {{0.5}, {at({2}), Path()}},
        {{0.25, 1}, {at({1}), at({4})}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(randomSample(segment, 0.25, keepPositions(c.kept)), c.expected);
}

// Positions are 0.1·i for i from 0 to 10, with the last exactly 1.0, and noise lies in 0 … 0.75.
TEST(ShapeSampling, PredicateSeesPositionsAndFreshNoise) {
    std::vector<double> positions, firstNoise, secondNoise;
    randomSample(segment, 0.1, [&](double position, double noise) {
        positions.push_back(position);
        firstNoise.push_back(noise);
        return true;
    });
    randomSample(segment, 0.1, [&](double, double noise) {
        secondNoise.push_back(noise);
        return true;
    });
    ASSERT_EQ(positions.size(), 11u);
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], 0.1 * double(i), 1e-15);
    EXPECT_EQ(positions.front(), 0.0);
    EXPECT_EQ(positions.back(), 1.0);
    for (double noise : firstNoise) {
        EXPECT_GE(noise, 0.0);
        EXPECT_LE(noise, 0.75);
    }
    // Every call draws a table of its own.
    EXPECT_NE(firstNoise, secondNoise);
}

// Steps of zero or below give no sample positions, yet the result still holds a single empty run.
TEST(ShapeSampling, StepsWithoutParametersGiveOneEmptyRun) {
    for (double step : {-0.1, 0.0}) {
        const std::vector<Path> paths = randomSample(segment, step, 1.0);
        ASSERT_EQ(paths.size(), 1u) << step;
        EXPECT_TRUE(paths[0].isEmpty()) << step;
    }
}

// The held target is the circle itself, target of any other type is null, and the wrapper samples
// exactly like the circle.
TEST(ShapeSampling, AsShapesHoldsTheShapeItself) {
    const Circle circle(Vector(2, 3, 1), 4);
    const std::vector<AnyShape> shapes = asShapes(circle);
    ASSERT_EQ(shapes.size(), 1u);
    const Circle* held = shapes[0].target<Circle>();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->center, circle.center);
    EXPECT_EQ(held->radius, circle.radius);
    EXPECT_EQ(shapes[0].target<Line>(), nullptr);
    EXPECT_EQ(sampled(shapes[0], 0.25), sampled(circle, 0.25));
}

// Each shape maps the parameter onto its own perimeter. The rectangle walks 250 units over three
// sides, so 0.5 is (100, 25). The path splits by length, so 0.25 of 20 units is (5, 0). The
// quadratic curve at 0.5 is 0.25·P0 + 0.5·P1 + 0.25·P2 = (1, 1).
TEST(ShapeSampling, EveryShapeWalksItsOwnPerimeter) {
    const Rectangle box(Vector(50, 25, 1), 100, 50, Angle::degrees(0));
    EXPECT_EQ(sampledPoints(box, 0.5), (std::vector<Vector>{{0, 0, 1}, {100, 25, 1}, {0, 50, 1}}));
    const Path path{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}};
    EXPECT_EQ(sampled(path, 0.25),
              (Path{{0, 0, 1}, {5, 0, 1}, {10, 0, 1}, {10, 5, 1}, {10, 10, 1}}));
    const BezierPath curve({{0, 0, 1}, {1, 2, 1}, {2, 0, 1}}, BezierPath::Style::curve());
    EXPECT_EQ(sampled(curve, 0.5), (Path{{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}));
}
