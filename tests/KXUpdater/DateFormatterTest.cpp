/*
 * Checks that DateFormatter, with a fixed US English locale, calls the day of now, the day before
 * and the day after Today, Yesterday and Tomorrow, and writes any other day as a long date. Each
 * form ends with " at " plus the locale's short time.
 */
#include <KXUpdater/DateFormatter.h>

#include <gtest/gtest.h>

using namespace kxupdater;

TEST(DateFormatter, NamesTheDaysNextToTodayAndGivesOthersInFull) {
    DateFormatter formatter;
    formatter.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2024, 3, 6), QTime(12, 0));
    const QTime time(15, 42);
    // The expected time comes from the same locale, so the test does not depend on that locale's
    // clock style.
    const QString clock = formatter.locale.toString(time, QLocale::ShortFormat);
    EXPECT_EQ(formatter.string(QDateTime(QDate(2024, 3, 6), time), now), "Today at " + clock);
    EXPECT_EQ(formatter.string(QDateTime(QDate(2024, 3, 5), time), now), "Yesterday at " + clock);
    EXPECT_EQ(formatter.string(QDateTime(QDate(2024, 3, 7), time), now), "Tomorrow at " + clock);
    const QString older = formatter.string(QDateTime(QDate(2023, 12, 24), time), now);
    EXPECT_TRUE(older.contains(QLatin1String("December 24, 2023"))) << older.toStdString();
    EXPECT_TRUE(older.endsWith(" at " + clock)) << older.toStdString();
}
