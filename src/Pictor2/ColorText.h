#pragma once

#include "Color.h"

#include <QLocale>

namespace pictor {

// Writes a colour as text in one of three formats; the text never depends on a locale.
struct Color::FormatStyle {
    enum class Format { hex, hexAlpha, rgba };

    constexpr explicit FormatStyle(Format format) : format_(format) {}
    static constexpr FormatStyle hex() { return FormatStyle(Format::hex); }
    static constexpr FormatStyle hexAlpha() { return FormatStyle(Format::hexAlpha); }
    static constexpr FormatStyle rgba() { return FormatStyle(Format::rgba); }

    // hex: "#FF8000" (as toHex()); hexAlpha: "#FF800080"; rgba: "rgba(255,128,0,0.5)" (as
    // toRGBA()). Channels are × 255 rounded half away from zero, not clamped.
    QString format(const Color& color) const;
    constexpr Format format() const { return format_; }
    FormatStyle locale(const QLocale&) const { return *this; }

    friend constexpr bool operator==(const FormatStyle&, const FormatStyle&) = default;
    void hash(Hasher& hasher) const { hasher.combine(format_); }

    // {"format": {"hexAlpha": {}}}
    void encode(platform::Encoder& encoder) const;
    static FormatStyle decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("Color.FormatStyle"); }

private:
    Format format_;
};

} // namespace pictor

template <> struct std::hash<pictor::Color::FormatStyle> : pictor::Hash {};
