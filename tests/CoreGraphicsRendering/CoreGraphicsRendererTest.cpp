/*
 * Checks CoreGraphicsRenderer: how it sizes a picture from a sketch or from whole pixels and
 * reports bad sizes as RenderError, how shapes added are painted, normally or in their debugging
 * form, into its context, and how it encodes and writes the result. Pixels are read back through
 * Qt and, for PNG bytes, through Python with Pillow. Later tests check that painting in bands of
 * rows gives the same PNG bytes as painting the whole bitmap, that sides too large for any bitmap
 * still render, and that painting runs on a thread of the pool or on the caller's own thread.
 */
#include "HangTimeout.h"
#include "Python.h"

#include <CoreGraphicsRendering/CGDrawable.h>
#include <CoreGraphicsRendering/CoreGraphicsRenderer.h>
#include <Pictor2/EmptyDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/Sketch.h>
#include <Pictor2/StyledShape.h>
#include <platform/CoreGraphics/CGPattern.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

using namespace pictor;
using cgr::CoreGraphicsRenderer;
using RenderError = CoreGraphicsRenderer::RenderError;
using FileType = CoreGraphicsRenderer::FileType;

namespace {

// A sketch with a fixed size and body, so the renderer's sizing can be fed any width and height.
struct TestSketch : Sketch {
    Size size_;
    AnyDrawable body_;
    TestSketch(Size size, AnyDrawable body) : size_(size), body_(std::move(body)) {}
    Size size() const override { return size_; }
    void setSize(const Size& size) override { size_ = size; }
    AnyDrawable body() const override { return body_; }
};

// Paints red with its normal form and blue with its debugging form.
struct Marker final : DrawableBase<Marker>, cgr::CGDrawable {
    using DrawableBase<Marker>::draw;
    // The normal form: opaque red over the unit square at the origin, whichever pixel that maps
    // to.
    void draw(platform::CGContext& c) const override {
        c.setRGBFillColor(1, 0, 0, 1);
        c.fillRect({0, 0, 1, 1});
    }
    // The debugging form, told apart from draw only by its blue.
    void debugDraw(platform::CGContext& c) const override {
        c.setRGBFillColor(0, 0, 1, 1);
        c.fillRect({0, 0, 1, 1});
    }
};

// Runs f and returns the RenderError it throws; other exceptions pass through. If nothing is
// thrown the test fails and failedToMakeImage is returned so the comparison that follows still has
// a value.
RenderError errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RenderError& e) {
        return e;
    }
    ADD_FAILURE() << "no RenderError";
    return RenderError::failedToMakeImage();
}

// An overlay-like scene: a clear background and a frame stroked 10 wide, its outer edge on
// the picture's top and bottom.
GroupDrawable frameScene(double w, double h) {
    // The frame is a square of side h − 10 with a 10-wide stroke centred on its edge, so its outer
    // edge lies h / 2 from the centre: for 300 × 200 the edges run 55..245 by 5..195 and the
    // stroke covers x 50..60 and 240..250, y 0..10 and 190..200.
    const double side = h;
    return GroupDrawable(
        {Rectangle(Size(w, h, 0), Angle::degrees(0)).fillColor(Color::clear()).strokeWidth(0),
         Rectangle(Vector(w / 2, h / 2, 1), side - 10, side - 10, Angle::degrees(0))
             .fillColor(Color::clear())
             .strokeColor(Color(1, 0, 0, 1))
             .strokeWidth(10)});
}

// Whatever its function paints into a CoreGraphics context.
struct Painting final : DrawableBase<Painting>, cgr::CGDrawable {
    using DrawableBase<Painting>::draw;
    // Called with the renderer's context each time the shape is painted.
    std::function<void(platform::CGContext&)> paint;
    explicit Painting(std::function<void(platform::CGContext&)> f) : paint(std::move(f)) {}
    void draw(platform::CGContext& c) const override { paint(c); }
};

// Goes through the library's Line drawing, which clips to the device, rather than the context's
// own path calls.
void strokeLine(platform::CGContext& c, double x0, double y0, double x1, double y1) {
    cgr::draw(Line(x0, y0, x1, y1), c);
}

