/*
 * Turns a QDateTime into text by a pattern of field letters. formatDate walks the pattern, copies
 * quoted text and non-letters as they are, and hands each run of one repeated letter to field(),
 * which picks the text by letter and run length. The small helpers below do the padding, year,
 * zone-offset, GMT and week arithmetic that field() shares. Names of months, days, am/pm and zones
 * come from the QLocale and QTimeZone passed in.
 */
#include "DateFormat.h"

#include <QTimeZone>

#include <cstdlib>

namespace platform {

namespace {

// The sign goes before the zero padding, so padded(-5, 3) gives "-005" and the width counts digits
// only; a value wider than the width is never cut.
QString padded(std::int64_t value, int width) {
    QString digits = QString::number(std::abs(value)).rightJustified(width, u'0');
    if (value < 0)
        digits.prepend(u'-');
    return digits;
}

// Year fields: two letters give the last two digits, any other count pads to that width.
QString yearText(std::int64_t year, int count) {
    // Two letters keep only the last two digits and drop the sign, so year 2024 gives "24" and
    // year 7 gives "07".
    if (count == 2)
        return padded(std::abs(year) % 100, 2);
    return padded(year, count);
}

// Four letters ask for the long name, five for the narrow one, and every other count, three
// included, for the short one.
QLocale::FormatType nameFormat(int count) {
    return count == 4   ? QLocale::LongFormat
           : count == 5 ? QLocale::NarrowFormat
                        : QLocale::ShortFormat;
}

// Only quarters 1 to 4 reach this, which is all the table holds.
QString ordinal(int n) {
    static const char* const words[] = {"1st", "2nd", "3rd", "4th"};
    return QString::fromLatin1(words[n - 1]);
}

// "+hh", "+hhmm", "+hh:mm" (and seconds when the offset has them), as the field asks.
QString offsetText(int offsetSeconds, bool colon, bool minutesAlways, bool allowSeconds) {
    const int magnitude = std::abs(offsetSeconds);
    const int hours = magnitude / 3600, minutes = magnitude / 60 % 60, seconds = magnitude % 60;
    QString text = (offsetSeconds < 0 ? u'-' : u'+') + padded(hours, 2);
    // Minutes are written when the field asks for them or when seconds follow, so +5:00 with no
    // forced minutes gives "+05" and +5:30 gives "+0530" or "+05:30".
    if (minutesAlways || minutes != 0 || (allowSeconds && seconds != 0))
        text += (colon ? QStringLiteral(":") : QString()) + padded(minutes, 2);
    if (allowSeconds && seconds != 0)
        text += (colon ? QStringLiteral(":") : QString()) + padded(seconds, 2);
    return text;
}

// "GMT", "GMT-8", "GMT+5:30" (short) or "GMT-08:00" (long).
QString gmtText(int offsetSeconds, bool longForm) {
    if (offsetSeconds == 0)
        return QStringLiteral("GMT");
    if (longForm)
        return QStringLiteral("GMT") + offsetText(offsetSeconds, true, true, true);
    const int magnitude = std::abs(offsetSeconds);
    // The short form writes the hour without padding and adds minutes only when non-zero: -28800
    // seconds gives "GMT-8", 19800 gives "GMT+5:30".
    QString text = QStringLiteral("GMT") + (offsetSeconds < 0 ? u'-' : u'+') +
                   QString::number(magnitude / 3600);
    if (magnitude / 60 % 60 != 0)
        text += u':' + padded(magnitude / 60 % 60, 2);
    return text;
}

// The week of the month, weeks starting on the locale's first day.
int weekOfMonth(const QDate& date, const QLocale& locale) {
    const int firstWeekday = QDate(date.year(), date.month(), 1).dayOfWeek();
    // lead counts the days of the first partial week before the 1st. A month starting on Wednesday
    // with Monday as first day gives lead 2, so the 6th, a Monday, is (5 + 2) / 7 + 1 = week 2.
    const int lead = (firstWeekday - int(locale.firstDayOfWeek()) + 7) % 7;
    return (date.day() - 1 + lead) / 7 + 1;
}

// The weekday counted from the locale's first day of the week, 1 to 7.
int localWeekday(const QDate& date, const QLocale& locale) {
    // With Monday first, Sunday (dayOfWeek 7) gives (7 - 1 + 7) % 7 + 1 = 7 and Monday gives 1.
    return (date.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7 + 1;
}

QString zoneName(const QDateTime& date, bool generic, QTimeZone::NameType name,
                 const QLocale& locale) {
    const QTimeZone zone = date.timeZone();
    QString text;
    if (zone.isValid())
        text = generic ? zone.displayName(QTimeZone::GenericTime, name, locale)
                       : zone.displayName(date, name, locale);
    // An invalid zone or an empty display name falls back to the GMT text of the date's own
    // offset, long for the long name type.
    return text.isEmpty() ? gmtText(date.offsetFromUtc(), name == QTimeZone::LongName) : text;
}

// The text of one field: `letter` repeated `count` times.
QString field(QChar letter, int count, const QDateTime& dateTime, const QLocale& locale) {
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const int offset = dateTime.offsetFromUtc();
    switch (letter.unicode()) {
    case u'G': {
        const bool ad = date.year() > 0;
        if (count == 4)
            return ad ? QStringLiteral("Anno Domini") : QStringLiteral("Before Christ");
        if (count == 5)
            return ad ? QStringLiteral("A") : QStringLiteral("B");
        return ad ? QStringLiteral("AD") : QStringLiteral("BC");
    }
    case u'y': // year of the era: 1 BC is year 1 of its era
        return yearText(date.year() > 0 ? date.year() : 1 - date.year(), count);
    case u'u': // the year counted through zero: 1 BC is 0
        // Years before 1 move up by one, so year -1 gives 0.
        return padded(date.year() > 0 ? date.year() : date.year() + 1, count);
    case u'Y': {
        int weekYear = 0;
        // weekNumber writes the year its week belongs to, which can differ from the calendar year
        // in the first and last days of a year.
        date.weekNumber(&weekYear);
        return yearText(weekYear, count);
    }
    case u'Q':
    case u'q': {
        const int quarter = (date.month() - 1) / 3 + 1;
        if (count == 3)
            return QStringLiteral("Q%1").arg(quarter);
        if (count == 4)
            return ordinal(quarter) + QStringLiteral(" quarter");
        return padded(quarter, count == 2 ? 2 : 1);
    }
    case u'M':
    case u'L':
        if (count <= 2)
            return padded(date.month(), count);
        return letter == u'M' ? locale.monthName(date.month(), nameFormat(count))
                              : locale.standaloneMonthName(date.month(), nameFormat(count));
    case u'w':
        return padded(date.weekNumber(), count);
    case u'W':
        return padded(weekOfMonth(date, locale), count);
    case u'd':
        return padded(date.day(), count);
    case u'D':
        return padded(date.dayOfYear(), count);
    case u'F':
        // The count of the same weekday in the month so far: days 1 to 7 give 1, days 8 to 14 give
        // 2.
        return padded((date.day() - 1) / 7 + 1, count);
    case u'g':
        return padded(date.toJulianDay() - 2400001, count);
    case u'E':
        return locale.dayName(date.dayOfWeek(), nameFormat(count));
    case u'e':
    case u'c':
        if (count <= 2)
            return padded(localWeekday(date, locale), letter == u'c' ? 1 : count);
        return letter == u'e' ? locale.dayName(date.dayOfWeek(), nameFormat(count))
                              : locale.standaloneDayName(date.dayOfWeek(), nameFormat(count));
    case u'a':
    case u'b':
    case u'B':
        // All three letters give only the locale's am or pm text; hours 0 to 11 count as am.
        return time.hour() < 12 ? locale.amText() : locale.pmText();
    case u'h':
        // h runs 1 to 12, K below runs 0 to 11, and k runs 1 to 24 with midnight as 24.
        return padded(time.hour() % 12 == 0 ? 12 : time.hour() % 12, count);
    case u'H':
        return padded(time.hour(), count);
    case u'K':
        return padded(time.hour() % 12, count);
    case u'k':
        return padded(time.hour() == 0 ? 24 : time.hour(), count);
    case u'm':
        return padded(time.minute(), count);
    case u's':
        return padded(time.second(), count);
    case u'S': // fractions of the second, cut to the count of digits
        // Milliseconds are padded to three digits, then zero-filled or cut to the count: msec 45
        // gives "04" for two letters and "04500" for five.
        return (padded(time.msec(), 3) + QString(std::max(0, count - 3), u'0')).left(count);
    case u'A':
        return padded(time.msecsSinceStartOfDay(), count);
    case u'z':
        return zoneName(dateTime, false, count == 4 ? QTimeZone::LongName : QTimeZone::ShortName,
                        locale);
    case u'Z':
        // One to three letters give "+hhmm"; five give "Z" at zero offset, else "+hh:mm" with
        // seconds when the offset has them.
        if (count == 4)
            return gmtText(offset, true);
        if (count == 5)
            return offset == 0 ? QStringLiteral("Z") : offsetText(offset, true, true, true);
        return offsetText(offset, false, true, false);
    case u'O':
        return gmtText(offset, count == 4);
    case u'v':
        return zoneName(dateTime, true, count == 4 ? QTimeZone::LongName : QTimeZone::ShortName,
                        locale);
    case u'V': {
        const QByteArray id = dateTime.timeZone().id();
        return id.isEmpty() ? gmtText(offset, true) : QString::fromUtf8(id);
    }
    case u'X':
    case u'x': {
        // Only X writes "Z" for a zero offset; x always writes the numeric form.
        if (letter == u'X' && offset == 0)
            return QStringLiteral("Z");
        switch (count) {
        case 1:
            return offsetText(offset, false, false, false);
        case 2:
            return offsetText(offset, false, true, false);
        case 3:
            return offsetText(offset, true, true, false);
        case 4:
            return offsetText(offset, false, true, true);
        default:
            return offsetText(offset, true, true, true);
        }
    }
    default: // a letter that names no field
        // Unknown letters are copied as they stand, repeated as often as they appeared.
        return QString(count, letter);
    }
}

bool isPatternLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString formatDate(const QDateTime& date, const QString& pattern, const QLocale& locale) {
    QString text;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A doubled quote writes one quote whether inside or outside quoted text, so "h
            // 'o''clock'" gives "3 o'clock". A quote left open makes the rest of the pattern
            // literal.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') { // '' is a quote, anywhere
                text += u'\'';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || !isPatternLetter(c)) {
            text += c;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < pattern.size() && pattern[end] == c)
            ++end;
        // An invalid date still yields the pattern's literal text, with every field left empty.
        text += date.isValid() ? field(c, int(end - i), date, locale) : QString();
        i = end;
    }
    return text;
}

} // namespace platform
