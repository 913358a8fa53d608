#pragma once

#include "AspectRatioFormatStyle.h"
#include "GridType.h"

#include <Pictor2/Color.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Hashing.h>
#include <Pictor2/Size.h>
#include <platform/Foundation/NumberText.h>

#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>
#include <vector>

namespace platform {
class Encoder;
class Decoder;
} // namespace platform

namespace overlay {

// One frame line: an aspect ratio with the style of its frame, its grids, whether it clears what
// lies beneath it, and the frame lines nested inside it. A plain value; `id` is its identity in
// lists and trees and is new only when a frame line is made (not when copied or read).
struct AspectRatio {
    using FormatStyle = AspectRatioFormatStyle;

    QUuid id;
    double width;
    double height;
    pictor::Color color;
    pictor::Color fillColor;
    double weight;
    GridType rowType;
    GridType columnType;
    bool clearParent;
    // No list and an empty list both draw nothing nested, but are different values.
    std::optional<std::vector<AspectRatio>> children;

    // A new id and clearParent true.
    AspectRatio(double width, double height, pictor::Color color, pictor::Color fillColor,
                double weight, GridType rowType, GridType columnType,
                std::optional<std::vector<AspectRatio>> children);
    template <platform::NonBoolIntegral I>
    AspectRatio(I width, I height, pictor::Color color, pictor::Color fillColor, double weight,
                GridType rowType, GridType columnType,
                std::optional<std::vector<AspectRatio>> children)
        : AspectRatio(double(std::int64_t(width)), double(std::int64_t(height)), color, fillColor,
                      weight, rowType, columnType, std::move(children)) {}

    // A new 1 × 1 frame line of weight 10 in a random palette colour, on every call.
    static AspectRatio defaultRatio();
    // Two sample frame lines (16 × 9 with a nested 4 × 3, and 9 × 16 in thirds), made anew.
    static std::vector<AspectRatio> testRatio();
    // The eleven opaque colours new frame lines pick from.
    static const std::vector<pictor::Color>& lineColors();

    double ratio() const { return width / height; }
    // System symbol names for the frame's shape: "rectangle", "rectangle.portrait", "square".
    QString icon() const;
    QString iconFill() const;
    // The largest size of this ratio inside the given size less its margin; margin 0.
    pictor::Size fitting(const pictor::Size& size) const;
    // Swaps width and height; nothing else changes.
    void rotate();
    // "Ratio 16.0 ∶ 9.0"
    QString description() const;

    // This frame line's drawing with its nested frame lines, laid out from the layout slots
    // (LayoutSlots.h); built while an overlay's body is built. Without a layout it is empty.
    pictor::GroupDrawable drawing() const;

    friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
    void hash(pictor::Hasher& hasher) const;

    void encode(platform::Encoder& encoder) const;
    static AspectRatio decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("AspectRatio"); }

private:
    struct Read {};
    AspectRatio(Read, QUuid id, double width, double height, pictor::Color color,
                pictor::Color fillColor, double weight, GridType rowType, GridType columnType,
                bool clearParent, std::optional<std::vector<AspectRatio>> children);
};

using pictor::qHash;

} // namespace overlay

template <> struct std::hash<overlay::AspectRatio> : pictor::Hash {};
