#include "HangTimeout.h"
#include "LogCapture.h"

#include <app/AlphaGrid.h>
#include <app/OverlayCanvas.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using overlay::AspectRatio;
using overlay::GridType;
using overlay::OverlayGen;
using vistrels::OverlayCanvas;

namespace {

TEST(OverlayCanvasTest, FitsTheOverlayScaledAndCentred) {
    const struct {
        pictor::Size size;
        QSizeF canvas;
        QRectF expected;
    } cases[] = {
        {{3000, 2000, 0}, {600, 600}, {0, 100, 600, 400}},  // wide overlay, tall canvas
        {{2000, 3000, 50}, {600, 300}, {200, 0, 200, 300}}, // tall overlay, wide canvas
        {{300, 200, 0}, {600, 400}, {0, 0, 600, 400}},      // same ratio fills it
        {{100, 100, 0}, {250, 250}, {0, 0, 250, 250}},      // tie
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverlayCanvas::fittedRect(c.size, c.canvas), c.expected)
            << c.canvas.width() << "x" << c.canvas.height();
}

// A grey level of the light checkerboard at a canvas pixel, whose squares are laid from the
// canvas's corner: 0.9 where the square's column and row have the same parity, else white.
int checkerGrey(int x, int y, int first, int second) {
    return ((x / 5) + (y / 5)) % 2 == 0 ? first : second;
}

class CanvasPixels : public ::testing::Test {
protected:
    static void prepare(OverlayCanvas& canvas, QSize size,
                        const QColor& window = QColor(236, 236, 236)) {
        canvas.setContentsMargins(0, 0, 0, 0);
        QPalette palette = canvas.palette();
        palette.setColor(QPalette::Window, window);
        canvas.setPalette(palette);
        canvas.resize(size);
    }
    QImage grab(OverlayGen& overlay, QSize size, const QColor& window = QColor(236, 236, 236)) {
        OverlayCanvas canvas(overlay);
        prepare(canvas, size, window);
        return canvas.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(CanvasPixels, CheckerboardOnlyInsideTheFittedRectAndTheFrameAtItsScaledPlace) {
    AspectRatio frame(1, 1, pictor::Color(1, 0, 0, 1), pictor::Color::clear(), 10, GridType::none(),
                      GridType::none(), std::nullopt);
    OverlayGen overlay(3000, 2000, 0, pictor::Color::clear(), {frame});
    const QImage image = grab(overlay, {600, 600});
    const QColor window(236, 236, 236);

    // Outside the fitted rectangle (0, 100, 600, 400): the window's background.
    for (const QPoint p : {QPoint(300, 50), QPoint(5, 95), QPoint(300, 505), QPoint(590, 590)})
        EXPECT_EQ(image.pixelColor(p), window) << p.x() << "," << p.y();

    // Inside, outside the frame: light checkerboard squares of 5 points.
    for (const QPoint p : {QPoint(52, 152), QPoint(57, 152), QPoint(52, 157), QPoint(57, 157),
                           QPoint(552, 452), QPoint(3, 103)}) {
        const int grey = checkerGrey(p.x(), p.y(), 230, 255);
        const QColor pixel = image.pixelColor(p);
        EXPECT_NEAR(pixel.red(), grey, 1) << p.x() << "," << p.y();
        EXPECT_EQ(pixel.red(), pixel.green());
        EXPECT_EQ(pixel.red(), pixel.blue());
    }

    // The 1:1 frame is fitted to 2000 × 2000, inset by its weight: (505, 5)–(2495, 1995), and
    // 0.2 of that on the canvas, 100 down: x 101–499, y 101–499, its line 2 points wide.
    for (const QPoint p :
         {QPoint(101, 300), QPoint(499, 300), QPoint(300, 101), QPoint(300, 499)}) {
        const QColor pixel = image.pixelColor(p);
        EXPECT_GT(pixel.red(), 200) << p.x() << "," << p.y();
        EXPECT_LT(pixel.green(), 60) << p.x() << "," << p.y();
    }
    // Inside the frame, cleared and unfilled: checkerboard again.
    const QColor inside = image.pixelColor(302, 302);
    EXPECT_EQ(inside.red(), inside.green());
}

TEST_F(CanvasPixels, AnErasedFrameShowsTheCheckerboard) {
    AspectRatio parent(1, 1, pictor::Color::clear(), pictor::Color(1, 0, 0, 1), 0, GridType::none(),
                       GridType::none(), std::nullopt);
    parent.clearParent = false;
    AspectRatio hole(1, 2, pictor::Color::clear(), pictor::Color::clear(), 0, GridType::none(),
                     GridType::none(), std::nullopt);
    parent.children = std::vector{hole};
    OverlayGen overlay(100, 100, 0, pictor::Color(0, 0, 1, 1), {parent});
    const QImage image = grab(overlay, {200, 200});

    // The parent's red fill covers the blue background; the nested frame (x 50–150) erases it.
    const QColor filled = image.pixelColor(20, 100);
    EXPECT_EQ(filled, QColor(255, 0, 0));
    for (const QPoint p : {QPoint(100, 100), QPoint(62, 12), QPoint(137, 187)}) {
        const QColor pixel = image.pixelColor(p);
        EXPECT_NEAR(pixel.red(), checkerGrey(p.x(), p.y(), 230, 255), 1) << p.x() << "," << p.y();
        EXPECT_EQ(pixel.red(), pixel.blue()) << p.x() << "," << p.y();
    }
}

TEST_F(CanvasPixels, ManyFrameLinesAreDrawnOffTheMainThread) {
    const AspectRatio frame(1, 1, pictor::Color(1, 0, 0, 1), pictor::Color::clear(), 10,
                            GridType::pixels(100), GridType::none(), std::nullopt);
    OverlayGen one(3000, 2000, 0, pictor::Color::clear(), {frame});
    OverlayGen many(3000, 2000, 0, pictor::Color::clear(), std::vector(500, frame));
    OverlayCanvas canvas(many);
    prepare(canvas, {600, 600});
    QSignalSpy rendered(&canvas, &OverlayCanvas::overlayRendered);

    // The paint event only starts the drawing: the frame is not there yet.
    const QImage first = canvas.grab().toImage();
    EXPECT_TRUE(canvas.isRendering());
    EXPECT_LT(first.pixelColor(101, 300).red(), 255);
    ASSERT_TRUE(rendered.wait(testsupport::hangTimeoutMs));
    EXPECT_FALSE(canvas.isRendering());
    // Then it shows what the same frame line alone shows: the copies beneath it are covered.
    const QImage drawn = canvas.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(drawn, grab(one, {600, 600}));
}

// An overlay whose drawing fails part way.
class FailingOverlay : public OverlayGen {
public:
    using OverlayGen::OverlayGen;
    pictor::AnyDrawable body() const override { throw std::runtime_error("no body"); }
};

TEST_F(CanvasPixels, AFailedDrawingIsLoggedAndTheCheckerboardStays) {
    FailingOverlay overlay(100, 100, 0, pictor::Color::clear(), {});
    testsupport::LogCapture log;
    const QImage image = grab(overlay, {100, 100});
    EXPECT_TRUE(log.contains("Could not draw the whole overlay: no body"));
    EXPECT_NEAR(image.pixelColor(2, 2).red(), 230, 1);
    EXPECT_NEAR(image.pixelColor(7, 2).red(), 255, 1);
}

TEST_F(CanvasPixels, DarkAppearanceUsesTheDarkSquares) {
    OverlayGen overlay(100, 100, 0, pictor::Color::clear(), {});
    const QImage image = grab(overlay, {100, 100}, QColor(40, 40, 40));
    EXPECT_NEAR(image.pixelColor(2, 2).red(), 51, 1); // grey 0.2
    EXPECT_NEAR(image.pixelColor(7, 2).red(), 77, 1); // grey 0.3
    EXPECT_NEAR(image.pixelColor(7, 7).red(), 51, 1);
}

} // namespace
