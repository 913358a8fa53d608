/*
 * Tests that NumberFormatter writes numbers in its locale with an optional suffix and reads typed
 * text back leniently, refusing text below its minimum or not fitting its style. NumberField is
 * then checked as the text field that shows a value through such a formatter, writes an accepted
 * entry through its setter and falls back to the current value when the entry is refused.
 */
#include <platform/AppKit/NumberField.h>
#include <platform/AppKit/NumberFormatter.h>

#include <QTest>

#include <gtest/gtest.h>

using platform::NumberFormatter;

namespace {

// Whole pixel counts with a " px" suffix and no grouping; being lenient, the reader also takes the
// number without the suffix or with spaces around it.
NumberFormatter pixelFormatter(double minimum, QLocale locale) {
    NumberFormatter f;
    f.allowsFloats = false;
    f.numberStyle = NumberFormatter::NumberStyle::none;
    f.positiveSuffix = QStringLiteral(" px");
    f.lenient = true;
    f.minimum = minimum;
    f.locale = locale;
    return f;
}

// Decimal style with fractions and locale grouping, refusing anything below 1.
NumberFormatter decimalFormatter(QLocale locale) {
    NumberFormatter f;
    f.numberStyle = NumberFormatter::NumberStyle::decimal;
    f.lenient = true;
    f.minimum = 1;
    f.locale = locale;
    return f;
}

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

} // namespace

TEST(NumberFormatter, WritesInTheLocaleWithSuffix) {
    // Number style none writes no group separator even in German, so 12000 stays "12000 px".
    EXPECT_EQ(pixelFormatter(100, english).string(3000), "3000 px");
    EXPECT_EQ(pixelFormatter(100, german).string(12000), "12000 px");
    EXPECT_EQ(decimalFormatter(english).string(16), "16");
    EXPECT_EQ(decimalFormatter(english).string(2.35), "2.35");
    EXPECT_EQ(decimalFormatter(german).string(2.35), "2,35");
    // Decimal style groups thousands by the locale, so 10000 becomes "10,000" in English.
    EXPECT_EQ(decimalFormatter(english).string(10000), "10,000");
}

TEST(NumberFormatter, ReadsLenientlyAndRejects) {
    struct Case {
        NumberFormatter formatter;
        QString text;
        std::optional<double> expected;
    };
    // Each row gives the expected value or nullopt for a refusal: "99" fails the minimum of 100
    // while "100" passes, "12.5" fails because floats are off, and "0.5" fails the decimal minimum
    // of 1.
    const Case cases[] = {
        {pixelFormatter(100, english), "2500", 2500},
        {pixelFormatter(100, english), "2500 px", 2500},
        {pixelFormatter(100, english), " 2500px ", 2500},
        {pixelFormatter(100, english), "99", std::nullopt},
        {pixelFormatter(100, english), "100", 100},
        {pixelFormatter(0, english), "0", 0},
        {pixelFormatter(0, english), "-1", std::nullopt},
        {pixelFormatter(0, english), "12.5", std::nullopt},
        {pixelFormatter(0, english), "abc", std::nullopt},
        {pixelFormatter(0, english), "", std::nullopt},
        {decimalFormatter(english), "1.5", 1.5},
        {decimalFormatter(english), "0.5", std::nullopt},
        {decimalFormatter(english), "0", std::nullopt},
        {decimalFormatter(english), "1,000", 1000},
        {decimalFormatter(german), "2,35", 2.35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatter.number(c.text), c.expected) << c.text.toStdString();
}

TEST(NumberField, CommitsAcceptedTextAndRevertsRejectedText) {
    const NumberFormatter formatter = pixelFormatter(100, english);
    double width = 3000;
    // The field reads the value through the first function and writes an accepted entry through
    // the second, both bound to the local width.
    platform::NumberField field(formatter, {[&] { return width; }, [&](double v) { width = v; }});
    EXPECT_EQ(field.text(), "3000 px");

    field.selectAll();
    QTest::keyClicks(&field, "2500");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(width, 2500);
    EXPECT_EQ(field.text(), "2500 px");

    field.selectAll();
    // 99 is below the minimum of 100, so Return leaves width at 2500 and the text goes back to the
    // formatted current value.
    QTest::keyClicks(&field, "99");
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(width, 2500);
    EXPECT_EQ(field.text(), "2500 px");
}
