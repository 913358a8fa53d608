/*
 * Builds overlay bodies with OverlayGen and walks the drawable tree they return by fixed child
 * positions. The body group holds a background StyledShape, a FauxDrawable and a group of frame
 * lines. Each frame line's drawing holds a StyledShape whose shape is a Grid, a FauxDrawable, a
 * group of nested frame lines and a second FauxDrawable. The tests check the tree's shape and the
 * fitted Grid rectangles. They check that body() leaves the model and its signals untouched, that
 * the layout slots keep the last size built, and that two threads keep their own sizes. They also
 * check which lines a Grid hands a drawing context.
 */
#include "FrameLines.h"

#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/SVGContext.h>
#include <Pictor2/StyledShape.h>
#include <overlay/FauxDrawable.h>
#include <overlay/Grid.h>
#include <overlay/LayoutSlots.h>
#include <overlay/OverlayGen.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace overlay;
using pictor::AnyDrawable;
using pictor::Color;
using pictor::GroupDrawable;
using pictor::Size;
using pictor::StyledShape;

namespace {

using testsupport::plainFrameLine;

// Throws rather than returning null, so a shape in the wrong place fails the test with an
// exception instead of a null dereference.
const GroupDrawable& asGroup(const AnyDrawable& d) {
    const auto* g = d.as<GroupDrawable>();
    if (!g)
        throw std::runtime_error("not a group");
    return *g;
}

// The drawing of the i-th top-level frame line in a body.
const GroupDrawable& frameDrawing(const AnyDrawable& body, std::size_t i) {
    // Index 2 of the body is the frame-line group. Each entry in it is a group whose first shape
    // is that frame's drawing.
    const auto& lines = asGroup(asGroup(body).shapes().at(2));
    return asGroup(asGroup(lines.shapes().at(i)).shapes().at(0));
}

// The drawing of the i-th nested frame line in a frame line's drawing.
const GroupDrawable& nestedDrawing(const GroupDrawable& frame, std::size_t i) {
    // Index 2 of a frame drawing holds its nested frame lines, in the same wrapping.
    return asGroup(asGroup(asGroup(frame.shapes().at(2)).shapes().at(i)).shapes().at(0));
}

const StyledShape& styled(const GroupDrawable& frame) {
    // Unchecked: the caller must pass a frame drawing, whose first shape is the StyledShape.
    return *frame.shapes().at(0).as<StyledShape>();
}

const Grid& gridOf(const GroupDrawable& frame) {
    return *styled(frame).shape().as<Grid>();
}

// A Rectangle's origin is its centre: the background of a 3000×2000 canvas sits at (1500, 1000).
void expectRect(const pictor::Rectangle& r, double cx, double cy, double w, double h) {
    EXPECT_EQ(r.origin.x, cx);
    EXPECT_EQ(r.origin.y, cy);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    EXPECT_EQ(r.rotation.degrees(), 0.0);
}

TEST(OverlayBody, DefaultOverlayTree) {
    const AspectRatio ratio = AspectRatio::defaultRatio();
    // The default ratio fills the 2000 height of the canvas. The stroke weight of 10 is then taken
    // off each side, leaving a centred 1990×1990 grid.
    const OverlayGen o(3000, 2000, 0, Color::clear(), {ratio});
    const AnyDrawable body = o.body();

    const auto& top = asGroup(body);
    ASSERT_EQ(top.shapes().size(), 3u);
    const auto* background = top.shapes()[0].as<StyledShape>();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->fillColor(), Color::clear());
    EXPECT_EQ(background->strokeWidth(), 0.0);
    EXPECT_FALSE(background->strokeColor());
    expectRect(*background->shape().as<pictor::Rectangle>(), 1500, 1000, 3000, 2000);
    EXPECT_TRUE(top.shapes()[1].as<FauxDrawable>());
    ASSERT_EQ(asGroup(top.shapes()[2]).shapes().size(), 1u);

    const auto& frame = frameDrawing(body, 0);
    ASSERT_EQ(frame.shapes().size(), 4u);
    EXPECT_EQ(styled(frame).fillColor(), Color::clear());
    EXPECT_EQ(styled(frame).strokeColor(), ratio.color);
    EXPECT_EQ(styled(frame).strokeWidth(), 10.0);
    const Grid& grid = gridOf(frame);
    expectRect(grid.baseRect, 1500, 1000, 1990, 1990);
    EXPECT_TRUE(grid.clearParent);
    EXPECT_TRUE(frame.shapes()[1].as<FauxDrawable>());
    EXPECT_TRUE(asGroup(frame.shapes()[2]).shapes().empty());
    EXPECT_TRUE(frame.shapes()[3].as<FauxDrawable>());
}

