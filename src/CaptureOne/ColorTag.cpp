#include "ColorTag.h"

#include "RawValueCoding.h"

#include <array>

namespace captureone {

std::optional<ColorTag> ColorTag::fromRawValue(std::int64_t rawValue) {
    if (rawValue < none || rawValue > purple)
        return std::nullopt;
    return ColorTag(Value(rawValue));
}

std::optional<ColorTag> ColorTag::fromStringValue(const QString& stringValue) {
    static const std::array<QString, 8> names{QStringLiteral("none"),   QStringLiteral("red"),
                                              QStringLiteral("orange"), QStringLiteral("yellow"),
                                              QStringLiteral("green"),  QStringLiteral("blue"),
                                              QStringLiteral("pink"),   QStringLiteral("purple")};
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == stringValue)
            return ColorTag(Value(i));
    return std::nullopt;
}

void ColorTag::encode(platform::Encoder& encoder) const {
    encoder.singleValueContainer().encode(rawValue());
}

ColorTag ColorTag::decode(const platform::Decoder& decoder) {
    return decodeRawValue<ColorTag>(decoder);
}

} // namespace captureone
