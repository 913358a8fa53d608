/*
 * Checks the kx functions that count whole calendar or clock units between two local QDateTimes,
 * and kx::DateFormatter::stringForNow. Each function is called with the later-meant time first,
 * f(to, from), so a result is positive when `to` lies after `from`. Partial units are dropped
 * toward zero in both directions.
 */
#include <KXExtensions/DateDifference.h>

#include <QThread>

#include <gtest/gtest.h>

namespace {

// Uses local time, so month and year counts follow the local calendar and clock.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s)); // local time
}

TEST(DateDifference, CountsWholeUnitsOfOneKindTowardZero) {
    using F = std::int64_t (*)(const QDateTime&, const QDateTime&);
    struct Case {
        const char* name;
        F f;
        QDateTime from, to;
        std::int64_t expected;
    };
    const QDateTime base = at(2024, 1, 31, 10);
    // A worked case for truncation toward zero: 40 days are 5.7 weeks, giving 5. Likewise -13 days
    // give -1, 119 s give 1 minute and -2999 ms give -2 seconds.
    const Case cases[] = {
        {"days +36h", kx::days, base, base.addSecs(36 * 3600), 1},
        {"days -36h", kx::days, base, base.addSecs(-36 * 3600), -1},
        {"days 40", kx::days, base, base.addDays(40), 40},
        {"weeks 40 days", kx::weeks, base, base.addDays(40), 5},
        {"weeks -13 days", kx::weeks, base, base.addDays(-13), -1},
        {"hours 40 days", kx::hours, base, base.addDays(40), base.secsTo(base.addDays(40)) / 3600},
        {"minutes", kx::minutes, base, base.addSecs(119), 1},
        {"seconds", kx::seconds, base, base.addMSecs(-2999), -2},
        {"months end of month", kx::months, at(2024, 1, 31, 10), at(2024, 2, 29, 10), 1},
        {"months short by an hour", kx::months, at(2024, 1, 15, 10), at(2024, 3, 15, 9), 1},
        {"months backwards", kx::months, at(2024, 3, 10), at(2024, 1, 15), -1},
        {"months 40 days", kx::months, base, base.addDays(40), 1},
        {"years short by a day", kx::years, at(2020, 6, 2), at(2024, 6, 1), 3},
        {"years", kx::years, at(2020, 6, 2), at(2024, 6, 2), 4},
        {"years backwards", kx::years, at(2024, 6, 2), at(2020, 6, 3), -3},
        {"invalid", kx::days, QDateTime(), base, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.f(c.to, c.from), c.expected) << c.name;
}

TEST(DateFormatter, StringForNowFormatsTheMomentOfTheCall) {
    kx::DateFormatter formatter;
    // The quoted T, UTC and the C locale make the output parse as ISO 8601 with milliseconds at
    // 307.
    formatter.dateFormat = "yyyy-MM-dd'T'HH:mm:ss.SSS";
    formatter.timeZone = QTimeZone::utc();
    formatter.locale = QLocale::c();

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QString first = formatter.stringForNow();
    // The 5 ms pause makes the two stamps differ at millisecond resolution, which the strict
    // EXPECT_LT needs.
    QThread::msleep(5);
    const QString second = formatter.stringForNow();
    const QDateTime after = QDateTime::currentDateTimeUtc();

    const QDateTime a = QDateTime::fromString(first, Qt::ISODateWithMs);
    const QDateTime b = QDateTime::fromString(second, Qt::ISODateWithMs);
    ASSERT_TRUE(a.isValid() && b.isValid()) << first.toStdString();
    EXPECT_LE(before.toMSecsSinceEpoch(), a.toMSecsSinceEpoch());
    EXPECT_LT(a, b);
    EXPECT_LE(b.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
    // stringForNow leaves the configured format unchanged.
    EXPECT_EQ(formatter.dateFormat, "yyyy-MM-dd'T'HH:mm:ss.SSS");
}

} // namespace
