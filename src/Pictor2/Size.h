#pragma once

#include "Hashing.h"
#include "Vector.h"

#include <QSizeF>

#include <concepts>

namespace platform {
class Encoder;
class Decoder;
} // namespace platform

namespace pictor {

// A canvas size: width and height with a margin kept free inside each edge, in drawing units
// (pixels for overlays). Any value is stored as given; nothing is clamped or checked.
struct Size {
    double width = 0;
    double height = 0;
    double margin = 0;

    constexpr Size(double width, double height, double margin)
        : width(width), height(height), margin(margin) {}
    template <std::integral I>
    constexpr Size(I width, I height, I margin)
        : width(double(width)), height(double(height)), margin(double(margin)) {}

    // Width, height and margin in inches, scaled by the resolution in dots per inch.
    static constexpr Size inches(double width, double height, double margin, double dpi) {
        return {width * dpi, height * dpi, margin * dpi};
    }
    // Width, height and margin in millimetres: each divided by 25.4, then scaled by dpi.
    static constexpr Size mm(double width, double height, double margin, double dpi) {
        return {width / 25.4 * dpi, height / 25.4 * dpi, margin / 25.4 * dpi};
    }

    // Width and height; the margin is dropped.
    QSizeF cgSize() const { return {width, height}; }
    QSizeF nsSize() const { return cgSize(); }
    // The middle of the canvas as a point (z = 1).
    constexpr Vector center() const { return {width * 0.5, height * 0.5, 1}; }
    constexpr double ratio() const { return width / height; }
    constexpr double marginWidth() const { return width - (margin + margin); }
    constexpr double marginHeight() const { return height - (margin + margin); }
    constexpr double marginRatio() const { return marginWidth() / marginHeight(); }
    constexpr double longSide() const { return width <= height ? height : width; }
    constexpr double shortSide() const { return height < width ? height : width; }
    constexpr double minX() const { return margin; }
    constexpr double minY() const { return margin; }
    constexpr double maxX() const { return width - margin; }
    constexpr double maxY() const { return height - margin; }

    // Width and height exchanged when the size is taller than wide (landscape) or wider than
    // tall (portrait); the margin is kept.
    constexpr Size landscape() const {
        return width < height ? Size(height, width, margin) : *this;
    }
    constexpr Size portrait() const { return height < width ? Size(height, width, margin) : *this; }

    friend constexpr bool operator==(const Size&, const Size&) = default;
    void hash(Hasher& hasher) const {
        hasher.combine(width);
        hasher.combine(height);
        hasher.combine(margin);
    }

    // Keyed: "width", "height", "margin", all required.
    void encode(platform::Encoder& encoder) const;
    static Size decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("Size"); }
};

} // namespace pictor

template <> struct std::hash<pictor::Size> : pictor::Hash {};
