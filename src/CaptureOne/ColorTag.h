#pragma once

#include <platform/Foundation/Coding.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace captureone {

// Capture One's colour tag of a variant, by its integer raw value 0 to 7.
class ColorTag {
public:
    enum Value { none, red, orange, yellow, green, blue, pink, purple };
    using RawValue = std::int64_t;

    constexpr ColorTag(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    std::int64_t rawValue() const { return std::int64_t(value_); }
    // The case for 0 to 7, nothing for any other integer.
    static std::optional<ColorTag> fromRawValue(std::int64_t rawValue);
    // The case named exactly "none", "red", "orange", "yellow", "green", "blue", "pink" or
    // "purple" (lower case, no spaces), or nothing.
    static std::optional<ColorTag> fromStringValue(const QString& stringValue);
    // The raw value as decimal text: "7" for purple.
    QString scriptValue() const { return QString::number(rawValue()); }

    // Coded as its raw value; an integer outside 0 to 7 fails to decode.
    void encode(platform::Encoder& encoder) const;
    static ColorTag decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("ColorTag"); }

private:
    Value value_;
};

} // namespace captureone

template <> struct std::hash<captureone::ColorTag> {
    std::size_t operator()(captureone::ColorTag v) const noexcept {
        return std::size_t(v.rawValue());
    }
};
