/*
 * Checks how pictor shapes paint into a CoreGraphics bitmap through cgr's draw, drawCG,
 * isCGDrawable and makeCGRect. Each test makes a fresh canvas whose user space is flipped so y
 * grows downward like bitmap rows, draws into it, and reads single pixels back as ARGB values.
 * Later tests compare the library's drawing, which clips to the device, against the context
 * painting the same whole shape itself, and push sizes and widths to 1e12 and beyond.
 */
#include <CoreGraphicsRendering/CGDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace pictor;
using platform::CGContext;
using namespace cgr;

namespace {

// Opaque colours as the bitmap reports them in ARGB; transparent, every channel zero, is the value
// of an untouched pixel.
constexpr QRgb transparent = 0, red = 0xffff0000, blue = 0xff0000ff, black = 0xff000000;

// A top-down bitmap as the renderer makes it.
std::unique_ptr<CGContext> canvas(int w, int h) {
    auto context = CGContext::makeBitmap(w, h);
    // The matrix maps y to h − y, so with h = 20 a user y of 0.5 lands on device y 19.5, which the
    // bitmap reports as row 0; without it every shape would read back upside down.
    context->concatCTM({1, 0, 0, -1, 0, double(h)});
    return context;
}

QRgb at(const CGContext& c, int x, int y) {
    return c.bitmap()->pixel(x, y);
}

// A drawable with no CoreGraphics form, used to check that drawCG declines it and that a group
// skips it.
struct NotCG final : DrawableBase<NotCG> {};

// Colours for pictor styles, which read back as the red and blue constants above.
const Color redColor(1, 0, 0, 1), blueColor(0, 0, 1, 1);

} // namespace

TEST(CGDrawable, ARectangleIsFilledThenStrokedAcrossItsOutline) {
    auto c = canvas(30, 20);
    const Rectangle r(Vector(15, 10, 1), 20, 10, Angle::degrees(0)); // 5..25 × 5..15
    const StyledShape styled = r.fillColor(blueColor).strokeColor(redColor).strokeWidth(2);
    draw(styled, *c);
    // The stroke of width 2 is centred on each edge: at x = 5 it covers 4..6, so pixels 4 and 5
    // are red and 3 is untouched; pixel 5 being red rather than blue shows the stroke is painted
    // after the fill.
    EXPECT_EQ(at(*c, 3, 10), transparent);
    EXPECT_EQ(at(*c, 4, 10), red); // outer half of the stroke
    EXPECT_EQ(at(*c, 5, 10), red); // inner half
    EXPECT_EQ(at(*c, 6, 10), blue);
    // The top edge at y = 5 gives red rows 4 and 5, the bottom edge at 15 red rows 14 and 15, and
    // row 16 stays clear.
    EXPECT_EQ(at(*c, 15, 4), red);
    EXPECT_EQ(at(*c, 15, 15), red);
    EXPECT_EQ(at(*c, 15, 16), transparent);
}

TEST(CGDrawable, ARotatedRectangleTurnsAboutItsCentre) {
    auto c = canvas(20, 20);
    // With no fill colour given, the context's default black fills the shape, and a zero stroke
    // width leaves only that fill.
    draw(Rectangle(Vector(10, 10, 1), 16, 4, Angle::degrees(90)).strokeWidth(0), *c);
    EXPECT_EQ(at(*c, 10, 3), black); // now upright: 8..12 × 2..18
    // Pixel (3, 10) lies inside the unrotated 2..18 × 8..12 strip, so its staying clear proves the
    // turn.
    EXPECT_EQ(at(*c, 3, 10), transparent);
}

TEST(CGDrawable, ALineAtHalfAPixelPaintsTheTopRow) {
    auto c = canvas(12, 3);
    // The default line width of 1, centred on y = 0.5, covers 0..1, which is row 0 alone.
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
    // The group reports success and paints its line although one element has no form.
    EXPECT_TRUE(drawCG(GroupDrawable({NotCG(), top}), *c));
    EXPECT_EQ(at(*c, 5, 0), black);
    // A list of one type has no form; the same lines in a group are painted.
    EXPECT_FALSE(isCGDrawable(DrawableList<Line>({bottom, bottom})));
    // Declining also paints nothing, which row 11 shows below.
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
    // No style at all, so fill, stroke colour and width all come from the context state set above.
    StyledShape bare{AnyDrawable(Rectangle(Vector(5, 5, 1), 6, 6, Angle::degrees(0)))};
    draw(bare, *c);
    EXPECT_EQ(at(*c, 5, 5), red);  // the context's fill
    EXPECT_EQ(at(*c, 2, 5), blue); // the context's stroke, 2 wide: 1..3
    EXPECT_EQ(at(*c, 1, 5), blue);
    EXPECT_EQ(at(*c, 0, 5), transparent);

    // Every attribute is given here; afterwards the context must hold its own stroke, fill and
    // width again.
    draw(bare.strokeColor(redColor).strokeWidth(0).fillColor(blueColor), *c);
    EXPECT_EQ(at(*c, 5, 5), blue);
    EXPECT_EQ(at(*c, 1, 5), blue); // a zero-width stroke paints nothing
    EXPECT_EQ(c->strokeColor(), platform::CGColor::genericRGB(0, 0, 1, 1));
    EXPECT_EQ(c->fillColor(), platform::CGColor::genericRGB(1, 0, 0, 1));
    EXPECT_EQ(c->lineWidth(), 2);
}

