#pragma once

#include "RawValueEnum.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace captureone {

struct ColorTagCases {
    enum Value { none, red, orange, yellow, green, blue, pink, purple };
};

// Capture One's colour tag of a variant, by its integer raw value 0 to 7.
class ColorTag : public RawValueEnum<ColorTag, ColorTagCases, std::int64_t, 8> {
public:
    using RawValueEnum::RawValueEnum;

    static const std::array<std::int64_t, 8>& rawValues();
    static QString codingTypeName() { return QStringLiteral("ColorTag"); }

    // The case named exactly "none", "red", "orange", "yellow", "green", "blue", "pink" or
    // "purple" (lower case, no spaces), or nothing.
    static std::optional<ColorTag> fromStringValue(const QString& stringValue);
    // The raw value as decimal text: "7" for purple.
    QString scriptValue() const { return QString::number(rawValue()); }
};

} // namespace captureone
