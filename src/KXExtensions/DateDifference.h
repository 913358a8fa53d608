#pragma once

// Whole calendar units between two moments, as the user's calendar counts them (local time
// zone, Gregorian calendar): positive when `date` is later than `from`, negative when earlier,
// a remainder dropped toward zero. Each function asks for its unit alone, so days() over 40
// days is 40, not 9 after five weeks.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <cstdint>

namespace kx {

std::int64_t years(const QDateTime& date, const QDateTime& from);
std::int64_t months(const QDateTime& date, const QDateTime& from);
std::int64_t weeks(const QDateTime& date, const QDateTime& from);
std::int64_t days(const QDateTime& date, const QDateTime& from);
std::int64_t hours(const QDateTime& date, const QDateTime& from);
std::int64_t minutes(const QDateTime& date, const QDateTime& from);
std::int64_t seconds(const QDateTime& date, const QDateTime& from);

// Formats moments with a Unicode date pattern ("yyyy-MM-dd HH:mm:ss", "EEE d MMM yyyy"), in a
// locale and a time zone.
struct DateFormatter {
    QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    QLocale locale;
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    QString string(const QDateTime& date) const;
    // The text of the present moment, taken at the call.
    QString stringForNow() const;
};

} // namespace kx