TEST(CGDrawable, MakeCGRectIgnoresTheRotation) {
    // The centre (10, 20) less half the 4 × 6 size gives origin (8, 17); the 45° angle plays no
    // part.
    const auto rect = makeCGRect(Rectangle(Vector(10, 20, 1), 4, 6, Angle::degrees(45)));
    EXPECT_EQ(rect, (platform::CGRect{8, 17, 4, 6}));
}

namespace {

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    // Iterates over a's size, so b must be at least as large.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

TEST(CGDrawable, ShapesReachingPastTheDevicePaintAsTheContextPaintsThem) {
    // Each shape drawn through the library (which clips it to the device) against the
    // context's own painting of the whole shape. Sizes stay where Qt paints exactly.
    const struct {
        const char* name;
        Rectangle rectangle;
    } rectangles[] = {
        {"wider than the device", Rectangle(Vector(30, 20, 1), 400, 24, Angle::degrees(0))},
        {"around the device", Rectangle(Vector(30, 20, 1), 300, 200, Angle::degrees(0))},
        {"one edge inside", Rectangle(Vector(-100, 20, 1), 260.5, 31, Angle::degrees(0))},
        {"negative size", Rectangle(Vector(30, 20, 1), -500, -33, Angle::degrees(0))},
        {"off the device", Rectangle(Vector(500, 20, 1), 40, 10, Angle::degrees(0))},
    };
    // Each rectangle is tried with three line widths, the widest exceeding the device's 40-pixel
    // height.
    for (const auto& c : rectangles) {
        for (const double width : {1.0, 6.5, 90.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", line width " << width);
            auto clipped = canvas(60, 40);
            auto whole = canvas(60, 40);
            for (CGContext* context : {clipped.get(), whole.get()}) {
                // Both contexts get the same translucent fill and stroke so overlaps of fill and
                // stroke show in the comparison; the rectangles carry no style, so draw uses this
                // state.
                context->setRGBFillColor(0, 0, 1, 0.5);
                context->setRGBStrokeColor(1, 0, 0, 0.75);
                context->setLineWidth(width);
            }
            draw(c.rectangle, *clipped);
            const platform::CGRect rect = makeCGRect(c.rectangle);
            whole->fillRect(rect);
            whole->strokeRect(rect);
            // A tolerance of one per channel allows for rounding between the two paths.
            EXPECT_LE(largestDifference(*clipped->bitmap(), *whole->bitmap()), 1);
        }
    }
    // One line runs far past both ends, one past top and bottom, one lies on row 0 but wholly
    // right of the 60-wide device, and one runs down the right column from 1e6.
    const Line lines[] = {Line(-500, 20.5, 500, 20.5), Line(30.25, -1000, 30.25, 1000),
                          Line(100, 0, 200, 0), Line(59, 1e6, 59, -3)};
    for (const Line& line : lines) {
        SCOPED_TRACE(::testing::Message() << line.start.x << "," << line.start.y);
        auto clipped = canvas(60, 40);
        auto whole = canvas(60, 40);
        for (CGContext* context : {clipped.get(), whole.get()})
            context->setLineWidth(3);
        draw(line, *clipped);
        // The reference strokes the unclipped line directly, with the same width and the default
        // colour.
        whole->moveTo(line.start.x, line.start.y);
        whole->addLineTo(line.end.x, line.end.y);
        whole->strokePath();
        EXPECT_LE(largestDifference(*clipped->bitmap(), *whole->bitmap()), 1);
    }
}

TEST(CGDrawable, AstronomicalShapesPaintWhatTheDeviceShows) {
    auto c = canvas(20, 10);
    // A frame a trillion pixels wide whose outline lies far outside: only its fill shows.
    draw(Rectangle(Vector(10, 5, 1), 1e12, 1e12, Angle::degrees(0))
             .fillColor(blueColor)
             .strokeColor(redColor)
             .strokeWidth(4),
         *c);
    // Both corners are blue because the fill covers the device and the stroke, 5e11 away, never
    // reaches it.
    EXPECT_EQ(at(*c, 0, 0), blue);
    EXPECT_EQ(at(*c, 19, 9), blue);
    // A line as long, across the middle rows.
    c->setRGBStrokeColor(1, 0, 0, 1);
    c->setLineWidth(2);
    draw(Line(-1e12, 5, 1e12, 5), *c);
    // Width 2 centred on y = 5 covers rows 4 and 5; row 3 keeps the earlier blue fill.
    EXPECT_EQ(at(*c, 0, 4), red);
    EXPECT_EQ(at(*c, 19, 5), red);
    EXPECT_EQ(at(*c, 10, 3), blue);
    // An outline a trillion pixels wide covers everything.
    draw(Rectangle(Vector(1e12, 1e12, 1), 1, 1, Angle::degrees(0))
             .strokeColor(redColor)
             .strokeWidth(1e13),
         *c);
    // The stroke's half width, 5e12, exceeds the distance from 1e12 to the device, so it reaches
    // every pixel.
    EXPECT_EQ(at(*c, 0, 0), red);
    EXPECT_EQ(at(*c, 19, 9), red);
}
