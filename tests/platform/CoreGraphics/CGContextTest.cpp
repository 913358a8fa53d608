/*
 * Tests the CoreGraphics-style drawing context built on Qt: bitmap contexts, graphics state,
 * stroking, clearing, transforms, transparency layers, patterns, and wrapping an existing
 * QPainter. Most tests draw through topDownBitmap, so user coordinates equal QImage pixel
 * coordinates, then read single pixels back. Checked edges fall on pixel boundaries, so each
 * checked pixel is either fully covered or untouched and can be compared with an exact colour.
 */
#include <platform/CoreGraphics/CGContext.h>
#include <platform/CoreGraphics/CGPattern.h>

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

// A bitmap context flipped to y down from the top-left corner, as the renderer uses it.
std::unique_ptr<CGContext> topDownBitmap(int width, int height) {
    // The bitmap's origin is at the bottom-left, and this flip maps y to height minus y. With
    // height 10, the user span y 0..2 becomes device 10..8, which is image rows 0 and 1.
    auto context = CGContext::makeBitmap(width, height);
    context->concatCTM({1, 0, 0, -1, 0, static_cast<CGFloat>(height)});
    return context;
}

QRgb pixel(const CGContext& context, int x, int y) {
    return context.bitmap()->pixel(x, y); // unpremultiplied ARGB
}

// QRgb values in 0xAARRGGBB order; the colours are opaque, so their premultiplied and straight
// forms agree.
constexpr QRgb transparent = 0x00000000;
constexpr QRgb red = 0xffff0000;
constexpr QRgb blue = 0xff0000ff;

} // namespace

TEST(CGContextBitmap, IsTransparentPremultipliedSRGBWithTheOriginAtTheBottomLeft) {
    auto context = CGContext::makeBitmap(4, 3);
    ASSERT_TRUE(context);
    const QImage* image = context->bitmap();
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_EQ(image->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image->colorSpace(), QColorSpace(QColorSpace::SRgb));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(*context, x, y), transparent);

    context->setRGBFillColor(1, 0, 0, 1);
    // Without the flip, user y 0 is the bottom edge, so this unit square lands in image row 2 of
    // the 3 rows.
    context->fillRect({0, 0, 1, 1});
    EXPECT_EQ(pixel(*context, 0, 2), red); // bottom-left
    EXPECT_EQ(pixel(*context, 0, 0), transparent);
}

TEST(CGContextBitmap, RefusesSizesItCannotMake) {
    // Each pair has a side at or below zero or above maximumBitmapSide; the last pair's area would
    // also overflow a 64-bit count.
    const std::int64_t big = CGContext::maximumBitmapSide + 1;
    for (auto [w, h] : {std::pair<std::int64_t, std::int64_t>{0, 10},
                        {10, 0},
                        {-5, 10},
                        {big, 1},
                        {1, big},
                        {std::numeric_limits<std::int64_t>::max(), 2}})
        EXPECT_FALSE(CGContext::makeBitmap(w, h)) << w << " x " << h;
}

TEST(CGContextBitmap, MakeImageIsASnapshot) {
    auto context = topDownBitmap(2, 2);
    context->setRGBFillColor(0, 0, 1, 1);
    context->fillRect({0, 0, 1, 1});
    const auto image = context->makeImage();
    ASSERT_TRUE(image);
    // This is drawn after the snapshot, so it shows in the context but not in the image.
    context->fillRect({1, 1, 1, 1});
    EXPECT_EQ(image->pixel(0, 0), blue);
    EXPECT_EQ(image->pixel(1, 1), transparent);
    EXPECT_EQ(pixel(*context, 1, 1), blue);
}