// The PNG of a picture painted by `paint`: in bands of `bandRows` rows, or, with no band
// height, through the whole bitmap.
QByteArray pngOf(int w, int h, const std::function<void(platform::CGContext&)>& paint,
                 std::optional<int> bandRows) {
    // A fresh renderer with one shape, so two calls with the same paint differ only in how the
    // bitmap is made.
    CoreGraphicsRenderer r(w, h);
    r.addShape(Painting(paint));
    // Only one of these runs: a band height, or asking for the context, which makes the whole
    // bitmap before render.
    if (bandRows)
        r.setBandRows(*bandRows);
    else
        (void)r.context();
    return r.render(FileType::png);
}

} // namespace

TEST(CoreGraphicsRenderer, TakesWholePixelsFromTheSketchSize) {
    // 1000.7 × 500.2 truncates to 1000 × 500, and the context's bitmap has exactly that size.
    const CoreGraphicsRenderer r(TestSketch(Size(1000.7, 500.2, 0), EmptyDrawable()));
    EXPECT_EQ(r.width(), 1000);
    EXPECT_EQ(r.height(), 500);
    EXPECT_EQ(r.context().bitmap()->size(), QSize(1000, 500));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each error says which side is out of what range.
    const QString range = QStringLiteral("Each side must be from 1 to 2147483647 pixels.");
    // Sides truncate toward zero, so 0.5 and −0.5 become 0 while −10 stays −10; a side below 1
    // gives dimensionIsZero with the truncated sizes. NaN, infinity and 1e30 are reported as no
    // number of pixels, and 3e9 by its size as above 2147483647, all as failedToMakeImage.
    const struct {
        double w, h;
        RenderError error;
        QString reason;
    } cases[] = {
        {0.5, 100, RenderError::dimensionIsZero(0, 100),
         "The picture would be 0 × 100 pixels: its width is below 1 pixel. " + range},
        {-10, 10, RenderError::dimensionIsZero(-10, 10),
         "The picture would be -10 × 10 pixels: its width is below 1 pixel. " + range},
        {-0.5, 0, RenderError::dimensionIsZero(0, 0),
         "The picture would be 0 × 0 pixels: its width is below 1 pixel and its height is "
         "below 1 pixel. " +
             range},
        {nan, 10, RenderError::failedToMakeImage(),
         "The width, nan, is not a number of pixels a picture can have. " + range},
        {10, inf, RenderError::failedToMakeImage(),
         "The height, inf, is not a number of pixels a picture can have. " + range},
        {1e30, 10, RenderError::failedToMakeImage(),
         "The width, 1e+30, is not a number of pixels a picture can have. " + range},
        {3e9, 10, RenderError::failedToMakeImage(),
         "The picture would be 3000000000 × 10 pixels: its width is above 2147483647 pixels. " +
             range},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h);
        const RenderError error =
            errorOf([&] { CoreGraphicsRenderer(TestSketch(Size(c.w, c.h, 0), EmptyDrawable())); });
        EXPECT_TRUE(error == c.error);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("The picture could not be made."));
        EXPECT_EQ(error.failureReason(), c.reason);
        // what() starts with the description and the reason, each followed by a newline; anything
        // after them is not checked.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith("The picture could not be made.\n" + c.reason + '\n'));
    }
    // The int constructor reports a zero side the same way.
    EXPECT_TRUE(errorOf([] { CoreGraphicsRenderer(0, 5); }) == RenderError::dimensionIsZero(0, 5));
}

TEST(CoreGraphicsRenderer, DebugPaintsTheDebuggingFormOfTheShapesAdded) {
    CoreGraphicsRenderer r(4, 4);
    r.addShape(Marker());
    // Adding a shape paints it at once; the renderer's own context is flipped, so the unit square
    // lands in the top-left pixel.
    EXPECT_EQ(r.context().bitmap()->pixel(0, 0), 0xffff0000);
    r.setDebug(true);
    // With debug on, a shape added afterwards paints its blue debugging form over the red.
    r.addShape(Marker());
    EXPECT_EQ(r.context().bitmap()->pixel(0, 0), 0xff0000ff);
    // A group hands its elements to their normal form even then.
    r.addShapes(GroupDrawable({Marker()}));
    EXPECT_EQ(r.context().bitmap()->pixel(0, 0), 0xffff0000);

    // For the library's own drawables debug changes nothing.
    CoreGraphicsRenderer normal(300, 200), debug(300, 200, nullptr, true);
    normal.addShape(frameScene(300, 200));
    debug.addShape(frameScene(300, 200));
    // The two frame scenes must match pixel for pixel.
    EXPECT_EQ(*normal.context().bitmap(), *debug.context().bitmap());
}