// With a margin of 100 there is 2800×1800 of room. 16:9 fits at 2800×1575, and the weight of 10
// leaves 2790×1565. Inside that whole box, 4:3 fits at 2100×1575, less 4 gives 2096×1571, and 1:1
// fits at 1575×1575. 1:2 fits at 787.5×1575. The top-level 3:2 frame is limited by height, giving
// 2700×1800.
TEST(OverlayBody, NestedFramesFitTheirParentAndCentreOnTheCanvas) {
    AspectRatio outer = plainFrameLine(16, 9);
    AspectRatio inner = plainFrameLine(4, 3, 4);
    inner.rowType = GridType::pixels(100);
    inner.clearParent = false;
    AspectRatio innermost = plainFrameLine(1, 1, 0);
    inner.children = std::vector<AspectRatio>{innermost};
    outer.children = std::vector<AspectRatio>{inner, plainFrameLine(1, 2, 0)};
    const OverlayGen o(3000, 2000, 100, Color(1, 0, 0, 1), {outer, plainFrameLine(3, 2, 0)});
    const AnyDrawable body = o.body();

    const auto& frame = frameDrawing(body, 0);
    expectRect(gridOf(frame).baseRect, 1500, 1000, 2790, 1565);
    const auto& nested = nestedDrawing(frame, 0);
    expectRect(gridOf(nested).baseRect, 1500, 1000, 2096, 1571);
    EXPECT_EQ(gridOf(nested).rowType, GridType::pixels(100));
    EXPECT_FALSE(gridOf(nested).clearParent);
    // Fitted into the whole fitted box of its parent, not its inset rectangle.
    expectRect(gridOf(nestedDrawing(nested, 0)).baseRect, 1500, 1000, 1575, 1575);
    expectRect(gridOf(nestedDrawing(frame, 1)).baseRect, 1500, 1000, 787.5, 1575);
    // Top-level frame lines are fitted inside the margin.
    expectRect(gridOf(frameDrawing(body, 1)).baseRect, 1500, 1000, 2700, 1800);
}

TEST(OverlayBody, DegenerateFramesStillBuild) {
    // A visible area covering the canvas, at one unit per pixel.
    const pictor::VisibleArea canvasArea{0, 0, 3000, 2000, 1};
    // A 0:0 ratio still fits to a width of 2990 (3000 less the weight), but its height is NaN, so
    // no rows are drawn.
    AspectRatio zero = plainFrameLine(0, 0);
    zero.rowType = GridType::pixels(10);
    // A weight of 3000 on the 2000 box gives a width of 2000 − 3000 = −1000. Thirds are then
    // measured from the first corner as −333.3 and −666.7.
    AspectRatio heavy = plainFrameLine(1, 1, 3000);
    heavy.columnType = GridType::divisor(3);
    const OverlayGen o(3000, 2000, 0, Color::clear(), {zero, heavy});
    const AnyDrawable body = o.body();

    const Grid& zeroGrid = gridOf(frameDrawing(body, 0));
    EXPECT_EQ(zeroGrid.baseRect.width, 2990.0);
    EXPECT_TRUE(std::isnan(zeroGrid.baseRect.height));
    EXPECT_TRUE(zeroGrid.rowLines(canvasArea).empty());

    // A weight beyond the fitted side gives a rectangle of negative size, and lines from its
    // first corner by negative offsets.
    const Grid& heavyGrid = gridOf(frameDrawing(body, 1));
    EXPECT_EQ(heavyGrid.baseRect.width, -1000.0);
    const auto columns = heavyGrid.columnLines(canvasArea);
    ASSERT_EQ(columns.size(), 2u);
    const double left = heavyGrid.baseRect.points()[0].x;
    EXPECT_DOUBLE_EQ(columns[0].start.x - left, -1000.0 / 3);
    EXPECT_DOUBLE_EQ(columns[1].start.x - left, -2000.0 / 3);
}

// The layout slots are shared: after two bodies are built in turn, they hold the size of the last
// one, 640×480 with margin 20.
TEST(OverlayBody, SlotsKeepTheLastOverlaysSize) {
    AspectRatio parent = plainFrameLine(1, 1);
    parent.children = std::vector<AspectRatio>{plainFrameLine(1, 1)};
    const OverlayGen first(3000, 2000, 0, Color::clear(), {parent});
    const OverlayGen second(640, 480, 20, Color::clear(), {parent});
    first.body();
    second.body();
    EXPECT_EQ(layout::parentSize(), Size(640.0, 480.0, 20.0));
    EXPECT_EQ(layout::canvasSize(), Size(640.0, 480.0, 20.0));
}

// Building a body must emit no objectWillChange and leave the model equal to a copy taken
// beforehand.
TEST(OverlayBody, ReadingTheBodyChangesNothingAndNotifiesNothing) {
    OverlayGen o(300, 200, 0, Color::clear(), {plainFrameLine(1, 1)});
    int notifications = 0;
    QObject::connect(&o, &OverlayGen::objectWillChange, [&] { ++notifications; });
    const OverlayGen copy(300, 200, 0, Color::clear(), o.ratios());
    o.body();
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(o == copy);
}

