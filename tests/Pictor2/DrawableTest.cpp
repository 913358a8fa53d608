/*
 * Checks how drawables reach a DrawingContext by drawing blocks, groups and single shapes into a
 * RecordingContext and comparing the run-time types it kept. SketchBuilder's result types are
 * pinned at compile time, then the same blocks are drawn to see which shapes arrive. GroupDrawable
 * is shown to hand its elements on as they are, and plain drawing is shown to pass a copy of the
 * drawable. StyledShape modifiers are checked for folding every style setting into a single
 * wrapper around the original shape.
 */
#include <Pictor2/EmptyDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/SketchBuilder.h>
#include <Pictor2/StyledShape.h>

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

using namespace pictor;

namespace {

// Stores every shape passed to addShape, in call order, so a test can read back exactly what a
// draw produced.
struct RecordingContext : DrawingContext {
    std::vector<AnyDrawable> added;
    void addShape(const AnyDrawable& shape) override { added.push_back(shape); }
    // Maps the stored shapes to their run-time types through AnyDrawable::type, keeping their
    // order, for comparison with a case's expected list.
    std::vector<std::type_index> types() const {
        std::vector<std::type_index> t;
        for (const auto& a : added)
            t.emplace_back(a.type());
        return t;
    }
};

// Counts how often its own draw is called.
struct Counting final : DrawableBase<Counting> {
    // Points at a counter owned by the test, so copies of a Counting held inside an AnyDrawable
    // still bump the same int.
    int* calls;
    explicit Counting(int* calls) : calls(calls) {}
    // Counts the call, then defers to the base draw, which the Drawable test below shows hands a
    // copy of the drawable to the context.
    void draw(DrawingContext& context) const override {
        ++*calls;
        Drawable::draw(context);
    }
};

// Shared fixtures; line's end reads back as Vector(10, 0, 1) in the tests below, so the
// four-number constructor sets z to 1.
const Line line(0, 0, 10, 0);
const Rectangle rect(Vector(5, 5, 1), 10, 10, Angle::degrees(0));
const Color red(1, 0, 0, 1);

// The type_index of T, in the form types() returns, so expected lists can be written by type.
template <class T> std::type_index type() {
    return std::type_index(typeid(T));
}

} // namespace

// The static_asserts pin buildBlock's result per argument list: none gives EmptyDrawable, one
// component comes back as its own type, two of one concrete type make a DrawableList of it, mixed
// types or AnyDrawables make a GroupDrawable, and a callable is invoked and its result returned.
TEST(SketchBuilder, ComposesBlocksByTheirComponents) {
    // The result types are the rules themselves.
    static_assert(std::is_same_v<decltype(SketchBuilder::buildBlock()), EmptyDrawable>);
    static_assert(std::is_same_v<decltype(SketchBuilder::buildBlock(line)), Line>);
    static_assert(
        std::is_same_v<decltype(SketchBuilder::buildBlock(line, line)), DrawableList<Line>>);
    static_assert(std::is_same_v<decltype(SketchBuilder::buildBlock(rect, line)), GroupDrawable>);
    static_assert(
        std::is_same_v<decltype(SketchBuilder::buildBlock(AnyDrawable(line), AnyDrawable(line))),
                       GroupDrawable>);
    static_assert(
        std::is_same_v<decltype(SketchBuilder::buildBlock([] { return rect; })), Rectangle>);

    // Each case pairs a built block, erased to AnyDrawable, with the types the context must
    // record, and the name is printed when that case fails.
    struct Case {
        const char* name;
        AnyDrawable block;
        std::vector<std::type_index> drawn; // what reaches a context when the block is drawn
    };
    // A GroupDrawable adds its elements one by one, so rectangle and line records two types, while
    // a DrawableList arrives as one shape; a nested group stays one element, an absent array adds
    // nothing, and an absent optional still yields an EmptyDrawable.
    const Case cases[] = {
        {"empty block", SketchBuilder::buildBlock(), {type<EmptyDrawable>()}},
        {"one component", SketchBuilder::buildBlock(rect), {type<Rectangle>()}},
        {"function", SketchBuilder::buildBlock([] { return line; }), {type<Line>()}},
        {"rectangle and line",
         SketchBuilder::buildBlock(rect, line),
         {type<Rectangle>(), type<Line>()}},
        {"two lines: one list",
         SketchBuilder::buildBlock(line, line),
         {type<DrawableList<Line>>()}},
        {"two erased lines",
         SketchBuilder::buildBlock(AnyDrawable(line), AnyDrawable(line)),
         {type<Line>(), type<Line>()}},
        {"erased and concrete",
         SketchBuilder::buildBlock(line, AnyDrawable(line)),
         {type<Line>(), type<Line>()}},
        {"nested group",
         SketchBuilder::buildBlock(SketchBuilder::buildBlock(rect, line), line),
         {type<GroupDrawable>(), type<Line>()}},
        {"loop",
         SketchBuilder::buildArray(std::vector<Line>{line, line, line}),
         {type<Line>(), type<Line>(), type<Line>()}},
        {"absent loop", SketchBuilder::buildArray(std::optional<std::vector<AnyDrawable>>()), {}},
        {"if, present", SketchBuilder::buildOptional(std::optional<Line>(line)), {type<Line>()}},
        {"if, absent",
         SketchBuilder::buildOptional(std::optional<Line>()),
         {type<EmptyDrawable>()}},
    };
    for (const Case& c : cases) {
        // A fresh context per case keeps shapes from earlier cases out of the comparison.
        RecordingContext context;
        c.block.draw(context);
        EXPECT_EQ(context.types(), c.drawn) << c.name;
    }
}