TEST(CGContextState, StrokeAndFillAreSeparateAndSavedTogether) {
    auto context = topDownBitmap(20, 10);
    EXPECT_EQ(context->strokeColor(), CGColor::black());
    EXPECT_EQ(context->fillColor(), CGColor::black());
    EXPECT_EQ(context->lineWidth(), 1);

    context->setRGBFillColor(1, 0, 0, 1);
    context->setRGBStrokeColor(0, 0, 1, 1);
    // One save takes fill, stroke, line width and CTM together; the restore below undoes the
    // width, the green fill and the translation, but keeps the colours set before the save.
    context->saveGState();
    context->setLineWidth(4);
    context->setRGBFillColor(0, 1, 0, 1);
    context->translateCTM(5, 0);
    context->restoreGState();
    EXPECT_EQ(context->fillColor(), CGColor::genericRGB(1, 0, 0, 1));
    EXPECT_EQ(context->strokeColor(), CGColor::genericRGB(0, 0, 1, 1));
    EXPECT_EQ(context->lineWidth(), 1);
    // Only topDownBitmap's flip for height 10 remains.
    EXPECT_EQ(context->getCTM(), (CGAffineTransform{1, 0, 0, -1, 0, 10}));

    context->restoreGState(); // unbalanced: nothing to restore, nothing changes
    EXPECT_EQ(context->fillColor(), CGColor::genericRGB(1, 0, 0, 1));

    // A 2-wide stroke around (4,2)-(16,8) over a fill: blue outline, red inside.
    context->setLineWidth(2);
    context->fillRect({4, 2, 12, 6});
    // The stroke is centred on each edge, so width 2 covers one pixel on either side. The left
    // edge x=4 covers pixels 3 and 4, and the right edge x=16 covers pixels 15 and 16; the outline
    // is painted after the fill and covers its border.
    context->strokeRect({4, 2, 12, 6});
    EXPECT_EQ(pixel(*context, 3, 5), blue); // outer half of the left side
    EXPECT_EQ(pixel(*context, 4, 5), blue); // inner half
    EXPECT_EQ(pixel(*context, 5, 5), red);  // inside
    EXPECT_EQ(pixel(*context, 2, 5), transparent);
    EXPECT_EQ(pixel(*context, 16, 5), blue);
    EXPECT_EQ(pixel(*context, 17, 5), transparent);
}

TEST(CGContextState, ComponentsOutsideTheUnitRangeAreKeptAndPaintedClamped) {
    auto context = topDownBitmap(3, 1);
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    // Components are stored as given, but painting clamps them: 2 becomes 1, -1 and NaN become 0,
    // and alpha 1.5 becomes 1, so the pixel is opaque red.
    context->setRGBFillColor(2, -1, nan, 1.5);
    const auto fill = context->fillColor();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->components()[0], 2);
    EXPECT_EQ(fill->components()[1], -1);
    EXPECT_TRUE(std::isnan(fill->components()[2]));
    context->fillRect({0, 0, 3, 1});
    EXPECT_EQ(pixel(*context, 1, 0), red);
}

TEST(CGContextStroke, ALineWidthOfZeroOrLessPaintsNothing) {
    // Infinity is grouped with the widths that paint nothing, unlike the large finite widths in
    // VeryWideLinesCoverWhatTheyReach.
    for (CGFloat width : {0.0, -1.0, std::numeric_limits<CGFloat>::quiet_NaN(),
                          std::numeric_limits<CGFloat>::infinity()}) {
        auto context = topDownBitmap(10, 10);
        context->setRGBStrokeColor(1, 0, 0, 1);
        context->setLineWidth(width);
        context->strokeRect({0, 0, 10, 10});
        context->strokeRect({2.5, 2.5, 5, 5});
        context->moveTo(0, 5);
        context->addLineTo(10, 5);
        context->strokePath();
        const QImage* image = context->bitmap();
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(image->pixel(x, y), transparent) << width << " at " << x << "," << y;
    }
}

