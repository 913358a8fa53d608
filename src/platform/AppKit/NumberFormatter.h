#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace platform {

// Number <-> text for form fields, in the user's locale: plain integers or decimals with
// grouping, an optional positive suffix (" px"), a minimum, and lenient reading (the suffix and
// grouping separators may be left out when typing).
class NumberFormatter {
public:
    enum class NumberStyle { none, decimal };

    bool allowsFloats = true;
    bool generatesDecimalNumbers = false; // kept for parity; values are doubles either way
    NumberStyle numberStyle = NumberStyle::none;
    QString positiveSuffix;
    bool lenient = false;
    std::optional<double> minimum;
    std::optional<double> maximum;
    // The locale used; the user's current one when unset.
    std::optional<QLocale> locale;

    QString string(double value) const;
    // The number the text stands for, or nothing when the text is rejected (not a number, a
    // fraction where none is allowed, below the minimum or above the maximum).
    std::optional<double> number(const QString& text) const;

private:
    QLocale effectiveLocale() const { return locale.value_or(QLocale()); }
};

} // namespace platform
