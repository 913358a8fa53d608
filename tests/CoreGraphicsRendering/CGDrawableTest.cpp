#include <CoreGraphicsRendering/CGDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <gtest/gtest.h>

using namespace pictor;
using platform::CGContext;
using namespace cgr;

namespace {

constexpr QRgb transparent = 0, red = 0xffff0000, blue = 0xff0000ff, black = 0xff000000;

// A top-down bitmap as the renderer makes it.
std::unique_ptr<CGContext> canvas(int w, int h) {
    auto context = CGContext::makeBitmap(w, h);
    context->concatCTM({1, 0, 0, -1, 0, double(h)});
    return context;
}

QRgb at(const CGContext& c, int x, int y) {
    return c.bitmap()->pixel(x, y);
}

struct NotCG final : DrawableBase<NotCG> {};

const Color redColor(1, 0, 0, 1), blueColor(0, 0, 1, 1);

} // namespace

TEST(CGDrawable, ARectangleIsFilledThenStrokedAcrossItsOutline) {
    auto c = canvas(30, 20);
    const Rectangle r(Vector(15, 10, 1), 20, 10, Angle::degrees(0)); // 5..25 × 5..15
    const StyledShape styled = r.fillColor(blueColor).strokeColor(redColor).strokeWidth(2);
    draw(styled, *c);
    EXPECT_EQ(at(*c, 3, 10), transparent);
    EXPECT_EQ(at(*c, 4, 10), red); // outer half of the stroke
    EXPECT_EQ(at(*c, 5, 10), red); // inner half
    EXPECT_EQ(at(*c, 6, 10), blue);
    EXPECT_EQ(at(*c, 15, 4), red);
    EXPECT_EQ(at(*c, 15, 15), red);
    EXPECT_EQ(at(*c, 15, 16), transparent);
}

TEST(CGDrawable, ARotatedRectangleTurnsAboutItsCentre) {
    auto c = canvas(20, 20);
    draw(Rectangle(Vector(10, 10, 1), 16, 4, Angle::degrees(90)).strokeWidth(0), *c);
    EXPECT_EQ(at(*c, 10, 3), black); // now upright: 8..12 × 2..18
    EXPECT_EQ(at(*c, 3, 10), transparent);
}

TEST(CGDrawable, ALineAtHalfAPixelPaintsTheTopRow) {
    auto c = canvas(12, 3);
    draw(Line(0, 0.5, 10, 0.5), *c);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(at(*c, x, 0), black) << x;
    EXPECT_EQ(at(*c, 10, 0), transparent);
    EXPECT_EQ(at(*c, 5, 1), transparent);
    EXPECT_EQ(at(*c, 5, 2), transparent);
}

TEST(CGDrawable, GroupsPaintOnlyElementsThatHaveAForm) {
    auto c = canvas(12, 12);
    const Line top(0, 0.5, 12, 0.5), bottom(0, 11.5, 12, 11.5);
    EXPECT_TRUE(drawCG(GroupDrawable({NotCG(), top}), *c));
    EXPECT_EQ(at(*c, 5, 0), black);
    // A list of one type has no form; the same lines in a group are painted.
    EXPECT_FALSE(isCGDrawable(DrawableList<Line>({bottom, bottom})));
    EXPECT_FALSE(drawCG(DrawableList<Line>({bottom, bottom}), *c));
    EXPECT_FALSE(drawCG(NotCG(), *c));
    EXPECT_EQ(at(*c, 5, 11), transparent);
    EXPECT_TRUE(drawCG(GroupDrawable({bottom}), *c));
    EXPECT_EQ(at(*c, 5, 11), black);
}

TEST(CGDrawable, AStyledShapeSetsOnlyWhatItHasAndPutsTheStateBack) {
    auto c = canvas(10, 10);
    c->setRGBStrokeColor(0, 0, 1, 1);
    c->setLineWidth(2);
    c->setRGBFillColor(1, 0, 0, 1);
    StyledShape bare{AnyDrawable(Rectangle(Vector(5, 5, 1), 6, 6, Angle::degrees(0)))};
    draw(bare, *c);
    EXPECT_EQ(at(*c, 5, 5), red);  // the context's fill
    EXPECT_EQ(at(*c, 2, 5), blue); // the context's stroke, 2 wide: 1..3
    EXPECT_EQ(at(*c, 1, 5), blue);
    EXPECT_EQ(at(*c, 0, 5), transparent);

    draw(bare.strokeColor(redColor).strokeWidth(0).fillColor(blueColor), *c);
    EXPECT_EQ(at(*c, 5, 5), blue);
    EXPECT_EQ(at(*c, 1, 5), blue); // a zero-width stroke paints nothing
    EXPECT_EQ(c->strokeColor(), platform::CGColor::genericRGB(0, 0, 1, 1));
    EXPECT_EQ(c->fillColor(), platform::CGColor::genericRGB(1, 0, 0, 1));
    EXPECT_EQ(c->lineWidth(), 2);
}

TEST(CGDrawable, MakeCGRectIgnoresTheRotation) {
    const auto rect = makeCGRect(Rectangle(Vector(10, 20, 1), 4, 6, Angle::degrees(45)));
    EXPECT_EQ(rect, (platform::CGRect{8, 17, 4, 6}));
}
