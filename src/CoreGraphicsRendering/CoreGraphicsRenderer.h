#pragma once

#include <Pictor2/Drawable.h>
#include <platform/CoreGraphics/CGContext.h>
#include <platform/CoreGraphics/NSBitmapImageRep.h>
#include <platform/Foundation/Error.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pictor {
class Sketch;
}

namespace cgr {

// Paints drawables into a CoreGraphics context, by default a new transparent sRGB bitmap
// (8 bits per component, premultiplied RGBA) with the origin at the top-left corner, y down
// and one unit per pixel, and encodes the picture as PNG or another bitmap format.
//
// Without a context handed in, the bitmap is made only when a caller asks for it (context(),
// or an encoding other than PNG); until then the drawables added are kept, and the PNG path
// paints them band by band into one bitmap of a band (see bandRows) that it hands to the encoder
// row by row. So a PNG of any size up to PNG's own limit takes the memory of a band, whatever its
// height, and its bytes are exactly those of the whole bitmap's encoding. The bitmaps the renderer
// makes are painted on one thread of Qt's global pool while the caller waits, so that Qt's raster
// engine paints every shape there instead of handing large fills to other threads shape by shape
// (as the raster engine of Qt 6.4, Debian 12's, does).
class CoreGraphicsRenderer {
public:
    using FileType = platform::NSBitmapImageRep::FileType;

    // Says what went wrong: "The picture could not be made." (or "… encoded."), and as the
    // failure reason which value was refused and the range it must lie in, where there is one.
    class RenderError : public platform::Error {
    public:
        enum class Kind { dimensionIsZero, failedToMakeImage, failedToRenderPNGRepresentation };

        // A side of the picture below 1 pixel; carries the two sides that were refused.
        static RenderError dimensionIsZero(std::int64_t width, std::int64_t height) {
            return RenderError(Kind::dimensionIsZero, width, height);
        }
        // No picture could be had: the context has no bitmap, or no bitmap could be made for
        // the size (not finite, too large for memory); `reason` says which.
        static RenderError failedToMakeImage(std::optional<QString> reason = std::nullopt) {
            return RenderError(Kind::failedToMakeImage, 0, 0, std::move(reason));
        }
        // The picture could not be encoded in the file type asked for.
        static RenderError
        failedToRenderPNGRepresentation(std::optional<QString> reason = std::nullopt) {
            return RenderError(Kind::failedToRenderPNGRepresentation, 0, 0, std::move(reason));
        }

        Kind kind() const { return kind_; }
        std::int64_t width() const { return width_; }
        std::int64_t height() const { return height_; }
        // Compares the case and its sides, not the texts.
        friend bool operator==(const RenderError& a, const RenderError& b) {
            return a.kind_ == b.kind_ && a.width_ == b.width_ && a.height_ == b.height_;
        }

        std::optional<QString> errorDescription() const override;
        std::optional<QString> failureReason() const override;

    private:
        explicit RenderError(Kind kind, std::int64_t width = 0, std::int64_t height = 0,
                             std::optional<QString> reason = std::nullopt)
            : kind_(kind), width_(width), height_(height), reason_(std::move(reason)) {}
        Kind kind_;
        std::int64_t width_, height_;
        std::optional<QString> reason_;
    };

    // A picture of width × height pixels: into `context` as it comes (no transform added,
    // nothing cleared), or into the renderer's own bitmap. Throws RenderError: dimensionIsZero
    // for a side below 1, failedToMakeImage without a context for a side beyond PNG's limit.
    CoreGraphicsRenderer(std::int64_t width, std::int64_t height,
                         std::shared_ptr<platform::CGContext> context = nullptr,
                         bool debug = false);
    // The sketch's size with the fractions dropped, then its body painted once (with the
    // normal forms, whatever `debug` holds). Throws RenderError; a size that is not finite or
    // beyond the integers fails with failedToMakeImage.
    explicit CoreGraphicsRenderer(const pictor::Sketch& sketch,
                                  std::shared_ptr<platform::CGContext> context = nullptr,
                                  bool debug = false);
    ~CoreGraphicsRenderer();

    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    bool debug() const { return debug_; }
    void setDebug(bool debug) { debug_ = debug; }
    // The context painted into: the one handed in, or the renderer's bitmap, made (with what
    // was added so far painted into it) on first use. Throws RenderError::failedToMakeImage
    // when the bitmap cannot be made (a side above CGContext::maximumBitmapSide, no memory).
    platform::CGContext& context() const;

    // Rows that the PNG path paints at a time; at least 1. By default as many as take
    // bandBytes, and no fewer than minimumBandRows: every shape is visited once a band, so
    // fewer bands cost less. A band takes bandBytes up to 16384 pixels wide; wider, its
    // minimumBandRows rows take more.
    int bandRows() const;
    void setBandRows(int rows) { bandRows_ = std::max(rows, 1); }

    // Paints the shape's CoreGraphics form (its debugging form when `debug`); a drawable
    // without one is skipped.
    void addShape(const pictor::Drawable& shape);
    void addShape(const pictor::AnyDrawable& shape);
    void addShapes(const std::vector<pictor::AnyDrawable>& shapes);
    template <class... Shapes> void addShapes(const Shapes&... shapes) { (addShape(shapes), ...); }

    // The picture painted so far, encoded in `type`. Throws RenderError. Painting may go on.
    QByteArray render(FileType type) const;
    // The same PNG, with `chunksBeforeImageData` (whole chunks) before its image data, handed to
    // `write` piece by piece as it is encoded, so that only a band and about an image data chunk
    // are in memory at a time. While the renderer has no bitmap yet, the bands are painted and
    // encoded, and `write` called, on the thread that paints (see above) while the caller waits;
    // once it has one (a context handed in, or context() called), that bitmap is encoded and
    // `write` called on the caller's thread. Throws RenderError, or what `write` throws.
    void renderPNG(const std::function<void(const QByteArray&)>& write,
                   const QByteArray& chunksBeforeImageData = {}) const;

    // Write the encoding to the file `path`, replacing it; its folder is created first.
    // Throw RenderError, or platform::Error when the folder or the file cannot be written.
    void writePNG(const QString& path) const;
    void writeImage(FileType type, const QString& path) const;
    // The file `name` in `folder` (in its subfolder named after the type, "Png", when
    // includeSubDir), with the type's extension appended unless it already ends in exactly it.
    void writePNG(const QString& name, const QString& folder, bool includeSubDir) const;
    void writeImage(FileType type, const QString& name, const QString& folder,
                    bool includeSubDir) const;

    // The path the named write forms write to.
    static QString filePath(FileType type, const QString& name, const QString& folder,
                            bool includeSubDir);

private:
    static constexpr std::int64_t bandBytes = std::int64_t(4) << 20;
    static constexpr int minimumBandRows = 64;

    // A drawable added while the renderer has no context yet, with the form it is painted in.
    struct Added {
        pictor::AnyDrawable shape;
        bool debug;
    };

    void paintAdded(platform::CGContext& context) const;
    void renderPNGInBands(const std::function<void(const QByteArray&)>& write,
                          const QByteArray& chunksBeforeImageData) const;

    std::int64_t width_;
    std::int64_t height_;
    bool debug_;
    std::optional<int> bandRows_;
    mutable std::shared_ptr<platform::CGContext> context_;
    mutable std::vector<Added> added_;
};

// The file-name extension of a bitmap file type: "tiff", "bmp", "gif", "jpeg", "png",
// "jpeg2000".
QString fileExtension(platform::NSBitmapImageRep::FileType type);

} // namespace cgr