// Drawing a group passes each element to addShape as it is: the Counting elements' own draw never
// runs, so calls stays 0 and the first element keeps its Counting type. A group built from a
// callable holds that callable's result as one element, here a group of two lines, rather than
// flattening it.
TEST(GroupDrawable, HandsItsElementsOnWithoutDrawingThem) {
    int calls = 0;
    const GroupDrawable group({Counting(&calls), line, Counting(&calls)});
    RecordingContext context;
    group.draw(context);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(context.added.size(), 3u);
    EXPECT_TRUE(context.added[0].as<Counting>());
    EXPECT_EQ(context.added[1].as<Line>()->end, Vector(10, 0, 1));

    const GroupDrawable fromContent([] { return GroupDrawable({line, line}); });
    ASSERT_EQ(fromContent.shapes().size(), 1u);
    EXPECT_EQ(fromContent.shapes()[0].as<GroupDrawable>()->shapes().size(), 2u);
}

// The context receives a copy: changing moving.end after draw leaves the recorded line's end at
// (10, 0, 1).
TEST(Drawable, DrawsByHandingACopyOfItselfToTheContext) {
    Line moving = line;
    RecordingContext context;
    moving.draw(context);
    moving.end = Vector(99, 99, 1);
    ASSERT_EQ(context.added.size(), 1u);
    EXPECT_EQ(context.added[0].as<Line>()->end, Vector(10, 0, 1));
}

// Each modifier returns a StyledShape, and a modifier applied to a StyledShape updates its fields
// instead of nesting, so the inner shape stays the original Line or Rectangle; fields never set
// read as empty optionals.
TEST(StyledShape, ModifiersMakeOneStyledShapeAroundTheOriginalDrawable) {
    const StyledShape styled = line.strokeColor(red).strokeWidth(3);
    EXPECT_EQ(styled.strokeColor(), red);
    EXPECT_EQ(styled.strokeWidth(), 3.0);
    EXPECT_FALSE(styled.fillColor());
    ASSERT_TRUE(styled.shape().as<Line>());

    const StyledShape chain = rect.fillColor(red).strokeColor(Color::black()).strokeWidth(2);
    EXPECT_TRUE(chain.shape().as<Rectangle>()); // never a StyledShape in a StyledShape
    EXPECT_EQ(chain.fillColor(), red);
    EXPECT_EQ(chain.strokeColor(), Color::black());

    // An absent value clears the field of an existing StyledShape; the others stay.
    const StyledShape cleared = styled.strokeWidth(std::nullopt);
    EXPECT_FALSE(cleared.strokeWidth());
    EXPECT_EQ(cleared.strokeColor(), red);

    // The test is made on the run-time value: an erased StyledShape is updated, not wrapped.
    const AnyDrawable erased = styled;
    const StyledShape updated = erased.fillColor(Color::clear());
    EXPECT_TRUE(updated.shape().as<Line>());
    EXPECT_EQ(updated.fillColor(), Color::clear());
    EXPECT_EQ(updated.strokeWidth(), 3.0);

    // Passed to another drawable, an absent value wraps it with nothing set.
    const StyledShape wrapped = line.strokeColor(std::nullopt);
    EXPECT_TRUE(wrapped.shape().as<Line>());
    EXPECT_FALSE(wrapped.strokeColor() || wrapped.fillColor() || wrapped.strokeWidth());
}
