/*
 * Gives the colour tags their integer raw values and reads a tag from its lower-case name.
 */
#include "ColorTag.h"

namespace captureone {

const std::array<std::int64_t, 8>& ColorTag::rawValues() {
    // Each raw value equals its case position: none is 0 and purple is 7.
    static constexpr std::array<std::int64_t, 8> values{0, 1, 2, 3, 4, 5, 6, 7};
    return values;
}

std::optional<ColorTag> ColorTag::fromStringValue(const QString& stringValue) {
    static const std::array<QString, 8> names{QStringLiteral("none"),   QStringLiteral("red"),
                                              QStringLiteral("orange"), QStringLiteral("yellow"),
                                              QStringLiteral("green"),  QStringLiteral("blue"),
                                              QStringLiteral("pink"),   QStringLiteral("purple")};
    // Names are in case order, so the index is the case: "pink" is found at 6 and gives pink,
    // whose scriptValue is "6". The comparison is exact and case-sensitive.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == stringValue)
            return ColorTag(Value(i));
    return std::nullopt;
}

} // namespace captureone