TEST(CGContextStroke, PathsAreStrokedWithButtEndsInTheCurrentTransform) {
    auto context = topDownBitmap(12, 4);
    context->setRGBStrokeColor(0, 0, 1, 1);
    // A width of 1 centred on y 0.5 covers exactly row 0, and x 0..10 covers pixels 0 through 9.
    context->moveTo(0, 0.5);
    context->addLineTo(10, 0.5);
    context->strokePath();
    EXPECT_EQ(pixel(*context, 0, 0), blue);
    EXPECT_EQ(pixel(*context, 9, 0), blue);
    EXPECT_EQ(pixel(*context, 10, 0), transparent); // butt end: nothing past the end point
    EXPECT_EQ(pixel(*context, 0, 1), transparent);
    // Stroking uses up the current path.
    EXPECT_TRUE(context->isPathEmpty());

    context->scaleCTM(2, 2); // line width scales with the transform at stroke time
    context->moveTo(0, 1);
    context->addLineTo(6, 1);
    context->strokePath();
    // After the scale, (0,1)-(6,1) maps to x 0..12 at y 2, with width 2 covering rows 1 and 2;
    // pixel 11 is the last one covered.
    EXPECT_EQ(pixel(*context, 11, 1), blue);
    EXPECT_EQ(pixel(*context, 11, 2), blue);
    EXPECT_EQ(pixel(*context, 11, 3), transparent);
}

TEST(CGContextStroke, VeryWideLinesCoverWhatTheyReach) {
    for (CGFloat width : {40000.0, 1e9}) {
        auto context = topDownBitmap(8, 8);
        context->setRGBStrokeColor(1, 0, 0, 1);
        context->setLineWidth(width);
        // At 40000 the rectangle's outline alone covers the 8 by 8 image; the line a million units
        // above reaches it only at 1e9, whose half-width is 5e8.
        context->strokeRect({2, 2, 4, 4});
        context->moveTo(0, -1e6);
        context->addLineTo(8, -1e6);
        context->strokePath();
        EXPECT_EQ(pixel(*context, 0, 0), red) << width;
        EXPECT_EQ(pixel(*context, 7, 7), red) << width;
    }
}

TEST(CGContextStroke, GeometryThatIsNotFiniteIsSkipped) {
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    const CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    auto context = topDownBitmap(4, 4);
    context->setLineWidth(2);
    // Each call has a NaN or infinite coordinate and draws nothing. The fill is still the default
    // black, so any painted pixel would show, including from the finite moveTo of the path below.
    context->fillRect({0, 0, 4, nan});
    context->strokeRect({0, inf, 4, 4});
    context->clearRect({nan, 0, 1, 1});
    context->moveTo(0, 0);
    context->addLineTo(nan, 4);
    context->strokePath();
    const QImage* image = context->bitmap();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image->pixel(x, y), transparent);
}

TEST(CGContextClear, ClearRectMakesPixelsTransparentWhateverLiesThere) {
    auto context = topDownBitmap(6, 6);
    context->setRGBFillColor(1, 0, 0, 1);
    context->fillRect({0, 0, 6, 6});
    // The cleared area spans x 1..3 and y 2..3, so (4,3) and (1,1) lie just outside it.
    context->clearRect({1, 2, 3, 2});
    EXPECT_EQ(pixel(*context, 1, 2), transparent);
    EXPECT_EQ(pixel(*context, 3, 3), transparent);
    EXPECT_EQ(pixel(*context, 4, 3), red);
    EXPECT_EQ(pixel(*context, 1, 1), red);
    context->fillRect({0, 0, 1, 1}); // painting goes on normally after a clear
    EXPECT_EQ(pixel(*context, 0, 0), red);
}

TEST(CGContextTransform, ConcatenationAppliesTheNewTransformFirst) {
    auto context = topDownBitmap(20, 20);
    context->translateCTM(10, 0);
    context->scaleCTM(2, 2);
    const CGAffineTransform ctm = context->getCTM();
    // The scale acts first: (1,1) becomes (2,2), the translation gives (12,2), and the flip gives
    // y = 20 - 2.
    const CGPoint p = ctm.apply({1, 1});
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 20 - 2);
    context->setRGBFillColor(0, 0, 1, 1);
    context->fillRect({1, 1, 1, 1}); // pixels (12..13, 2..3)
    EXPECT_EQ(pixel(*context, 12, 2), blue);
    EXPECT_EQ(pixel(*context, 13, 3), blue);
    EXPECT_EQ(pixel(*context, 11, 2), transparent);
    EXPECT_EQ(pixel(*context, 14, 2), transparent);
}

