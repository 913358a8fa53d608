/*
 * Counts whole units between two moments. For years, months and days, an estimate comes from the
 * local calendar dates. wholeUnits then moves that estimate toward zero until adding it to the
 * start no longer passes the end, and weeks are whole days divided by seven. Hours, minutes and
 * seconds divide the elapsed milliseconds instead, so the calendar and time zones play no part in
 * them.
 */
#include "DateDifference.h"

#include <platform/Foundation/DateFormat.h>

namespace kx {

namespace {

// Steps `count` whole units from `start` as long as that does not pass `end`.
template <class Add>
std::int64_t wholeUnits(const QDateTime& start, const QDateTime& end, std::int64_t estimate,
                        Add add) {
    if (!start.isValid() || !end.isValid())
        return 0;
    std::int64_t n = estimate;
    // Example: from 31 Jan 10:00 to 28 Feb 09:00 the month estimate is 1. addMonths(1) clamps to
    // 28 Feb 10:00, which is later than the end, so n falls to 0.
    while (n > 0 && add(start, n) > end)
        --n;
    while (n < 0 && add(start, n) < end)
        ++n;
    return n;
}

std::int64_t wholeDays(const QDateTime& date, const QDateTime& from) {
    // Both moments are in local time, so 23:00 to 01:00 the next day estimates 1 day, which
    // wholeUnits lowers to 0.
    const QDateTime start = from.toLocalTime(), end = date.toLocalTime();
    return wholeUnits(start, end, start.date().daysTo(end.date()),
                      [](const QDateTime& d, std::int64_t n) { return d.addDays(n); });
}

std::int64_t elapsed(const QDateTime& date, const QDateTime& from, std::int64_t unitMs) {
    if (!date.isValid() || !from.isValid())
        return 0;
    // Integer division truncates toward zero, so 90 minutes back gives -1 hour, not -2.
    return (date.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / unitMs;
}

} // namespace

std::int64_t years(const QDateTime& date, const QDateTime& from) {
    const QDateTime start = from.toLocalTime(), end = date.toLocalTime();
    return wholeUnits(start, end, end.date().year() - start.date().year(),
                      [](const QDateTime& d, std::int64_t n) { return d.addYears(int(n)); });
}

std::int64_t months(const QDateTime& date, const QDateTime& from) {
    const QDateTime start = from.toLocalTime(), end = date.toLocalTime();
    const std::int64_t estimate = std::int64_t(end.date().year() - start.date().year()) * 12 +
                                  (end.date().month() - start.date().month());
    return wholeUnits(start, end, estimate,
                      [](const QDateTime& d, std::int64_t n) { return d.addMonths(int(n)); });
}

std::int64_t weeks(const QDateTime& date, const QDateTime& from) {
    return wholeDays(date, from) / 7;
}

std::int64_t days(const QDateTime& date, const QDateTime& from) {
    return wholeDays(date, from);
}

std::int64_t hours(const QDateTime& date, const QDateTime& from) {
    return elapsed(date, from, 3600000);
}

std::int64_t minutes(const QDateTime& date, const QDateTime& from) {
    return elapsed(date, from, 60000);
}

std::int64_t seconds(const QDateTime& date, const QDateTime& from) {
    return elapsed(date, from, 1000);
}

QString DateFormatter::string(const QDateTime& date) const {
    // The moment is shown in the formatter's own zone, whatever zone the moment carries.
    return platform::formatDate(date.toTimeZone(timeZone), dateFormat, locale);
}

QString DateFormatter::stringForNow() const {
    return string(QDateTime::currentDateTime());
}

} // namespace kx
