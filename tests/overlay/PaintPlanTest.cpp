#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <CoreGraphicsRendering/SketchDrawing.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/StyledShape.h>
#include <overlay/Grid.h>
#include <overlay/OverlayGen.h>
#include <overlay/PaintPlan.h>
#include <platform/CoreGraphics/CGContext.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace overlay;
using pictor::AnyDrawable;
using pictor::Color;

namespace {

const Color red(1, 0, 0, 1);
const Color translucentBlue(0, 0, 1, 0.5);

PaintPlan::Frame frame(double w, double h, double weight, bool erases, bool opaqueFill = false,
                       bool opaqueStroke = true, GridType rows = GridType::none()) {
    return {w, h, weight, erases, opaqueFill, opaqueStroke, rows, GridType::none()};
}

PaintPlan finishedPlan(const std::vector<PaintPlan::Frame>& frames) {
    PaintPlan plan;
    for (const auto& f : frames)
        plan.add(f);
    plan.finish();
    return plan;
}

TEST(PaintPlan, HidesWhatLaterFrameLinesEraseOrCover) {
    const struct {
        const char* name;
        std::vector<PaintPlan::Frame> frames;
        PaintPlan::Hidden first; // what of the first frame line is hidden
    } cases[] = {
        {"a later erase as large",
         {frame(90, 90, 10, true), frame(90, 90, 10, true)},
         // The same outline, as wide and opaque, covers the outline; its outer half stays
         // outside the erase.
         {true, true, true, 40, 40}},
        {"a later erase larger",
         {frame(50, 30, 4, false), frame(80, 30, 2, true, false, false)},
         {true, false, false, 13, 38}},
        {"a later erase smaller",
         {frame(90, 90, 10, true), frame(80, 90, 10, true)},
         {false, false, false, -1e300, 35}},
        {"a later opaque fill",
         {frame(40, 40, 2, false), frame(60, 60, 2, false, true, false)},
         {true, true, false, 29, 29}},
        {"a later translucent stroke of the same outline",
         {frame(90, 90, 10, false), frame(90, 90, 10, false, false, false)},
         {false, false, false, -1e300, -1e300}},
        {"a later narrower stroke of the same outline",
         {frame(90, 90, 10, false), frame(90, 90, 4, false)},
         {false, false, false, -1e300, -1e300}},
        {"the same outline with other grids",
         {frame(90, 90, 10, false), frame(90, 90, 10, false, false, true, GridType::pixels(5))},
         {false, false, false, -1e300, -1e300}},
        {"a later erase of no known size",
         {frame(90, 90, 10, false), frame(std::nan(""), 200, 10, true)},
         {false, false, false, -1e300, -1e300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaintPlan plan = finishedPlan(c.frames);
        const PaintPlan::Hidden h = plan.hidden(0);
        EXPECT_EQ(h.area, c.first.area);
        EXPECT_EQ(h.outline, c.first.outline);
        EXPECT_EQ(h.lines, c.first.lines);
        // A band below zero hides nothing, however far below.
        EXPECT_EQ(std::max(h.rowBand, -1.0), std::max(c.first.rowBand, -1.0));
        EXPECT_EQ(std::max(h.columnBand, -1.0), std::max(c.first.columnBand, -1.0));
        // The last frame line has nothing after it.
        const PaintPlan::Hidden last = plan.hidden(c.frames.size() - 1);
        EXPECT_FALSE(last.area || last.outline || last.lines);
    }
}

TEST(PaintPlan, AmongManyErasesTheTallestWideEnoughOneCounts) {
    // Erases after the first frame line: wide and flat, narrow and tall, and one between.
    PaintPlan plan;
    plan.add(frame(40, 40, 0, false));
    plan.add(frame(200, 20, 0, true));
    plan.add(frame(20, 200, 0, true));
    plan.add(frame(60, 50, 0, true));
    plan.add(frame(50, 60, 0, true)); // held by neither of the others
    plan.finish();
    const PaintPlan::Hidden h = plan.hidden(0);
    EXPECT_TRUE(h.area);
    EXPECT_EQ(h.rowBand, 30);          // the tallest erase at least 20 wide each side: 50 × 60
    EXPECT_EQ(h.columnBand, 30);       // the widest at least 20 tall each side: 60 × 50
    EXPECT_FALSE(plan.hidden(3).area); // 60 × 50 is not held by 50 × 60
}

TEST(PaintPlan, LeavesOutThePartOfAnAreaThatLaterErasesCoverWhole) {
    const struct {
        const char* name;
        std::vector<PaintPlan::Frame> frames;
        double coverHalfWidth, coverHalfHeight; // of the first frame line's area; -1: none
    } cases[] = {
        {"a narrower, taller erase", {frame(100, 60, 2, false), frame(80, 100, 2, true)}, 40, 30},
        {"a wider, flatter erase", {frame(100, 60, 2, false), frame(120, 40, 2, true)}, 50, 20},
        {"of two, the one covering more",
         {frame(100, 60, 2, false), frame(120, 40, 2, true), frame(80, 100, 2, true)},
         40,
         30},
        {"a narrower, taller opaque fill",
         {frame(100, 60, 2, false), frame(80, 100, 2, false, true)},
         40,
         30},
        {"a narrower, taller translucent fill",
         {frame(100, 60, 2, false), frame(80, 100, 2, false)},
         -1,
         -1},
        {"an erase inside it", {frame(100, 60, 2, false), frame(80, 40, 2, true)}, 40, 20},
        {"an erase over all of it", {frame(100, 60, 2, false), frame(120, 100, 2, true)}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaintPlan::Hidden h = finishedPlan(c.frames).hidden(0);
        EXPECT_EQ(std::max(h.areaCoverHalfWidth, -1.0), c.coverHalfWidth);
        EXPECT_EQ(std::max(h.areaCoverHalfHeight, -1.0), c.coverHalfHeight);
    }
}

TEST(PaintPlan, AnEraseWithAnOpaqueStrokeCoversOutToTheStrokesEdge) {
    const struct {
        const char* name;
        PaintPlan::Frame later;
        double halfWidth, halfHeight, halfLine; // of the solid cover; -1: none
    } cases[] = {
        {"an opaque stroke", frame(96, 56, 4, true), 50, 30, 2},
        {"a translucent stroke", frame(96, 56, 4, true, false, false), -1, -1, 0},
        {"no erase", frame(96, 56, 4, false), -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PaintPlan::Hidden h = finishedPlan({frame(100, 60, 2, false), c.later}).hidden(0);
        EXPECT_EQ(std::max(h.solidArea.halfWidth, -1.0), c.halfWidth);
        EXPECT_EQ(std::max(h.solidArea.halfHeight, -1.0), c.halfHeight);
        EXPECT_EQ(h.solidArea.halfLine, c.halfLine);
    }
}

// The body's drawable tree with every grid replaced by one without a paint plan: what painting
// draws when nothing is left out.
AnyDrawable withoutPlan(const AnyDrawable& d) {
    if (const auto* group = d.as<pictor::GroupDrawable>()) {
        std::vector<AnyDrawable> shapes;
        for (const AnyDrawable& shape : group->shapes())
            shapes.push_back(withoutPlan(shape));
        return pictor::GroupDrawable(std::move(shapes));
    }
    if (const auto* styled = d.as<pictor::StyledShape>()) {
        pictor::StyledShape copy = *styled;
        if (const auto* grid = styled->shape().as<Grid>())
            copy.setShape(Grid(grid->baseRect, grid->rowType, grid->columnType, grid->clearParent));
        return copy;
    }
    return d;
}

QImage paint(const AnyDrawable& body, int w, int h) {
    cgr::CoreGraphicsRenderer renderer(w, h);
    renderer.addShape(body.get());
    return *renderer.context().bitmap();
}

// The overlay of `size` fitted into a bitmap of `w` × `h` pixels, as thumbnails are drawn.
QImage paint(const AnyDrawable& body, const pictor::Size& size, int w, int h) {
    const std::unique_ptr<platform::CGContext> context = platform::CGContext::makeBitmap(w, h);
    const double scale = std::min(w / size.width, h / size.height);
    context->concatCTM({1, 0, 0, -1, 0, double(h)});
    context->translateCTM((w - size.width * scale) / 2, (h - size.height * scale) / 2);
    context->scaleCTM(scale, scale);
    cgr::drawCG(body.get(), *context);
    return *context->bitmap();
}

AspectRatio ratio(double w, double h, Color color, Color fill, double weight, GridType rows,
                  bool erases) {
    AspectRatio r(w, h, color, fill, weight, rows, GridType::pixels(7), std::nullopt);
    r.clearParent = erases;
    return r;
}

TEST(PaintPlan, WhatIsLeftOutChangesNoPixel) {
    // Outlines on whole pixels, so that erases have no partly covered edge.
    AspectRatio nested = ratio(1, 1, red, translucentBlue, 10, GridType::pixels(10), true);
    nested.children = std::vector{ratio(1, 1, red, Color::clear(), 10, GridType::pixels(3), true),
                                  ratio(1, 1, red, translucentBlue, 4, GridType::none(), false)};
    const struct {
        const char* name;
        std::vector<AspectRatio> ratios;
    } cases[] = {
        {"copies",
         std::vector(6, ratio(1, 1, red, translucentBlue, 10, GridType::pixels(9), true))},
        {"nested", {nested}},
        {"a wider erase after",
         {ratio(1, 1, red, translucentBlue, 2, GridType::pixels(5), true),
          ratio(3, 2, translucentBlue, Color::clear(), 8, GridType::none(), true)}},
        {"an opaque fill after",
         {ratio(4, 3, translucentBlue, translucentBlue, 6, GridType::pixels(4), false),
          ratio(16, 9, red, Color(0, 1, 0, 1), 2, GridType::pixels(25), false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OverlayGen overlay(200, 100, 0, Color(1, 1, 0, 1), c.ratios);
        const AnyDrawable body = overlay.body();
        EXPECT_EQ(paint(body, 200, 100), paint(withoutPlan(body), 200, 100));
    }
}

TEST(PaintPlan, AreasLeftOutInPartChangeNoPixelEvenOffThePixelGrid) {
    // Frame lines of other shapes erase or fill parts of earlier areas, their edges between
    // pixels: the parts left out are cut on whole pixels well inside those edges.
    const Color green(0, 1, 0, 1);
    const struct {
        const char* name;
        std::vector<AspectRatio> ratios;
    } cases[] = {
        {"a square erase over a wide fill",
         {ratio(16, 9, red, translucentBlue, 3, GridType::none(), false),
          ratio(1, 1, translucentBlue, Color::clear(), 1, GridType::none(), true)}},
        {"a flat opaque fill over a wide erase",
         {ratio(16, 9, red, translucentBlue, 3, GridType::pixels(9), true),
          ratio(3, 1, red, green, 2, GridType::none(), false)}},
        {"both, then a translucent frame line",
         {ratio(16, 9, red, translucentBlue, 3, GridType::none(), false),
          ratio(1, 1, translucentBlue, translucentBlue, 1, GridType::none(), true),
          ratio(3, 1, red, green, 2.5, GridType::none(), false),
          ratio(4, 3, translucentBlue, translucentBlue, 1.5, GridType::pixels(7), false)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OverlayGen overlay(pictor::Size(201.5, 97.25, 0.0), Color(1, 1, 0, 0.5), c.ratios);
        const AnyDrawable body = overlay.body();
        EXPECT_EQ(paint(body, 201, 97), paint(withoutPlan(body), 201, 97));
    }
}

// The overlay fitted into a picture of `w` × `h` pixels on a painter, as the editor's canvas
// paints it.
QImage paintFitted(const AnyDrawable& body, const pictor::Size& size, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = std::min(w / size.width, h / size.height);
    painter.translate((w - size.width * scale) / 2, (h - size.height * scale) / 2);
    painter.scale(scale, scale);
    {
        platform::CGContext context(painter);
        cgr::drawCG(body.get(), context);
    }
    painter.end();
    return image;
}

// How two pictures of one size differ: "" when they do not, else the number of pixels that
// differ and the largest difference of one channel.
std::string difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return "sizes differ";
    int pixels = 0, largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q)
                continue;
            ++pixels;
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest,
                                   std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return pixels == 0 ? std::string()
                       : std::to_string(pixels) + " pixels, by up to " + std::to_string(largest);
}

TEST(PaintPlan, WhatIsLeftOutChangesNoPixelOfRandomOverlaysOnWholePixels) {
    // Stacks of frame lines of many shapes and weights whose edges fall on whole pixels, with
    // erases, opaque and translucent fills and strokes and grids, painted at their own size and
    // twice it, into a bitmap as exports and thumbnails are and on a painter as the canvas is.
    std::mt19937 random(20261215);
    const auto pick = [&](auto const& choices) {
        return choices[std::uniform_int_distribution<std::size_t>(0,
                                                                  std::size(choices) - 1)(random)];
    };
    // Fitted into 240 × 160, each of these is an even number of pixels wide and tall.
    const double shapes[][2] = {{1, 1}, {3, 2}, {2, 1}, {3, 1}, {1, 2}, {5, 4}};
    const double weights[] = {2, 4, 6, 8, 10, 14};
    const Color strokes[] = {red, Color(0.2, 0.5, 1, 1), translucentBlue};
    const Color fills[] = {Color::clear(), Color::clear(), Color(0, 0, 0, 0.1), translucentBlue,
                           Color(0, 1, 0, 1)};
    const GridType grids[] = {GridType::none(), GridType::none(), GridType::pixels(10),
                              GridType::pixels(20)};
    const pictor::Size size(240, 160, 0.0);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<AspectRatio> ratios;
        const int count = std::uniform_int_distribution(2, 14)(random);
        for (int i = 0; i < count; ++i) {
            const auto& shape = pick(shapes);
            const GridType grid = pick(grids);
            AspectRatio r(shape[0], shape[1], pick(strokes), pick(fills), pick(weights), grid, grid,
                          std::nullopt);
            r.clearParent = std::bernoulli_distribution(0.5)(random);
            ratios.push_back(std::move(r));
        }
        const OverlayGen overlay(size, Color(1, 1, 0, 0.5), ratios);
        const AnyDrawable body = overlay.body();
        const AnyDrawable everything = withoutPlan(body);
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(scale);
            const int w = 240 * scale, h = 160 * scale;
            EXPECT_EQ(difference(paint(body, size, w, h), paint(everything, size, w, h)), "");
            EXPECT_EQ(
                difference(paintFitted(body, size, w, h), paintFitted(everything, size, w, h)), "");
        }
    }
}

} // namespace