TEST(CGContextLayer, ClearsInsideALayerShowWhatLiesBeneathIt) {
    auto context = topDownBitmap(10, 1);
    context->setRGBFillColor(1, 0, 0, 1);
    context->fillRect({0, 0, 10, 1});
    context->beginTransparencyLayer();
    context->setRGBFillColor(0, 0, 1, 1);
    context->fillRect({0, 0, 10, 1});
    EXPECT_EQ(pixel(*context, 5, 0), red); // the layer is not composited yet
    // This clears only the layer's pixels. After compositing at the next call, red from below
    // shows in x 0..3 and the layer's blue covers the rest.
    context->clearRect({0, 0, 4, 1});
    context->endTransparencyLayer();
    EXPECT_EQ(pixel(*context, 0, 0), red);
    EXPECT_EQ(pixel(*context, 3, 0), red);
    EXPECT_EQ(pixel(*context, 4, 0), blue);
    EXPECT_EQ(context->fillColor(), CGColor::genericRGB(1, 0, 0, 1)); // state from before the layer

    context->endTransparencyLayer(); // no layer open: nothing happens
    EXPECT_EQ(pixel(*context, 4, 0), blue);
}

TEST(CGContextPattern, ColouredTilesAreAnchoredToTheBaseSpaceNotToTheRectangle) {
    QImage target(30, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        painter.translate(2, 0); // a painter that already has a transform of its own
        CGContext context(painter);
        // One 10 by 10 cell: dark squares at the top-left and bottom-right quarters, light squares
        // in the other two.
        auto pattern =
            std::make_shared<CGPattern>(CGRect{0, 0, 10, 10}, CGAffineTransform::identity(), 10, 10,
                                        CGPattern::Tiling::noDistortion, true, [](CGContext& cell) {
                                            const CGRect first[] = {{0, 0, 5, 5}, {5, 5, 5, 5}};
                                            const CGRect second[] = {{5, 0, 5, 5}, {0, 5, 5, 5}};
                                            cell.setFillColor(CGColor::genericGray(0.2, 1));
                                            cell.fillRects(first);
                                            cell.setFillColor(CGColor::genericGray(1, 1));
                                            cell.fillRects(second);
                                        });
        context.saveGState();
        context.setFillColorSpace(CGColorSpace::pattern());
        context.setFillPattern(pattern, {1.0});
        // With the pattern colour space there is no plain fill colour; the restore below brings
        // back the default black saved before.
        EXPECT_FALSE(context.fillColor());
        context.fillRect({1, 1, 25, 18}); // covers surface x 3..27
        context.restoreGState();
        EXPECT_EQ(context.fillColor(), CGColor::black());
    }
    const QRgb dark = qRgb(51, 51, 51), light = qRgb(255, 255, 255);
    EXPECT_EQ(target.pixel(2, 0), 0u); // outside the filled rectangle
    EXPECT_EQ(target.pixel(3, 1), dark);
    EXPECT_EQ(target.pixel(4, 4), dark);
    // Gray 0.2 is 51 of 255. Cells start at surface x 0 despite the painter's translation by 2.
    // For (5,1), 5 mod 10 falls in the light top-right quarter; for (12,6), x 2 and y 6 fall in
    // the light bottom-left quarter.
    EXPECT_EQ(target.pixel(5, 1), light); // the tile starts at surface x 0, not at the rectangle
    EXPECT_EQ(target.pixel(12, 6), light);
    EXPECT_EQ(target.pixel(16, 6), dark);
    EXPECT_EQ(target.pixel(26, 18), dark);
}

TEST(CGContextPainter, LeavesThePainterAsItFoundIt) {
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.translate(3, 4);
    painter.setPen(QPen(Qt::green, 3));
    {
        CGContext context(painter);
        // The painter's own transform becomes the context's initial CTM, without a flip.
        EXPECT_EQ(context.getCTM(), CGAffineTransform::translation(3, 4));
        context.scaleCTM(2, 2);
        context.setRGBFillColor(1, 0, 0, 1);
        context.fillRect({0, 0, 1, 1});
    }
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(3, 4));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    painter.end();
    // The unit square scaled by 2 and moved by (3,4) covers pixels x 3..4 and y 4..5, so (5,6)
    // lies outside.
    EXPECT_EQ(target.pixel(4, 5), red);
    EXPECT_EQ(target.pixel(5, 6), 0u);
}
