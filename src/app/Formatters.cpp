/*
 * Builds the inspector's number formatters. Each accessor makes its formatter once, on first call,
 * through a function-local static, and hands out the same instance afterwards; the pixel ones
 * share makePixelFormatter and differ only in their minimum.
 */
#include "Formatters.h"

namespace vistrels {

// Whole numbers with no grouping or decimal style, shown with a " px" suffix; lenient parsing
// accepts looser input, and values below `minimum` are out of range.
platform::NumberFormatter makePixelFormatter(int minimum) {
    platform::NumberFormatter f;
    f.allowsFloats = false;
    f.generatesDecimalNumbers = true;
    f.numberStyle = platform::NumberFormatter::NumberStyle::none;
    f.positiveSuffix = QStringLiteral(" px");
    f.lenient = true;
    f.minimum = minimum;
    return f;
}

const platform::NumberFormatter& dimensionFormatter() {
    static const platform::NumberFormatter formatter = makePixelFormatter(100);
    return formatter;
}

const platform::NumberFormatter& pixelFormatter() {
    static const platform::NumberFormatter formatter = makePixelFormatter(0);
    return formatter;
}

const platform::NumberFormatter& ratioFormatter() {
    // The lambda runs once, during the static's initialisation, so the settings below are fixed
    // before any caller sees the formatter.
    static const platform::NumberFormatter formatter = [] {
        platform::NumberFormatter f;
        f.allowsFloats = true;
        f.generatesDecimalNumbers = true;
        f.numberStyle = platform::NumberFormatter::NumberStyle::decimal;
        f.lenient = true;
        f.minimum = 1;
        return f;
    }();
    return formatter;
}

} // namespace vistrels
