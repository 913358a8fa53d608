#pragma once

#include "Hashing.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace platform {
class Encoder;
class Decoder;
} // namespace platform

namespace pictor {

// An RGBA colour with four components, 0 to 1, alpha not premultiplied. Every constructing
// operation clamps into 0…1 (a NaN component stays NaN), except the alpha argument of
// hexString(text, alpha) and decoding, which store values as given.
class Color {
public:
    struct FormatStyle; // ColorText.h

    // Each component clamped.
    constexpr Color(double red, double green, double blue, double alpha)
        : red_(clamp(red)), green_(clamp(green)), blue_(clamp(blue)), alpha_(clamp(alpha)) {}
    // Channels on the scale 0…255, then clamped.
    static constexpr Color fromIntegers(std::int64_t red, std::int64_t green, std::int64_t blue,
                                        double alpha) {
        return {double(red) / 255.0, double(green) / 255.0, double(blue) / 255.0, alpha};
    }
    static constexpr Color grey(double grey, double alpha) { return {grey, grey, grey, alpha}; }
    // By the count: none gives black; one a grey; two a grey and alpha; three a colour; four or
    // more a colour and alpha (further components are ignored).
    static Color fromComponents(std::span<const double> components);
    static Color fromComponents(std::initializer_list<double> components) {
        return fromComponents(std::span<const double>(components.begin(), components.size()));
    }
    // "#FF8000", "ff8000 ", "#FF000080": white space trimmed from both ends, every "#" removed,
    // two hexadecimal characters per channel; alpha is read only when exactly eight characters
    // remain, else 1. An unreadable channel reads as 0.
    static Color hexString(QStringView text);
    // The channels from the text; alpha stored as given (not clamped).
    static Color hexString(QStringView text, double alpha);
    // Hexadecimal ("#…"), rgb(…)/rgba(…) with components 0…1, or a colour name; anything else
    // gives black. Defined in ColorText.cpp.
    static Color stringLiteral(QStringView text);
    // The named colour of exactly that (lower-case) CSS name; see NamedColors.h.
    static std::optional<Color> name(QStringView name);

    static const Color& black();
    static const Color& clear();

    constexpr double red() const { return red_; }
    constexpr double green() const { return green_; }
    constexpr double blue() const { return blue_; }
    constexpr double alpha() const { return alpha_; }

    // The plain mean of the three channels.
    constexpr double grey() const { return (red_ + green_ + blue_) / 3; }
    constexpr Color withoutAlpha() const { return {red_, green_, blue_, 1}; }
    constexpr Color withAlpha(double alpha) const { return {red_, green_, blue_, alpha}; }
    // "#RRGGBB" in upper case; alpha is not written.
    QString toHex() const;
    // "rgba(255,128,0,0.5)"
    QString toRGBA() const;

    // A component × 255 rounded half away from zero, not clamped (outside 0…255 only for
    // decoded values). A NaN component gives 0; values beyond the 64-bit range saturate.
    static std::int64_t channelInteger(double component);

    // Exact comparison: a colour with a NaN component equals nothing, not even itself.
    friend constexpr bool operator==(const Color&, const Color&) = default;
    void hash(Hasher& hasher) const {
        hasher.combine(red_);
        hasher.combine(green_);
        hasher.combine(blue_);
        hasher.combine(alpha_);
    }

    // Keyed: "red", "green", "blue", "alpha", all required; read back unclamped.
    void encode(platform::Encoder& encoder) const;
    static Color decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("Color"); }

private:
    struct Unclamped {};
    constexpr Color(Unclamped, double red, double green, double blue, double alpha)
        : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

    // x ≤ 0 (with −0 and −∞) gives +0, otherwise min(x, 1); NaN passes through.
    static constexpr double clamp(double x) {
        if (x <= 0)
            return 0.0;
        return x > 1 ? 1.0 : x;
    }

    double red_;
    double green_;
    double blue_;
    double alpha_;
};

} // namespace pictor

template <> struct std::hash<pictor::Color> : pictor::Hash {};
