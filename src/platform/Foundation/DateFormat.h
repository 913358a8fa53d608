#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

// The text of `date` in a Unicode date-field pattern, the pattern language of date formatters:
// "yyyy-MM-dd", "EEE d MMM yyyy", "HH:mm:ss.SSS", "h:mm a", "yyyy-MM-dd'T'HH:mm:ssXXX".
// Letters are fields, repeated for width or form (M 1, MM 01, MMM Jan, MMMM January,
// MMMMM J); text in single quotes is literal, and '' is a quote. Letters that name no field
// stand for themselves. Names of months, weekdays, day periods and time zones come from
// `locale`; numbers use ASCII digits. The date is shown in its own time zone.
QString formatDate(const QDateTime& date, const QString& pattern, const QLocale& locale);

} // namespace platform
