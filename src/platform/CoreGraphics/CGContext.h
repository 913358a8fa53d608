#pragma once

#include "CGColor.h"
#include "CGGeometry.h"

#include <QImage>
#include <QPainterPath>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace platform {

class CGPattern;

// A drawing context with CoreGraphics' model over QPainter: a stack of graphics states with
// separate stroke and fill colours and a line width, a current transform (CTM), a current
// path, transparency layers and coloured pattern fills.
//
// Differences from a plain QPainter that callers rely on:
// - a stroke whose line width is 0 (or negative, or not a number) paints nothing: no hairline;
// - geometry that is not finite is not painted;
// - colours keep their components as given; Qt sees them clamped into 0…1.
class CGContext {
public:
    // A bitmap context of width × height pixels: sRGB, 8 bits per component, premultiplied
    // alpha, every pixel 0 (transparent). The pixels are QImage::Format_ARGB32_Premultiplied
    // (32-bit words 0xAARRGGBB), the layout QPainter paints fastest. Like a bitmap context of the
    // desktop platform its base space has the origin at the bottom-left corner and y growing
    // upward. Gives no context when the bitmap cannot be made (a side below 1 or above
    // maximumBitmapSide, or the memory cannot be had).
    static std::unique_ptr<CGContext> makeBitmap(std::int64_t width, std::int64_t height);
    static constexpr std::int64_t maximumBitmapSide = 32767;

    // A bitmap context over `rows` rows, from row `top` on (0 is the top row), of a picture of
    // `width` × `pictureHeight` pixels: its base space is that of makeBitmap(width,
    // pictureHeight), so whatever is painted lands on exactly the pixels it would cover in the
    // whole bitmap, cut to these rows. The pixels (premultiplied ARGB32 rows `bytesPerLine`
    // apart) belong to the caller, who clears them and keeps them alive while the context lasts.
    // Gives no context when the rows cannot be painted (a side below 1, a width or row count
    // beyond QImage's, rows outside the picture).
    static std::unique_ptr<CGContext> makeBitmapBand(uchar* pixels, qsizetype bytesPerLine,
                                                     std::int64_t width, std::int64_t rows,
                                                     std::int64_t top, std::int64_t pictureHeight);

    // A context that paints through `painter` (a widget's, an image's) in the painter's current
    // coordinates, y down. The painter must outlive the context; the painter's state is put
    // back when the context is destroyed.
    explicit CGContext(QPainter& painter);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // Graphics state.
    void saveGState();
    void restoreGState();
    void setStrokeColor(const CGColor& color);
    void setRGBStrokeColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    void setFillColor(const CGColor& color);
    void setRGBFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    // Sets the fill colour space; the fill becomes that space's initial colour (opaque black,
    // or no pattern for the pattern space, which fills nothing until a pattern is set).
    void setFillColorSpace(const CGColorSpace& space);
    // A coloured pattern as fill; `components` holds its alpha.
    void setFillPattern(std::shared_ptr<const CGPattern> pattern,
                        const std::vector<CGFloat>& components);
    void setLineWidth(CGFloat width);

    const CGColor& strokeColor() const;
    // The fill colour, or none while the fill is a pattern.
    std::optional<CGColor> fillColor() const;
    CGFloat lineWidth() const;

    // Current transform: user space to the base space of the context.
    CGAffineTransform getCTM() const;
    // User space to the device's pixels: the current transform and the device's pixel ratio.
    CGAffineTransform userSpaceToDeviceSpaceTransform() const;
    // The box, in user space, around every point that painting can still change: the bounds of
    // the device (or of the transparency layer being painted) mapped back through the current
    // transform. Empty (zero width and height) when the transform is not finite or cannot be
    // inverted, so nothing can be painted.
    CGRect clipBoundingBox() const;
    void concatCTM(const CGAffineTransform& transform);
    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat radians);

    // Rectangles, in user space.
    void fillRect(const CGRect& rect);
    void fillRects(std::span<const CGRect> rects);
    // Strokes the outline, centred on it: half the line width inside, half outside.
    void strokeRect(const CGRect& rect);
    // Sets every pixel of the rectangle to fully transparent.
    void clearRect(const CGRect& rect);

    // The current path, in user space when it is built; stroking or filling consumes it.
    void beginPath();
    void moveTo(CGFloat x, CGFloat y);
    void addLineTo(CGFloat x, CGFloat y);
    void addRect(const CGRect& rect);
    void closePath();
    bool isPathEmpty() const;
    void strokePath();
    void fillPath();

    // Until the matching end, painting goes to a transparent layer that is then composited
    // as one picture onto what lies beneath. Begin saves the graphics state, end restores it.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Bitmap contexts only: the pixels painted so far (premultiplied ARGB32, sRGB, top row
    // first). A view of the context's own memory, valid until the next painting; null otherwise.
    const QImage* bitmap() const;
    // A copy of the bitmap's pixels (same format), or none for a context that has no bitmap.
    std::optional<QImage> makeImage() const;

private:
    struct Private;
    explicit CGContext(std::unique_ptr<Private> d);
    static std::unique_ptr<CGContext> overImage(std::unique_ptr<QImage> image,
                                                const QTransform& base);
    std::unique_ptr<Private> d;
};

} // namespace platform