// Each thread builds 300 bodies and counts those whose frame or second nested frame is off its own
// canvas centre. Both counts must stay zero, so a size set while building one overlay must never
// reach the other thread's body.
TEST(OverlayBody, BodiesBuiltOnTwoThreadsKeepTheirOwnSizes) {
    AspectRatio a = plainFrameLine(16, 9);
    a.children = std::vector<AspectRatio>{plainFrameLine(4, 3), plainFrameLine(1, 1)};
    const OverlayGen big(3000, 2000, 100, Color::clear(), {a});
    const OverlayGen small(300, 400, 0, Color::clear(), {a});
    const auto check = [](const OverlayGen& o, double w, double h, int* failures) {
        for (int i = 0; i < 300; ++i) {
            const AnyDrawable body = o.body();
            const auto& frame = frameDrawing(body, 0);
            const auto& r = gridOf(frame).baseRect;
            const auto& n = gridOf(nestedDrawing(frame, 1)).baseRect;
            if (r.origin.x != w / 2 || r.origin.y != h / 2 || n.origin.x != w / 2)
                ++*failures;
        }
    };
    int bigFailures = 0, smallFailures = 0;
    // std::cref passes the overlays by reference. Each failure count goes through its own pointer
    // and is read only after join.
    std::thread t1(check, std::cref(big), 3000.0, 2000.0, &bigFailures);
    std::thread t2(check, std::cref(small), 300.0, 400.0, &smallFailures);
    t1.join();
    t2.join();
    EXPECT_EQ(bigFailures, 0);
    EXPECT_EQ(smallFailures, 0);
}

// Records what a grid hands to a drawing context.
class Recorder : public pictor::DrawingContext {
public:
    // Keeps every shape in the order the grid hands them over.
    void addShape(const AnyDrawable& shape) override { shapes.push_back(shape); }
    std::vector<AnyDrawable> shapes;
};

TEST(GridDrawing, HandsRowsThenColumnsThenTheRectangle) {
    AspectRatio r = plainFrameLine(1, 1);
    r.rowType = GridType::pixels(100);
    r.columnType = GridType::divisor(3);
    // 1:1 gives a 1990 square centred at (1500, 1000), spanning x 505 to 2495 and y 5 to 1995.
    // Rows every 100 give 19 lines at y = 105 + 100k. Thirds give 2 columns, the first at 505 +
    // 663.33…. The rectangle follows last.
    const OverlayGen o(3000, 2000, 0, Color::clear(), {r});
    const AnyDrawable body = o.body();
    Recorder recorder;
    gridOf(frameDrawing(body, 0)).draw(recorder);

    ASSERT_EQ(recorder.shapes.size(), 19u + 2u + 1u);
    for (int k = 0; k < 19; ++k) {
        const auto* row = recorder.shapes[std::size_t(k)].as<pictor::Line>();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->start.x, 505.0);
        EXPECT_EQ(row->end.x, 2495.0);
        EXPECT_EQ(row->start.y, 105.0 + 100.0 * k);
        EXPECT_EQ(row->end.y, row->start.y);
    }
    const auto* column = recorder.shapes[19].as<pictor::Line>();
    ASSERT_TRUE(column);
    EXPECT_EQ(column->start.x, 505 + 663.3333333333334);
    EXPECT_EQ(column->start.y, 5.0);
    EXPECT_EQ(column->end.y, 1995.0);
    EXPECT_TRUE(recorder.shapes[21].as<pictor::Rectangle>());
}

TEST(GridDrawing, HandsOnOnlyTheLinesTheContextShows) {
    // A weight of -1e9 makes the frame a billion pixels wide, with a line every pixel.
    AspectRatio r = plainFrameLine(1, 1, -1e9);
    r.rowType = GridType::pixels(1);
    r.columnType = GridType::pixels(1);
    const OverlayGen o(100, 100, 0, Color::clear(), {r});
    const AnyDrawable body = o.body();
    const Grid& grid = gridOf(frameDrawing(body, 0));
    ASSERT_EQ(grid.baseRect.width, 1e9 + 100);

    // An SVG document shows its own canvas: a line every pixel across it, each at its exact
    // place, then the rectangle.
    pictor::SVGContext svg(100, 100, false);
    Recorder recorder;
    const pictor::VisibleArea area = svg.visibleArea();
    EXPECT_EQ(area.maxX, 100);
    const auto rows = grid.rowLines(area);
    const auto columns = grid.columnLines(area);
    // The visible range 0 to 100, ends included, holds 101 whole-number lines in each direction.
    ASSERT_EQ(rows.size(), 101u);
    ASSERT_EQ(columns.size(), 101u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].start.y, double(i));
        EXPECT_EQ(columns[i].start.x, double(i));
    }

    // A context that does not say what it shows is taken for the largest picture there is.
    grid.draw(recorder);
    // Without a visible area the grid hands over 32769 rows, 32769 columns and then the rectangle.
    EXPECT_EQ(recorder.shapes.size(), 2u * 32769u + 1u);
    EXPECT_TRUE(recorder.shapes.back().as<pictor::Rectangle>());

    // Lines closer than a pixel are thinned: a pixel of 4 units keeps every fourth line from
    // the frame's first one, at y = 1, 5, … 97.
    const auto thinned = grid.rowLines({0, 0, 100, 100, 4});
    ASSERT_EQ(thinned.size(), 25u);
    EXPECT_EQ(thinned.front().start.y, 1);
    EXPECT_EQ(thinned.back().start.y, 97);
}

} // namespace
