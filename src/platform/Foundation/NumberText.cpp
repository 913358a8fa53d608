/*
 * Formats a double as the shortest decimal text that reads back exactly, with fixed names for NaN
 * and infinities.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace platform {

QString numberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Scientific form below 1e-4 or above 2^53; zero is excluded, so 0 and -0 stay fixed.
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude > 9007199254740992.0);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Fixed output of a whole number has no point (16 gives "16"), so ".0" makes it "16.0".
    if (!exponent && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace platform
