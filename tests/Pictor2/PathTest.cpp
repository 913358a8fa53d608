/*
 * Checks Path, an ordered list of Vector points: building one by stepping a number through a
 * transform, equality, length, positions along the points and the bounding box.
 */
#include <Pictor2/Path.h>
#include <Pictor2/Rectangle.h>

#include <gtest/gtest.h>

#include <limits>

using pictor::Path;
using pictor::Rectangle;
using pictor::Vector;

namespace {

// Places a value on the x axis so that a path's points can be compared as plain numbers through
// xs.
Vector onXAxis(double v) {
    return {v, 0, 1};
}

std::vector<double> xs(const Path& path) {
    std::vector<double> values;
    for (const Vector& point : path.points)
        values.push_back(point.x);
    return values;
}

} // namespace

TEST(Path, StrideInitializers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double from, end, by;
        std::vector<double> to, through;
    };
    // strideFromTo stops before end, and strideFromThrough adds end only when a step lands on it:
    // 3 × 0.3 is 0.8999999999999999 and 4 × 0.3 passes 1, so 1 never appears. A step pointing away
    // from end, a zero or NaN step, or a NaN start gives no points; a step larger than the range
    // keeps only from.
    const std::vector<Case> cases = {
        {0, 1, 0.25, {0, 0.25, 0.5, 0.75}, {0, 0.25, 0.5, 0.75, 1}},
        // Each value is from + n × by with one rounding, so ten steps of 0.1 land on 1 exactly.
        {0,
         1,
         0.1,
         {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8,
          0.9},
         {0, 0.1, 0.2, 0.30000000000000004, 0.4, 0.5, 0.6000000000000001, 0.7000000000000001, 0.8,
          0.9, 1}},
        {0, 1, 0.3, {0, 0.3, 0.6, 0.8999999999999999}, {0, 0.3, 0.6, 0.8999999999999999}},
        {1, 0, -0.5, {1, 0.5}, {1, 0.5, 0}},
        {0, 1, -0.5, {}, {}},
        {0, 0, 1, {}, {0}},
        {0, 1, 2, {0}, {0}},
        {0, 1, 0, {}, {}},
        {0, 1, nan, {}, {}},
        {nan, 1, 0.5, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xs(Path::strideFromTo(c.from, c.end, c.by, onXAxis)), c.to)
            << c.from << " to " << c.end << " by " << c.by;
        EXPECT_EQ(xs(Path::strideFromThrough(c.from, c.end, c.by, onXAxis)), c.through)
            << c.from << " through " << c.end << " by " << c.by;
    }
}

TEST(Path, TransformResultsBecomeThePointsInOrder) {
    const Path path =
        Path::strideFromThrough(0, 2, 1, [](double v) { return Vector(v, v * v, 1); });
    EXPECT_EQ(path, (Path{{0, 0, 1}, {1, 1, 1}, {2, 4, 1}}));
    EXPECT_FALSE(path.isEmpty());
    EXPECT_TRUE(Path().isEmpty());
}

TEST(Path, EqualityComparesEveryCoordinate) {
    const Path path{{1, 2, 1}, {3, 4, 1}};
    EXPECT_EQ(path, (Path{{1, 2, 1}, {3, 4, 1}}));
    EXPECT_NE(path, (Path{{1, 2, 1}, {3, 4, 1}, {3, 4, 1}}));
    EXPECT_NE(path, (Path{{3, 4, 1}, {1, 2, 1}}));
    // The third coordinate is compared too.
    EXPECT_NE((Path{{1, 2, 1}}), (Path{{1, 2, 0}}));
    EXPECT_EQ(Path(), Path(std::vector<Vector>{}));
}

TEST(Path, MeasuresAlongItsPoints) {
    // Segments of 10 and 10 give length 20, and t is a fraction of that length, so 0.75 lies 15
    // along, 5 up the second segment. t above 1 stays at the last point, while −0.5 runs 10 back
    // along the first segment's direction.
    const Path path{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}};
    EXPECT_EQ(path.length(), 20);
    const std::vector<std::pair<double, Vector>> cases = {{0, {0, 0, 1}},     {0.5, {10, 0, 1}},
                                                          {0.75, {10, 5, 1}}, {1, {10, 10, 1}},
                                                          {1.5, {10, 10, 1}}, {-0.5, {-10, 0, 1}}};
    for (const auto& [t, point] : cases) {
        EXPECT_EQ(path.pointOnPerimeter(t), point) << t;
        EXPECT_EQ(path.lerp(t), point) << t;
    }
    // A single point has no length, so every t gives that point.
    const Path single{{3, 4, 1}};
    for (double t : {0.0, 0.5, 2.0})
        EXPECT_EQ(single.pointOnPerimeter(t), Vector(3, 4, 1));
    EXPECT_EQ(single.length(), 0);

    // The box centres on the points' midpoint with z 1, whatever their z: (2,3) and (6,9) give
    // origin (4,6), width 4, height 6 and no rotation.
    const Rectangle box = Path{{2, 3, 1}, {6, 9, 5}}.boundingBox();
    EXPECT_EQ(box.origin, Vector(4, 6, 1));
    EXPECT_EQ(box.width, 4);
    EXPECT_EQ(box.height, 6);
    EXPECT_EQ(box.rotation.degrees(), 0);
}
