/*
 * Tests for formatDate, which renders a QDateTime by a Unicode date field pattern in a given
 * locale. The number of repeated letters chooses width or form, text in single quotes is copied as
 * is, and letters that name no field are kept. Locale-dependent parts, such as names and the first
 * day of the week, follow the QLocale passed in.
 */
#include <platform/Foundation/DateFormat.h>

#include <QTimeZone>

#include <gtest/gtest.h>

using platform::formatDate;

TEST(DateFormat, UnicodeDateFieldPatterns) {
    // Sunday, 13 December 2026, 09:05:03.045 at UTC+01:00.
    const QDateTime date(QDate(2026, 12, 13), QTime(9, 5, 3, 45), QTimeZone(3600));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        const char* pattern;
        QLocale locale;
        const char* text;
    };
    // Repeats set the form of a field: EEE is short, EEEE full and EEEEE narrow; y pads to its
    // count but yy keeps two digits. The German case of "e" gives 7 where the US one gives 1,
    // because e counts from the locale's first day of the week.
    const Case cases[] = {
        {"yyyy-MM-dd", us, "2026-12-13"},
        {"EEE d MMM yyyy", us, "Sun 13 Dec 2026"},
        {"EEEE, MMMM d", us, "Sunday, December 13"},
        {"EEEEE MMMMM LLL", us, "S D Dec"},
        {"EEE d MMM yyyy", german, "So. 13 Dez. 2026"},
        {"y yy yyyyy u Y G GGGG", us, "2026 26 02026 2026 2026 AD Anno Domini"},
        {"Q QQ QQQ QQQQ", us, "4 04 Q4 4th quarter"},
        {"D DDDD w W F g", us, "347 0347 50 3 2 61387"},
        {"e ee c", us, "1 01 1"},
        {"e", german, "7"},
        {"HH:mm:ss.SSS", us, "09:05:03.045"},
        {"h:mm a", us, "9:05 AM"},
        {"hh K k H", us, "09 9 9 9"},
        {"S SS SSSS A", us, "0 04 0450 32703045"},
        {"Z ZZZZ ZZZZZ O OOOO", us, "+0100 GMT+01:00 +01:00 GMT+1 GMT+01:00"},
        {"X XX XXX x xxx", us, "+01 +0100 +01:00 +01 +01:00"},
        {"yyyy-MM-dd'T'HH:mm:ssXXX", us, "2026-12-13T09:05:03+01:00"},
        {"'o''clock' '' 'It''s' h", us, "o'clock ' It's 9"},
        {"dd/MM, t!", us, "13/12, t!"},
        {"'unterminated", us, "unterminated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDate(date, QString::fromUtf8(c.pattern), c.locale),
                  QString::fromUtf8(c.text))
            << c.pattern;

    // At offset zero, X and ZZZZZ print "Z" and O prints bare "GMT", and hour 0 shows as 12 on the
    // 12-hour clock.
    const QDateTime utc(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(formatDate(utc, QStringLiteral("X ZZZZZ O h a"), us),
              QStringLiteral("Z Z GMT 12 AM"));
    // An invalid QDateTime renders each field as empty, leaving only the literal dashes.
    EXPECT_EQ(formatDate(QDateTime(), QStringLiteral("yyyy-MM-dd"), us), QStringLiteral("--"));
}
