/*
 * Paints pictor drawables into a CoreGraphics context and encodes the result as PNG or another
 * bitmap type. The constructors check the sides; with a context handed in, each added shape is
 * drawn at once, otherwise the shapes are kept in added_ with their debug flag. context() makes
 * the bitmap, paints what was kept on a pool thread and clears the list. A PNG asked for before
 * that is painted band by band into one reused buffer and streamed to the encoder, so no full
 * bitmap is made. The write functions build a path, create its folder and hand the bytes to an
 * atomic writer.
 */
#include "CoreGraphicsRenderer.h"

#include "CGDrawable.h"

#include <Pictor2/Sketch.h>
#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/Foundation/AtomicWriter.h>
#include <platform/Foundation/FileWrapper.h>

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace cgr {

namespace {

// Whole pixels toward zero; none for a value that is not finite or beyond the integers.
std::optional<std::int64_t> wholePixels(double side) {
    // 2^63 is one above the largest int64, so it is refused while -2^63 still converts: 1e19 and
    // NaN give none, and -3.7 gives -3.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(side) || side >= limit || side < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(side));
}

// "Each side must be from 1 to 2147483647 pixels.", the range of a picture's sides.
QString sideRange() {
    return QStringLiteral("Each side must be from 1 to %1 pixels.")
        .arg(platform::PNGWriter::maximumSide);
}

// "The picture would be 0 × 100 pixels: its width is below 1 pixel. Each side must be …"
QString sidesReason(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t most = platform::PNGWriter::maximumSide;
    // An empty text means the side is in range. With width 0 and height 100, only "its width is
    // below 1 pixel" goes into the list.
    auto problem = [&](std::int64_t side) {
        return side < 1      ? QStringLiteral("below 1 pixel")
               : side > most ? QStringLiteral("above %1 pixels").arg(most)
                             : QString();
    };
    QStringList sides;
    if (!problem(width).isEmpty())
        sides << QStringLiteral("its width is ") + problem(width);
    if (!problem(height).isEmpty())
        sides << QStringLiteral("its height is ") + problem(height);
    // When both sides are out of range, the two problems are joined with " and " into one
    // sentence.
    return QStringLiteral("The picture would be %1 × %2 pixels: %3. ")
               .arg(width)
               .arg(height)
               .arg(sides.join(QStringLiteral(" and "))) +
           sideRange();
}

std::int64_t sketchSide(double side, const QString& name) {
    // Only a side that cannot become an integer fails here; 0.5 truncates to 0, which the
    // delegated constructor then refuses as dimensionIsZero.
    const auto pixels = wholePixels(side);
    if (!pixels)
        throw CoreGraphicsRenderer::RenderError::failedToMakeImage(
            QStringLiteral("The %1, %2, is not a number of pixels a picture can have. ")
                .arg(name, QString::number(side)) +
            sideRange());
    return *pixels;
}

CoreGraphicsRenderer::RenderError noBitmap() {
    return CoreGraphicsRenderer::RenderError::failedToMakeImage(
        QStringLiteral("The context drawn into holds no bitmap."));
}

CoreGraphicsRenderer::RenderError notEncoded(std::int64_t width, std::int64_t height) {
    return CoreGraphicsRenderer::RenderError::failedToRenderPNGRepresentation(
        QStringLiteral("The picture of %1 × %2 pixels could not be encoded as PNG.")
            .arg(width)
            .arg(height));
}

// The text after the last dot of the last path component; none for a name that starts with
// its only dot.
QString pathExtension(const QString& path) {
    // Only the text after the last slash counts, so the dot in "a.b/c" gives no extension.
    const QString name = path.section('/', -1);
    const qsizetype dot = name.lastIndexOf('.');
    // dot > 0 makes ".png" have none, "x.png" give "png", and "x." give an empty extension.
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// Runs `work` on a thread of Qt's global pool and waits for it. Qt's raster engine (that of
// Qt 6.4, Debian 12's) hands every large fill to the threads of that pool and waits for them,
// unless it paints on one of them already: painting there, a picture of many shapes costs one
// hand-off instead of one per shape. When no thread of the pool is free, or this is one of
// them, `work` runs here.
template <class F> void onPaintingThread(F&& work) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // A pool thread already paints in place, so the work runs directly instead of being queued to
    // a sibling thread.
    if (!pool || pool->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    // An exception cannot leave a pool task for the caller, so it is caught there and rethrown
    // here after the wait.
    std::exception_ptr failure;
    // Capturing by reference holds because this frame does not return before done is acquired.
    const bool started = pool->tryStart([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The semaphore is released after the catch, so the waiting caller wakes whether or not
        // the work threw.
        done.release();
    });
    // tryStart refuses when no pool thread is free; the work then runs on the caller's thread.
    if (!started) {
        work();
        return;
    }
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

QString fileExtension(platform::NSBitmapImageRep::FileType type) {
    using FileType = platform::NSBitmapImageRep::FileType;
    switch (type) {
    case FileType::tiff:
        return QStringLiteral("tiff");
    case FileType::bmp:
        return QStringLiteral("bmp");
    case FileType::gif:
        return QStringLiteral("gif");
    case FileType::jpeg:
        return QStringLiteral("jpeg");
    case FileType::png:
        return QStringLiteral("png");
    case FileType::jpeg2000:
        return QStringLiteral("jpeg2000");
    }
    // Reached only for a value outside the enumerators listed above; qFatal ends the program.
    qFatal("Unknown file format: %d", static_cast<int>(type));
}

// Only the encoding kind says "encoded"; dimensionIsZero and failedToMakeImage both say "made".
std::optional<QString> CoreGraphicsRenderer::RenderError::errorDescription() const {
    if (kind_ == Kind::failedToRenderPNGRepresentation)
        return QStringLiteral("The picture could not be encoded.");
    return QStringLiteral("The picture could not be made.");
}

std::optional<QString> CoreGraphicsRenderer::RenderError::failureReason() const {
    // dimensionIsZero builds its text from the stored sides; the other kinds return the reason
    // given when they were made, which may be none.
    if (kind_ == Kind::dimensionIsZero)
        return sidesReason(width_, height_);
    return reason_;
}

CoreGraphicsRenderer::CoreGraphicsRenderer(std::int64_t width, std::int64_t height,
                                           std::shared_ptr<platform::CGContext> context, bool debug)
    : width_(width), height_(height), debug_(debug) {
    // The lower bound holds even with a context handed in, so a 0 × 10 renderer always throws.
    if (width < 1 || height < 1)
        throw RenderError::dimensionIsZero(width, height);
    // A context handed in skips the upper bound: its own size governs.
    if (context) {
        context_ = std::move(context);
        return;
    }
    constexpr std::int64_t most = platform::PNGWriter::maximumSide;
    if (width > most || height > most)
        throw RenderError::failedToMakeImage(sidesReason(width, height));
}

CoreGraphicsRenderer::CoreGraphicsRenderer(const pictor::Sketch& sketch,
                                           std::shared_ptr<platform::CGContext> context, bool debug)
    : CoreGraphicsRenderer(sketchSide(sketch.size().width, QStringLiteral("width")),
                           sketchSide(sketch.size().height, QStringLiteral("height")),
                           std::move(context), debug) {
    // The body is drawn or kept with debug false, so it paints its normal form whatever debug_
    // holds.
    pictor::AnyDrawable body = sketch.body();
    if (context_)
        drawCG(body.get(), *context_);
    else
        added_.push_back({std::move(body), false});
}

CoreGraphicsRenderer::~CoreGraphicsRenderer() = default;

platform::CGContext& CoreGraphicsRenderer::context() const {
    if (!context_) {
        // Made lazily inside a const method; context_ and added_ are mutable for this.
        std::shared_ptr<platform::CGContext> bitmap =
            platform::CGContext::makeBitmap(width_, height_);
        if (!bitmap)
            throw RenderError::failedToMakeImage(
                QStringLiteral("No bitmap of %1 × %2 pixels could be made: each side of a bitmap "
                               "must be from 1 to %3 pixels, and its %4 MB must fit in memory.")
                    .arg(width_)
                    .arg(height_)
                    .arg(platform::CGContext::maximumBitmapSide)
                    .arg(double(width_) * double(height_) * 4 / 1e6, 0, 'f', 0));
        // Maps user (x, y) to (x, height − y): with height 100, user y 10 lands at 90, giving the
        // top-left origin with y down.
        bitmap->concatCTM({1, 0, 0, -1, 0, static_cast<double>(height_)});
        // Painting runs before context_ is set, so a throw while painting leaves no context and
        // the kept shapes intact.
        onPaintingThread([&] { paintAdded(*bitmap); });
        context_ = std::move(bitmap);
        // The kept shapes are now in the bitmap; later addShape calls draw straight into it.
        added_.clear();
    }
    return *context_;
}

int CoreGraphicsRenderer::bandRows() const {
    if (bandRows_)
        return *bandRows_;
    // bandBytes is 4 MiB: width 1000 gives 4194304 / 4000 = 1048 rows; width 20000 gives 52, which
    // is raised to 64.
    const std::int64_t fitting = bandBytes / (std::max<std::int64_t>(width_, 1) * 4);
    return static_cast<int>(std::max<std::int64_t>(fitting, minimumBandRows));
}

void CoreGraphicsRenderer::paintAdded(platform::CGContext& context) const {
    // Each kept drawable is painted with the debug flag it was added under, not the current one.
    for (const Added& added : added_)
        drawCG(added.shape.get(), context, added.debug);
}

void CoreGraphicsRenderer::addShape(const pictor::Drawable& shape) {
    // Without a context, only drawables that have a CoreGraphics form are kept, so added_ never
    // holds one that would paint nothing.
    if (context_)
        drawCG(shape, *context_, debug_);
    else if (isCGDrawable(shape))
        added_.push_back({pictor::AnyDrawable::of(shape), debug_});
}

void CoreGraphicsRenderer::addShape(const pictor::AnyDrawable& shape) {
    if (context_)
        drawCG(shape.get(), *context_, debug_);
    else if (isCGDrawable(shape.get()))
        added_.push_back({shape, debug_});
}

void CoreGraphicsRenderer::addShapes(const std::vector<pictor::AnyDrawable>& shapes) {
    for (const pictor::AnyDrawable& shape : shapes)
        addShape(shape);
}

QByteArray CoreGraphicsRenderer::render(FileType type) const {
    // PNG goes through renderPNG, so a renderer without a bitmap streams bands instead of making
    // one.
    if (type == FileType::png) {
        QByteArray png;
        renderPNG([&](const QByteArray& bytes) { png.append(bytes); });
        return png;
    }
    // Other types need the whole bitmap; context() makes it, and from then on PNG also encodes
    // that bitmap.
    const QImage* image = context().bitmap();
    if (!image || image->isNull())
        throw noBitmap();
    std::optional<QByteArray> bytes = platform::NSBitmapImageRep::representation(*image, type);
    if (!bytes)
        throw RenderError::failedToRenderPNGRepresentation(
            QStringLiteral("The picture of %1 × %2 pixels could not be encoded as %3.")
                .arg(image->width())
                .arg(image->height())
                .arg(fileExtension(type).toUpper()));
    return std::move(*bytes);
}

void CoreGraphicsRenderer::renderPNG(const std::function<void(const QByteArray&)>& write,
                                     const QByteArray& chunksBeforeImageData) const {
    if (!context_) {
        // No bitmap yet, so the bands are painted from added_; context() is not called and makes
        // none.
        renderPNGInBands(write, chunksBeforeImageData);
        return;
    }
    // The bitmap's own pixels are encoded where they lie; nothing is copied.
    const QImage* image = context().bitmap();
    if (!image || image->isNull())
        throw noBitmap();
    if (!platform::encodePNG(*image, write, chunksBeforeImageData))
        throw notEncoded(image->width(), image->height());
}

void CoreGraphicsRenderer::renderPNGInBands(const std::function<void(const QByteArray&)>& write,
                                            const QByteArray& chunksBeforeImageData) const {
    // Capped at the height, so a picture 10 rows high allocates 10 rows even when bandRows() says
    // 1048.
    const std::int64_t rows = std::min<std::int64_t>(bandRows(), height_);
    const auto bytesPerLine = static_cast<std::size_t>(width_) * 4;
    // calloc returns zeroed memory, so the first band starts transparent without a memset.
    const std::unique_ptr<uchar, decltype(&std::free)> pixels(
        static_cast<uchar*>(std::calloc(static_cast<std::size_t>(rows), bytesPerLine)), &std::free);
    const auto noMemory = [&] {
        return RenderError::failedToMakeImage(
            QStringLiteral("There is not enough memory to draw a picture %1 pixels wide.")
                .arg(width_));
    };
    if (!pixels)
        throw noMemory();
    try {
        onPaintingThread([&] {
            platform::PNGWriter writer(width_, height_,
                                       platform::PNGWriter::Layout::argbPremultiplied,
                                       chunksBeforeImageData);
            for (std::int64_t top = 0; top < height_; top += rows) {
                const std::int64_t count = std::min(rows, height_ - top);
                // Later bands reuse the buffer and clear only the rows they will cover.
                if (top > 0)
                    std::memset(pixels.get(), 0, static_cast<std::size_t>(count) * bytesPerLine);
                {
                    // The band context lives only in this block, so it is gone before its rows are
                    // handed to the writer.
                    const std::unique_ptr<platform::CGContext> band =
                        platform::CGContext::makeBitmapBand(pixels.get(),
                                                            static_cast<qsizetype>(bytesPerLine),
                                                            width_, count, top, height_);
                    if (!band)
                        throw noMemory();
                    // The transform uses the whole height, not count, so shapes keep the full
                    // picture's coordinates; the band's top is passed to makeBitmapBand.
                    band->concatCTM({1, 0, 0, -1, 0, static_cast<double>(height_)});
                    paintAdded(*band);
                }
                // Rows reach the writer top to bottom, count at a time; takeBytes can be empty
                // while the compressor holds data back.
                if (!writer.addRows(pixels.get(), static_cast<qsizetype>(bytesPerLine), count))
                    throw notEncoded(width_, height_);
                if (const QByteArray bytes = writer.takeBytes(); !bytes.isEmpty())
                    write(bytes);
            }
            // finish yields the bytes still held back, or none when the encoding failed.
            const std::optional<QByteArray> rest = writer.finish();
            if (!rest)
                throw notEncoded(width_, height_);
            write(*rest);
        });
    } catch (const std::bad_alloc&) {
        throw noMemory();
    }
}

// For png, "chart", "out" and includeSubDir this gives "out/Png/chart.png"; the comparison is
// case-sensitive, so "chart.PNG" becomes "chart.PNG.png".
QString CoreGraphicsRenderer::filePath(FileType type, const QString& name, const QString& folder,
                                       bool includeSubDir) {
    const QString extension = fileExtension(type);
    QString path = folder;
    if (includeSubDir)
        path = QDir(path).filePath(extension.left(1).toUpper() + extension.mid(1));
    path = QDir(path).filePath(name);
    if (pathExtension(path) != extension)
        path += "." + extension;
    return path;
}

void CoreGraphicsRenderer::writePNG(const QString& path) const {
    writeImage(FileType::png, path);
}

void CoreGraphicsRenderer::writeImage(FileType type, const QString& path) const {
    // The folder is made before the picture is encoded, so it stays when encoding fails.
    platform::createDirectory(QFileInfo(path).absolutePath());
    // PNG bytes are streamed into the atomic writer piece by piece; other types are encoded whole
    // by render first.
    if (type == FileType::png)
        platform::writeAtomically(
            path,
            [this](const std::function<void(const QByteArray&)>& write) { renderPNG(write); });
    else
        platform::writeAtomically(path, render(type));
}

void CoreGraphicsRenderer::writePNG(const QString& name, const QString& folder,
                                    bool includeSubDir) const {
    writeImage(FileType::png, name, folder, includeSubDir);
}

void CoreGraphicsRenderer::writeImage(FileType type, const QString& name, const QString& folder,
                                      bool includeSubDir) const {
    writeImage(type, filePath(type, name, folder, includeSubDir));
}

} // namespace cgr