TEST(CoreGraphicsRenderer, AGivenContextIsUsedAsItComes) {
    std::shared_ptr<platform::CGContext> context = platform::CGContext::makeBitmap(4, 4);
    // A context passed in gets no flip, so the unit square lands in the bottom row of the 4 × 4
    // bitmap.
    CoreGraphicsRenderer r(4, 4, context);
    r.addShape(Marker());
    EXPECT_EQ(&r.context(), context.get());
    EXPECT_EQ(context->bitmap()->pixel(0, 3), 0xffff0000); // not flipped: bottom-left
}

TEST(CoreGraphicsRenderer, PillowReadsTheRenderedPNG) {
    // A renderer with nothing drawn encodes a fully transparent RGBA PNG.
    const QByteArray fresh = CoreGraphicsRenderer(7, 3).render(FileType::png);
    const auto read =
        testsupport::runPython("import sys, io\nfrom PIL import Image\n"
                               "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\n"
                               "print(im.format, im.mode, im.size, im.getextrema())\n",
                               fresh);
    EXPECT_EQ(read.out.trimmed(), "PNG RGBA (7, 3) ((0, 0), (0, 0), (0, 0), (0, 0))")
        << read.err.constData();

    // Expected pixels follow from frameScene: red on columns 50..59 and 240..249 and rows 0..9 and
    // 190..199, clear inside and outside.
    const CoreGraphicsRenderer frame(TestSketch(Size(300, 200, 0), frameScene(300, 200)));
    const auto pixels = testsupport::runPython(
        "import sys, io\nfrom PIL import Image\n"
        "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\n"
        "for p in [(49, 100), (50, 100), (59, 100), (60, 100), (150, 0), (150, 9), (150, 10),"
        " (150, 199), (250, 100), (249, 100), (240, 100)]:\n"
        "    print(p, im.getpixel(p))\n",
        frame.render(FileType::png));
    EXPECT_EQ(pixels.out, "(49, 100) (0, 0, 0, 0)\n"
                          "(50, 100) (255, 0, 0, 255)\n"
                          "(59, 100) (255, 0, 0, 255)\n"
                          "(60, 100) (0, 0, 0, 0)\n"
                          "(150, 0) (255, 0, 0, 255)\n"
                          "(150, 9) (255, 0, 0, 255)\n"
                          "(150, 10) (0, 0, 0, 0)\n"
                          "(150, 199) (255, 0, 0, 255)\n"
                          "(250, 100) (0, 0, 0, 0)\n"
                          "(249, 100) (255, 0, 0, 255)\n"
                          "(240, 100) (255, 0, 0, 255)\n")
        << pixels.err.constData();
}

TEST(CoreGraphicsRenderer, RenderLeavesTheContextPaintable) {
    CoreGraphicsRenderer r(2, 1);
    // Rendering must not use up the context: a shape added after the first render appears in the
    // second.
    const QByteArray before = r.render(FileType::png);
    r.addShape(Marker());
    const QByteArray after = r.render(FileType::png);
    EXPECT_NE(before, after);
    EXPECT_EQ(QImage::fromData(after).pixel(0, 0), 0xffff0000);
    // BMP encodes, while GIF fails with failedToRenderPNGRepresentation, whose reason carries the
    // size and the type.
    EXPECT_FALSE(r.render(FileType::bmp).isEmpty());
    const RenderError gif = errorOf([&] { r.render(FileType::gif); });
    EXPECT_TRUE(gif == RenderError::failedToRenderPNGRepresentation());
    EXPECT_EQ(gif.localizedDescription(), QStringLiteral("The picture could not be encoded."));
    EXPECT_EQ(gif.failureReason(),
              QStringLiteral("The picture of 2 × 1 pixels could not be encoded as GIF."));
}

