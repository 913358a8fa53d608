#include "CoreGraphicsRenderer.h"

#include "CGDrawable.h"

#include <Pictor2/Sketch.h>
#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/Foundation/FileWrapper.h>

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace cgr {

namespace {

// Whole pixels toward zero; none for a value that is not finite or beyond the integers.
std::optional<std::int64_t> wholePixels(double side) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(side) || side >= limit || side < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(side));
}

std::int64_t sketchSide(double side) {
    const auto pixels = wholePixels(side);
    if (!pixels)
        throw CoreGraphicsRenderer::RenderError::failedToMakeImage();
    return *pixels;
}

// The text after the last dot of the last path component; none for a name that starts with
// its only dot.
QString pathExtension(const QString& path) {
    const QString name = path.section('/', -1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.mid(dot + 1) : QString();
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
    qFatal("Unknown file format: %d", static_cast<int>(type));
}

CoreGraphicsRenderer::CoreGraphicsRenderer(std::int64_t width, std::int64_t height,
                                           std::shared_ptr<platform::CGContext> context, bool debug)
    : width_(width), height_(height), debug_(debug) {
    if (width < 1 || height < 1)
        throw RenderError::dimensionIsZero(width, height);
    if (context) {
        context_ = std::move(context);
        return;
    }
    if (width > platform::PNGWriter::maximumSide || height > platform::PNGWriter::maximumSide)
        throw RenderError::failedToMakeImage();
}

CoreGraphicsRenderer::CoreGraphicsRenderer(const pictor::Sketch& sketch,
                                           std::shared_ptr<platform::CGContext> context, bool debug)
    : CoreGraphicsRenderer(sketchSide(sketch.size().width), sketchSide(sketch.size().height),
                           std::move(context), debug) {
    pictor::AnyDrawable body = sketch.body();
    if (context_)
        drawCG(body.get(), *context_);
    else
        added_.push_back({std::move(body), false});
}

CoreGraphicsRenderer::~CoreGraphicsRenderer() = default;

platform::CGContext& CoreGraphicsRenderer::context() const {
    if (!context_) {
        std::shared_ptr<platform::CGContext> bitmap =
            platform::CGContext::makeBitmap(width_, height_);
        if (!bitmap)
            throw RenderError::failedToMakeImage();
        bitmap->concatCTM({1, 0, 0, -1, 0, static_cast<double>(height_)});
        paintAdded(*bitmap);
        context_ = std::move(bitmap);
        added_.clear();
    }
    return *context_;
}

void CoreGraphicsRenderer::paintAdded(platform::CGContext& context) const {
    for (const Added& added : added_)
        drawCG(added.shape.get(), context, added.debug);
}

void CoreGraphicsRenderer::addShape(const pictor::Drawable& shape) {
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
    if (type == FileType::png) {
        QByteArray png;
        renderPNG([&](const QByteArray& bytes) { png.append(bytes); });
        return png;
    }
    const QImage* image = context().bitmap();
    if (!image || image->isNull())
        throw RenderError::failedToMakeImage();
    std::optional<QByteArray> bytes = platform::NSBitmapImageRep::representation(*image, type);
    if (!bytes)
        throw RenderError::failedToRenderPNGRepresentation();
    return std::move(*bytes);
}

void CoreGraphicsRenderer::renderPNG(const std::function<void(const QByteArray&)>& write,
                                     const QByteArray& chunksBeforeImageData) const {
    if (!context_) {
        renderPNGInBands(write, chunksBeforeImageData);
        return;
    }
    // The bitmap's own pixels are encoded where they lie; nothing is copied.
    const QImage* image = context().bitmap();
    if (!image || image->isNull())
        throw RenderError::failedToMakeImage();
    if (!platform::encodePNG(*image, write, chunksBeforeImageData))
        throw RenderError::failedToRenderPNGRepresentation();
}

void CoreGraphicsRenderer::renderPNGInBands(const std::function<void(const QByteArray&)>& write,
                                            const QByteArray& chunksBeforeImageData) const {
    const std::int64_t rows = std::min<std::int64_t>(bandRows_, height_);
    const auto bytesPerLine = static_cast<std::size_t>(width_) * 4;
    const std::unique_ptr<uchar, decltype(&std::free)> pixels(
        static_cast<uchar*>(std::calloc(static_cast<std::size_t>(rows), bytesPerLine)), &std::free);
    if (!pixels)
        throw RenderError::failedToMakeImage();
    try {
        platform::PNGWriter writer(width_, height_, platform::PNGWriter::Layout::argbPremultiplied,
                                   chunksBeforeImageData);
        for (std::int64_t top = 0; top < height_; top += rows) {
            const std::int64_t count = std::min(rows, height_ - top);
            if (top > 0)
                std::memset(pixels.get(), 0, static_cast<std::size_t>(count) * bytesPerLine);
            {
                const std::unique_ptr<platform::CGContext> band =
                    platform::CGContext::makeBitmapBand(pixels.get(),
                                                        static_cast<qsizetype>(bytesPerLine),
                                                        width_, count, top, height_);
                if (!band)
                    throw RenderError::failedToMakeImage();
                band->concatCTM({1, 0, 0, -1, 0, static_cast<double>(height_)});
                paintAdded(*band);
            }
            if (!writer.addRows(pixels.get(), static_cast<qsizetype>(bytesPerLine), count))
                throw RenderError::failedToRenderPNGRepresentation();
            if (const QByteArray bytes = writer.takeBytes(); !bytes.isEmpty())
                write(bytes);
        }
        const std::optional<QByteArray> rest = writer.finish();
        if (!rest)
            throw RenderError::failedToRenderPNGRepresentation();
        write(*rest);
    } catch (const std::bad_alloc&) {
        throw RenderError::failedToMakeImage();
    }
}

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
