/*
 * Checks SketchDrawing's helpers: fitSketch sets a QPainter transform from the sketch size alone,
 * draw paints a sketch's body into a CoreGraphics context under its existing transform, and
 * asCGColor copies a Color into generic RGB. The test sketch counts body reads so each helper's
 * use of the body can be checked.
 */
#include <CoreGraphicsRendering/SketchDrawing.h>
#include <Pictor2/EmptyDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Sketch.h>
#include <Pictor2/StyledShape.h>

#include <QPainter>

#include <gtest/gtest.h>

using namespace pictor;

namespace {

struct TestSketch : Sketch {
    Size size_;
    AnyDrawable body_;
    // Mutable so the const body() can count its calls.
    mutable int reads = 0;
    TestSketch(Size size, AnyDrawable body) : size_(size), body_(std::move(body)) {}
    Size size() const override { return size_; }
    void setSize(const Size& size) override { size_ = size; }
    AnyDrawable body() const override {
        ++reads;
        return body_;
    }
};

} // namespace

TEST(FitSketch, ScalesToTheTighterSideAndCentres) {
    // The scale is the smaller of the two ratios to 3000 × 2000 and the slack is split evenly: for
    // 600 × 600 that is 0.2, giving 600 × 400 offset 100 down; for 600 × 300, 0.15, giving 450 ×
    // 300 offset 75 across.
    const struct {
        QSizeF target;
        QTransform expected;
    } cases[] = {{{600, 600}, QTransform(0.2, 0, 0, 0.2, 0, 100)},
                 {{600, 300}, QTransform(0.15, 0, 0, 0.15, 75, 0)},
                 {{300, 200}, QTransform(0.1, 0, 0, 0.1, 0, 0)}};
    const TestSketch sketch(Size(3000, 2000, 50), EmptyDrawable());
    for (const auto& c : cases) {
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        cgr::fitSketch(painter, sketch, c.target);
        EXPECT_TRUE(qFuzzyCompare(painter.transform(), c.expected)) << c.target.width();
    }
    // Fitting reads only the size, never the body.
    EXPECT_EQ(sketch.reads, 0);
}

TEST(DrawSketch, PaintsTheBodyUnderTheCurrentTransformOnly) {
    auto context = platform::CGContext::makeBitmap(10, 10); // base space y up, not flipped
    const TestSketch lines(Size(10, 10, 0), Line(0, 0.5, 10, 0.5).strokeWidth(1));
    // The body is read once per draw.
    cgr::draw(*context, lines);
    EXPECT_EQ(lines.reads, 1);
    EXPECT_EQ(context->bitmap()->pixel(5, 9), 0xff000000); // bottom row: nothing was flipped
    EXPECT_EQ(context->bitmap()->pixel(5, 0), 0u);

    auto empty = platform::CGContext::makeBitmap(4, 4);
    // A DrawableList has no CoreGraphics form, so drawing it leaves every pixel clear.
    cgr::draw(*empty, TestSketch(Size(4, 4, 0), DrawableList<Line>({Line(0, 0, 4, 4)})));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(empty->bitmap()->pixel(x, y), 0u);
}

TEST(AsCGColor, PassesTheComponentsUnchanged) {
    const Color decodedLike = Color::hexString(u"#FF8000", 1.5); // alpha stored as given
    const platform::CGColor c = cgr::asCGColor(decodedLike);
    EXPECT_EQ(c.colorSpace(), platform::CGColorSpace::genericRGB());
    // Alpha 1.5 passes through unclamped, and the other channels are the hex components divided by
    // 255.
    EXPECT_EQ(std::vector<double>(c.components().begin(), c.components().end()),
              (std::vector<double>{1, 128 / 255.0, 0, 1.5}));
}
