#include "AspectRatioFormatStyle.h"

#include "AspectRatio.h"

#include <cmath>

namespace overlay {

namespace {
// The locale's plain decimal form: grouping, up to six fraction digits, no trailing zeros.
QString numberStyle(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    const QLocale locale; // the current default locale, following later changes
    QString text = locale.toString(value, 'f', 6);
    const QString point = locale.decimalPoint();
    const QString zero = locale.zeroDigit();
    const qsizetype pointAt = text.lastIndexOf(point);
    if (pointAt >= 0) {
        qsizetype end = text.size();
        while (end > pointAt + point.size() && QStringView(text).sliced(0, end).endsWith(zero))
            end -= zero.size();
        if (end == pointAt + point.size())
            end = pointAt;
        text.truncate(end);
    }
    return text;
}
} // namespace

QString AspectRatioFormatStyle::format(const AspectRatio& ratio) const {
    return numberStyle(ratio.width) + QStringLiteral("∶") + numberStyle(ratio.height);
}

void AspectRatioFormatStyle::encode(platform::Encoder& encoder) const {
    encoder.container();
}

} // namespace overlay
