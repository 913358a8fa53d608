/*
 * Shows a moment as a day word or long date followed by the short time, both taken in local time.
 * The comparison uses local calendar days, so "Yesterday" means the local date before today,
 * whatever the clock times.
 */
#include "DateFormatter.h"

#include <QCoreApplication>

namespace kxupdater {

QString DateFormatter::string(const QDateTime& date, const QDateTime& now) const {
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("DateFormatter", text);
    };
    const QDateTime local = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    QString day;
    if (local.date() == today)
        day = tr("Today");
    else if (local.date() == today.addDays(-1))
        day = tr("Yesterday");
    else if (local.date() == today.addDays(1))
        day = tr("Tomorrow");
    else
        day = locale.toString(local.date(), QLocale::LongFormat);
    // The joining pattern is translated too, so a language can reorder or reword the day and time
    // parts.
    return tr("%1 at %2").arg(day, locale.toString(local.time(), QLocale::ShortFormat));
}

} // namespace kxupdater
