/*
 * Converts between doubles and locale-formatted text. string formats by numberStyle and appends
 * the positive suffix. number strips the suffix, parses strictly, and when lenient parses again
 * without group separators or spaces. It then applies the fraction and range rules.
 */
#include "NumberFormatter.h"

#include <cmath>

namespace platform {

QString NumberFormatter::string(double value) const {
    QLocale loc = effectiveLocale();
    QString text;
    if (!std::isfinite(value)) {
        text = loc.toString(value);
    } else if (numberStyle == NumberStyle::none) {
        // Plain integer, rounded half to even, no grouping.
        loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
        // With the none style, 2.5 shows as "2" and 3.5 as "4" under the default rounding mode.
        text = loc.toString(std::nearbyint(value), 'f', 0);
    } else {
        // Up to three fraction digits, trailing zeros dropped, with grouping.
        text = loc.toString(value, 'f', 3);
        const QString point = loc.decimalPoint();
        if (text.contains(point)) {
            // In an English locale, 1234.5 formats as "1,234.500" and is trimmed to "1,234.5"; 2.0
            // ends up as "2".
            while (text.endsWith(loc.zeroDigit()))
                text.chop(loc.zeroDigit().size());
            if (text.endsWith(point))
                text.chop(point.size());
        }
    }
    // Negative values never get the suffix, but zero does.
    if (value >= 0 && !positiveSuffix.isEmpty())
        text += positiveSuffix;
    return text;
}

std::optional<double> NumberFormatter::number(const QString& input) const {
    QString text = input.trimmed();
    const QString suffix = positiveSuffix.trimmed();
    if (!suffix.isEmpty()) {
        // Only the trimmed suffix is matched, so with the suffix " px" both "12px" and "12 px"
        // read as 12.
        if (text.endsWith(suffix))
            text = text.chopped(suffix.size()).trimmed();
        else if (!lenient)
            return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;

    const QLocale loc = effectiveLocale();
    bool ok = false;
    double value = loc.toDouble(text, &ok);
    if (!ok && lenient) {
        // Lenient reading: grouping separators anywhere, spaces around the sign.
        QString relaxed = text;
        relaxed.remove(loc.groupSeparator());
        relaxed.remove(u' ');
        value = loc.toDouble(relaxed, &ok);
    }
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (!allowsFloats && std::trunc(value) != value)
        return std::nullopt;
    if (minimum && value < *minimum)
        return std::nullopt;
    if (maximum && value > *maximum)
        return std::nullopt;
    if (value == 0)
        value = 0; // no negative zero from "-0"
    return value;
}

} // namespace platform