TEST(CoreGraphicsRenderer, WritesNamedFilesIntoTheirTypesFolder) {
    const QString f = testsupport::temporaryDirectory();
    const CoreGraphicsRenderer r(3, 2);
    // With subDir the file goes into a folder named after the type with a capital first letter;
    // the extension is appended unless the name already ends in it, compared case-sensitively, so
    // "a.PNG" becomes "a.PNG.png".
    const struct {
        QString name;
        bool subDir;
        FileType type;
        QString written;
    } cases[] = {
        {"a", true, FileType::png, "Png/a.png"},
        {"a.png", true, FileType::png, "Png/a.png"},
        {"a.PNG", true, FileType::png, "Png/a.PNG.png"},
        {"a", false, FileType::png, "a.png"},
        {"x", true, FileType::jpeg, "Jpeg/x.jpeg"},
        {"t", true, FileType::tiff, "Tiff/t.tiff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CoreGraphicsRenderer::filePath(c.type, c.name, f, c.subDir), f + "/" + c.written);
        // PNG goes through writePNG and other types through writeImage, both taking the same name,
        // folder and subDir.
        if (c.type == FileType::png)
            r.writePNG(c.name, f, c.subDir);
        else
            r.writeImage(c.type, c.name, f, c.subDir);
        EXPECT_TRUE(QFileInfo(f + "/" + c.written).size() > 0) << c.written.toStdString();
    }
    // JPEG 2000 is only checked for its path, not written.
    EXPECT_EQ(CoreGraphicsRenderer::filePath(FileType::jpeg2000, "a", f, true),
              f + "/Jpeg2000/a.jpeg2000");
    EXPECT_FALSE(QFileInfo::exists(f + "/Png/a.PNG"));

    // The folder is made before encoding, so it stays when encoding fails.
    EXPECT_TRUE(errorOf([&] { r.writeImage(FileType::gif, "g", f, true); }) ==
                RenderError::failedToRenderPNGRepresentation());
    EXPECT_TRUE(QFileInfo(f + "/Gif").isDir());
    EXPECT_FALSE(QFileInfo::exists(f + "/Gif/g.gif"));
}

TEST(CoreGraphicsRenderer, WriteFailuresKeepTheOldFile) {
    const QString f = testsupport::temporaryDirectory();
    // A plain file holding "old", which later writes try to use as a folder or to replace.
    QFile blocker(f + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("old");
    blocker.close();
    const CoreGraphicsRenderer r(3, 2);
    // A folder in the path that is a file fails with platform::Error.
    EXPECT_THROW(r.writePNG(f + "/file/inside.png"), platform::Error); // folder is a file
    // Failing to encode GIF must leave the existing file untouched, as read back below.
    EXPECT_THROW(r.writeImage(FileType::gif, f + "/file"), RenderError);
    QFile again(f + "/file");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "old");
    // A successful write replaces the file; QImage reads it by content, without an extension.
    r.writePNG(f + "/file");
    EXPECT_EQ(QImage(f + "/file").size(), QSize(3, 2));
}

TEST(FileExtension, NamesEachType) {
    const std::pair<FileType, const char*> cases[] = {
        {FileType::tiff, "tiff"}, {FileType::bmp, "bmp"}, {FileType::gif, "gif"},
        {FileType::jpeg, "jpeg"}, {FileType::png, "png"}, {FileType::jpeg2000, "jpeg2000"}};
    // Each type's extension is its lower-case name, the one filePath appends.
    for (const auto& [type, extension] : cases)
        EXPECT_EQ(cgr::fileExtension(type), extension);
}

TEST(CoreGraphicsRenderer, PNGsPaintedInBandsAreTheBytesOfTheWholeBitmap) {
    using platform::CGContext;
    using platform::CGRect;
    // Lines on and beside the edges of bands 1, 2, 7, 8 and 64 rows high, thin, wide and
    // antialiased, some translucent, crossed by lines that run through every band.
    const auto lines = [](CGContext& c) {
        c.setRGBStrokeColor(1, 0, 0, 1);
        // Rows 1, 7, 8, 16 and 64 fall on band edges for some heights, fractional rows antialias
        // across two rows, and lines from 60 down are 2.5 wide.
        for (double y : {1.0, 7.0, 8.0, 14.5, 16.0, 24.25, 63.5, 64.0, 64.5, 96.75, 127.0}) {
            c.setLineWidth(y < 60 ? 1.0 : 2.5);
            strokeLine(c, 0, y, 61, y);
        }
        c.setRGBStrokeColor(0, 0.5, 1, 0.6);
        // Vertical lines from −20 to 200 run past both ends and so through every band; width x / 8
        // gives 0.4375, about 1.28 and 5.
        for (double x : {3.5, 10.25, 40.0}) {
            c.setLineWidth(x / 8);
            strokeLine(c, x, -20, x, 200);
        }
    };
    // Filled and stroked rectangles whose edges fall between pixels.
    const auto rectangles = [](CGContext& c) {
        c.setRGBFillColor(0, 0, 0, 0.3);
        c.setRGBStrokeColor(0.2, 0.9, 0.1, 0.6);
        c.setLineWidth(3);
        for (const CGRect& r : {CGRect{1.5, 6.5, 30.25, 57.75}, CGRect{20.1, 60.9, 35.5, 70.3}}) {
            c.fillRect(r);
            c.strokeRect(r);
        }
    };
    // A frame line that erases what lies beneath it, as the overlay paints it.
    const auto erase = [](CGContext& c) {
        c.setRGBFillColor(0.1, 0.1, 0.8, 0.9);
        c.fillRect({0, 0, 61, 133});
        // Clearing makes pixels fully transparent again, which blending over them could not,
        // before the frame is stroked on top.
        c.clearRect({5.5, 7.5, 40, 100.25});
        c.setRGBStrokeColor(1, 1, 0, 1);
        c.setLineWidth(1.5);
        c.strokeRect({5.5, 7.5, 40, 100.25});
    };
    // Painting in a transparency layer, composited over what lies beneath.
    const auto layer = [](CGContext& c) {
        c.setRGBFillColor(1, 0, 0, 0.5);
        c.fillRect({0, 30, 61, 80});
        // The layer's painting, including the clear inside it, is composited as one over the red
        // beneath.
        c.beginTransparencyLayer();
        c.setRGBFillColor(0, 1, 0, 0.7);
        c.fillRect({10.5, 0.5, 30, 120});
        c.clearRect({15, 60.5, 10, 10});
        c.endTransparencyLayer();
    };
    // A pattern anchored to the picture, not to the band.
    const auto pattern = [](CGContext& c) {
        c.setFillColorSpace(platform::CGColorSpace::pattern());
        // The cell is 5 × 3, and bands of 1, 2, 7, 8 and 64 rows are no multiple of 3, so each
        // band must start the cell at the picture's phase.
        c.setFillPattern(std::make_shared<platform::CGPattern>(
                             CGRect{0, 0, 5, 3}, platform::CGAffineTransform::identity(), 5, 3,
                             platform::CGPattern::Tiling::constantSpacing, true,
                             [](CGContext& cell) {
                                 cell.setRGBFillColor(0.9, 0.4, 0, 1);
                                 cell.fillRect({0.5, 0.5, 2, 1.5});
                             }),
                         {0.8});
        c.fillRect({2.5, 3.5, 50, 120});
    };
    // A grid of lines every 3.3 units, as dense grids paint.
    const auto grid = [](CGContext& c) {
        c.setRGBStrokeColor(1, 1, 1, 0.8);
        c.setLineWidth(0.7);
        // Steps of 3.3 put each line at a different fraction of a pixel, so the grid crosses band
        // edges at many offsets.
        for (double o = 0.35; o < 133; o += 3.3)
            strokeLine(c, 0, o, 61, o);
        for (double o = 0.35; o < 61; o += 3.3)
            strokeLine(c, o, 0, o, 133);
    };
    const std::pair<const char*, std::function<void(CGContext&)>> scenes[] = {
        {"lines", lines}, {"rectangles", rectangles}, {"erase", erase},
        {"layer", layer}, {"pattern", pattern},       {"grid", grid},
    };
    // The empty picture's bytes, to catch a scene that paints nothing and so would match
    // trivially.
    const QByteArray empty = pngOf(
        61, 133, [](CGContext&) {}, std::nullopt);
    for (const auto& [name, paint] : scenes) {
        SCOPED_TRACE(name);
        const QByteArray whole = pngOf(61, 133, paint, std::nullopt);
        ASSERT_NE(whole, empty);
        // 1000 rows exceeds the 133-row picture and so is a single band; every band height must
        // give the bytes of the whole bitmap.
        for (int rows : {1, 2, 7, 8, 64, 1000})
            EXPECT_TRUE(pngOf(61, 133, paint, rows) == whole) << rows << " rows a band";
    }
}

TEST(CoreGraphicsRenderer, PNGSidesGoBeyondTheBitmapsToPNGsOwnLimit) {
    // A line near the far end of each picture, which no bitmap of that side can hold.
    const auto pixelsNearTheEnd = [](int w, int h, Line line, QString points) {
        CoreGraphicsRenderer r(w, h);
        r.addShape(StyledShape(line).strokeColor(Color(1, 0, 0, 1)).strokeWidth(1));
        // No bitmap of that side can be made, so asking for the context fails, yet render still
        // produces a PNG.
        EXPECT_TRUE(errorOf([&] { (void)r.context(); }) == RenderError::failedToMakeImage());
        // Pillow's pixel limit is lifted before opening; the size and three pixels across the line
        // are printed.
        return testsupport::runPython("import sys, io\nfrom PIL import Image\n"
                                      "Image.MAX_IMAGE_PIXELS = None\n"
                                      "im = Image.open(io.BytesIO(sys.stdin.buffer.read()))\n"
                                      "print(im.size, [im.getpixel(p) for p in " +
                                          points + "])\n",
                                      r.render(FileType::png));
    };
    // The 1-wide line at 39990.5 covers only row 39990, so the rows either side stay clear.
    const auto tall = pixelsNearTheEnd(3, 40000, Line(0, 39990.5, 3, 39990.5),
                                       "[(1, 39989), (1, 39990), (1, 39991)]");
    EXPECT_EQ(tall.out.trimmed(), "(3, 40000) [(0, 0, 0, 0), (255, 0, 0, 255), (0, 0, 0, 0)]")
        << tall.err.constData();
    const auto wide = pixelsNearTheEnd(40000, 3, Line(39990.5, 0, 39990.5, 3),
                                       "[(39989, 1), (39990, 1), (39991, 1)]");
    EXPECT_EQ(wide.out.trimmed(), "(40000, 3) [(0, 0, 0, 0), (255, 0, 0, 255), (0, 0, 0, 0)]")
        << wide.err.constData();
}

TEST(CoreGraphicsRenderer, PaintsOnAThreadOfThePoolOrWhereItIsWhenNoneIsFree) {
    const auto scene = [](platform::CGContext& c) {
        c.setRGBFillColor(0, 0.5, 1, 0.5);
        c.fillRect({1.5, 2.5, 40, 150});
        c.setRGBStrokeColor(1, 0, 0, 1);
        c.setLineWidth(3);
        c.strokeRect({5.25, 5.75, 30, 100});
    };
    // The reference is painted through the whole bitmap; banded renders on either thread must
    // match it byte for byte.
    const QByteArray expected = pngOf(61, 400, scene, std::nullopt);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started, finish;
    // Also when an assertion ends the test early, the busy task is let go and the shared pool is
    // left as it was.
    const auto restore = qScopeGuard([&] {
        finish.release();
        pool->waitForDone(testsupport::hangTimeoutMs);
        pool->setMaxThreadCount(threads);
    });
    // With one thread, a single blocking task leaves the pool with no free thread.
    pool->setMaxThreadCount(1);

    // The pool's one thread is busy: the caller paints.
    pool->start([&] {
        // Signals that the task holds the thread, then blocks until finish is released.
        started.release();
        finish.acquire();
    });
    // Waiting for the signal ensures the pool is busy before painting; the timeout keeps a stuck
    // pool from hanging the test.
    ASSERT_TRUE(started.tryAcquire(1, testsupport::hangTimeoutMs));
    // Painting in bands of 7 while the pool is full must still finish and match.
    EXPECT_TRUE(pngOf(61, 400, scene, 7) == expected);
    finish.release();
    ASSERT_TRUE(pool->waitForDone(testsupport::hangTimeoutMs));

    // Called on the pool's thread, the renderer paints there.
    QByteArray fromPool;
    // This render runs on the pool's only thread and must still finish within the timeout.
    pool->start([&] { fromPool = pngOf(61, 400, scene, 7); });
    ASSERT_TRUE(pool->waitForDone(testsupport::hangTimeoutMs));
    EXPECT_TRUE(fromPool == expected);

    // A failure while painting reaches the caller.
    CoreGraphicsRenderer failing(61, 400);
    failing.addShape(Painting([](platform::CGContext&) { throw std::runtime_error("no paint"); }));
    // The exception thrown while painting reaches render's caller with its type intact.
    EXPECT_THROW((void)failing.render(FileType::png), std::runtime_error);
}
