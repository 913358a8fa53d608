/*
 * Checks the kx string helpers against fixed inputs: batch and single replacement with compare
 * options and ranges, the regular-expression wrappers, counter suffixes, number padding, natural
 * ordering, a few text utilities and the file-existence queries. Most tests are tables of cases
 * run through one call. Helpers that have an in-place twin are checked both ways on the same case,
 * so the two forms must agree. Regex helpers given a pattern that does not compile return empty or
 * absent results rather than throwing.
 */
#include "Python.h"

#include <KXExtensions/String.h>
#include <KXExtensions/StringReplacementError.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(BatchReplacing, ReplacesEachInputWithItsOwnReplacement) {
    // Input i takes replacement i: "a-b" gets "+" and "c-d" gets "*", while a surplus replacement
    // such as "unused" is ignored rather than rejected. In the second call the range 0..2 covers
    // only the first two characters, so only the leading A or a is replaced, and it matches either
    // letter case.
    EXPECT_EQ(kx::batchReplacingOccurrences({"a-b", "c-d"}, "-", {"+", "*", "unused"}),
              QStringList({"a+b", "c*d"}));
    // Options and range apply to every input alike.
    EXPECT_EQ(kx::batchReplacingOccurrences({"A-a", "a-A"}, "a", {"1", "2"},
                                            kx::CompareOption::caseInsensitive,
                                            kx::StringRange{0, 2}),
              QStringList({"1-a", "2-A"}));
    // With regularExpression the replacement may cite groups. In x12y3 the match 12 gives $1 = 1
    // and $2 = 2, so <2|1>. The lone 3 gives $1 = 3 and an empty $2, so <|3>.
    EXPECT_EQ(kx::batchReplacingOccurrences({"x12y3"}, "(\\d)(\\d*)", {"<$2|$1>"},
                                            kx::CompareOption::regularExpression),
              QStringList({"x<2|1>y<|3>"}));
}

TEST(BatchReplacing, FailsWhenReplacementsRunShort) {
    try {
        // Two inputs against one replacement: the call throws instead of returning a partial list.
        kx::batchReplacingOccurrences({"a-b", "c-d"}, "-", {"+"});
        FAIL() << "no error";
    } catch (const kx::StringReplacementError& e) {
        EXPECT_EQ(e.kind(), kx::StringReplacementError::Kind::tooManyElements);
        EXPECT_EQ(e.elementCount(), 2);
        EXPECT_EQ(e.replacementCount(), 1);
        // The error keeps both counts and builds its failure reason from them, while the
        // description and recovery suggestion stay empty.
        EXPECT_EQ(e.failureReason(), "More input strings (2) given than replacement strings (1).");
        EXPECT_EQ(e.errorDescription(), std::nullopt);
        EXPECT_EQ(e.recoverySuggestion(), std::nullopt);
    }
}

TEST(ReplacingOccurrences, EdgeCases) {
    // A case gives text, target, replacement, compare options, an optional range and the expected
    // result; an empty range optional means the whole text.
    struct Case {
        QString text, target, replacement;
        kx::CompareOptions options;
        std::optional<kx::StringRange> range;
        QString expected;
    };
    using O = kx::CompareOption;
    // With anchored plus backwards only a match ending at the text's end counts, hence abx. The
    // escaped \$1 is a literal dollar, so each of the three characters matched by "." becomes $1.
    // With range 1..100 the search starts at index 1, so the first ab at index 0 is skipped and
    // the overlong range is clipped rather than refused.
    const Case cases[] = {
        {"aaa", "", "x", {}, {}, "aaa"},             // an empty target finds nothing
        {"abab", "ab", "x", O::anchored, {}, "xab"}, // only at the start
        {"abab", "ab", "x", O::anchored | O::backwards, {}, "abx"},
        {"abab", "ab", "x", {}, kx::StringRange{1, 100}, "abx"}, // range cut at the text's end
        {"a.b", ".", "\\$1", O::regularExpression, {}, "$1$1$1"},
        {"a(b", "(", "x", O::regularExpression, {}, "a(b"}, // a bad pattern replaces nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(kx::replacingOccurrences(c.text, c.target, c.replacement, c.options, c.range),
                  c.expected)
            << c.text.toStdString() << " " << c.target.toStdString();
}

TEST(RegularExpression, SearchesTheWholeTextInUtf16Units) {
    // The emoji is one code point but two UTF-16 units, so the size is 6 and the digit 7 starts at
    // unit 5; counting code points would give 4.
    const QString text = QStringLiteral("\U0001F600abc7");
    ASSERT_EQ(text.size(), 6);
    const auto match = kx::firstMatch(kx::regularExpression("\\d+"), text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->capturedStart(), 5);
    EXPECT_EQ(kx::matchedString(*match, 0, text), "7");

    const auto all = kx::matches(kx::regularExpression("\\d"), "1a2b3");
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].captured(), "3");
    // An uncompilable pattern yields an empty match list and no first match, not an error.
    EXPECT_TRUE(kx::matches(kx::regularExpression("("), "(").isEmpty());
    EXPECT_FALSE(kx::firstMatch(kx::regularExpression("("), "("));
}

TEST(RegularExpression, MatchedStringByNameAndNumber) {
    const QString text = "key=value";
    // Groups are numbered key 1, value 2, rest 3; group 0 is the whole match.
    const auto re = kx::regularExpression("(?<key>\\w+)=(?<value>\\w+)(?<rest>;.*)?");
    const auto match = kx::firstMatch(re, text);
    ASSERT_TRUE(match);
    EXPECT_EQ(kx::matchedString(*match, "value", text), "value");
    EXPECT_EQ(kx::matchedString(*match, 1, text), "key");
    EXPECT_EQ(kx::matchedString(*match, "rest", text), std::nullopt); // took no part
    EXPECT_EQ(kx::matchedString(*match, "nope", text), std::nullopt); // not declared
    // Only groups 0 to 3 exist, so both 4 and -1 fall outside and give nullopt.
    EXPECT_EQ(kx::matchedString(*match, 4, text), std::nullopt);
    EXPECT_EQ(kx::matchedString(*match, -1, text), std::nullopt);
}

TEST(RegularExpression, SubstringAndPatternTest) {
    // With one group the result is that group's text, not the whole match -12.
    EXPECT_EQ(kx::substring("photo-12.png", "-(\\d+)"), "12");
    // With two groups the result is -12, not the first group alone.
    EXPECT_EQ(kx::substring("photo-12.png", "(-)(\\d+)"), "-12");
    // The pattern matches -12, but its only group took no part, so the result is nullopt.
    EXPECT_EQ(kx::substring("photo-12.png", "-(x)?\\d+"), std::nullopt);
    EXPECT_EQ(kx::substring("photo", "\\d"), std::nullopt);
    EXPECT_EQ(kx::substring("photo", "("), std::nullopt);

    // The search is case-sensitive and may hit anywhere unless the pattern anchors itself; a bad
    // pattern answers false.
    EXPECT_TRUE(kx::matchesRegex("photo-2", "\\d"));
    EXPECT_FALSE(kx::matchesRegex("photo-2", "^\\d"));
    EXPECT_FALSE(kx::matchesRegex("Photo", "photo"));
    EXPECT_FALSE(kx::matchesRegex("(", "("));
}

TEST(IncrementingCounter, RaisesOrAppendsTheTrailingCounter) {
    struct Case {
        QString text;
        std::int64_t starting, by;
        QString format, delimiter, expected;
    };
    // Twenty nines exceed the int64 range, so that suffix is not read as a counter and a fresh
    // delimiter and starting value are appended.
    const QString nines(20, u'9');
    // photo-09 is read as 9 and printed as 10 with no leading zero. The empty suffix of photo- is
    // no number, so -1 is appended. The int64 maximum cannot take +1, so a new counter is
    // appended. file12 has no "." delimiter, so its trailing digits are not a counter. In "(%ld)
    // %%" the %ld takes the value and %% prints one percent sign.
    const Case cases[] = {
        {"photo", 1, 1, "%d", "-", "photo-1"},
        {"photo-1", 1, 1, "%d", "-", "photo-2"},
        {"photo-09", 1, 1, "%d", "-", "photo-10"},
        {"photo-", 1, 1, "%d", "-", "photo--1"},
        {"photo-" + nines, 1, 1, "%d", "-", "photo-" + nines + "-1"},
        {"photo-7", 1, 1, "%03d", "-", "photo-008"},
        {"file12", 1, 1, "%d", ".", "file12.1"},
        {"photo-3", 1, -1, "%d", "-", "photo-2"},
        {"photo-5000000000", 1, 1, "%d", "-", "photo-5000000001"}, // all 64 bits are printed
        {"photo-9223372036854775807", 1, 1, "%d", "-", "photo-9223372036854775807-1"},
        {"a_1", 1, 1, "(%ld) %%", "_", "a_(2) %"},
        {"a", 1, 1, "%s-%d-%d", "_", "a_%s-1-%d"}, // only one integer conversion is filled
        {"a", 1, 1, "%x", "_", "a_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::incrementingCounter(c.text, c.starting, c.by, c.format, c.delimiter),
                  c.expected)
            << c.text.toStdString();
        // The in-place form must yield the same text as the returning form.
        QString inPlace = c.text;
        kx::incrementCounter(inPlace, c.starting, c.by, c.format, c.delimiter);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(TextHelpers, MinifiedCamelCapsTrimming) {
    // Only line feeds are removed; the carriage return stays.
    EXPECT_EQ(kx::minified("a\r\nb\nc"), "a\rbc");

    // Judging by these pairs, a single space goes before the first uppercase letter after the
    // first character. A leading capital and any later capitals get none, and letters beyond the
    // 16-bit range count too.
    const std::pair<QString, QString> camel[] = {
        {"camelCaps", "camel Caps"},
        {"aB", "a B"},
        {"ABC", "A BC"},
        {"XMLParser", "X MLParser"},
        {"", ""},
        {"\u00e9\u00c9t\u00e9", "\u00e9 \u00c9t\u00e9"},
        {"a\U0001D400", "a \U0001D400"}, // an uppercase letter outside the 16-bit range
    };
    for (const auto& [text, expected] : camel)
        EXPECT_EQ(kx::camelCaps(text), expected) << text.toStdString();

    // Tab, space and U+2003 are trimmed. A trailing newline is not, and it shields the space and
    // no-break space before it.
    EXPECT_EQ(kx::trimmingWhiteSpace("\t a b \u00a0\n"), "a b \u00a0\n");
    EXPECT_EQ(kx::trimmingWhiteSpace("\u2003x\t"), "x");
    // No trimming happens here, so a lone space is not empty.
    EXPECT_TRUE(kx::isNotEmpty(" "));
    EXPECT_FALSE(kx::isNotEmpty(""));
    EXPECT_EQ(kx::orEmpty(std::nullopt), "");
    EXPECT_EQ(kx::orEmpty(QString("x")), "x");
    // e with a combining acute forms one character and the emoji another, so the count is 2 while
    // the UTF-16 length is 4.
    EXPECT_EQ(kx::characterCount("e\u0301\U0001F600"), 2);
}

TEST(TextHelpers, PaddingNumbers) {
    struct Case {
        QString text;
        std::int64_t width;
        QString padding, expected;
    };
    // A digit run shorter than width gets (width minus run length) copies of padding in front, so
    // 7 at width 3 gets two copies of ab. Runs already at width, such as 1234, are untouched, and
    // width 0 or below changes nothing. The minus sign is not read as part of the number.
    const Case cases[] = {
        {"a7b12c1234", 3, "0", "a007b012c1234"},
        {"7", 3, "ab", "abab7"},
        {"a7", 0, "0", "a7"},
        {"a7", -2, "0", "a7"},
        {"\u0663-4", 2, "0", "0\u0663-04"}, // digits of any script
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::paddingNumbers(c.text, c.width, c.padding), c.expected)
            << c.text.toStdString();
        QString inPlace = c.text;
        kx::padNumbers(inPlace, c.width, c.padding);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(TextHelpers, NaturalOrder) {
    // Digit runs compare as numbers, so 2 precedes 10.
    EXPECT_TRUE(kx::naturallyPrecedes("file2", "file10"));
    EXPECT_FALSE(kx::naturallyPrecedes("file10", "file2"));
    // Letter case is ignored, so File and file each fail to precede the other, and apple comes
    // before Banana.
    EXPECT_FALSE(kx::naturallyPrecedes("File", "file"));
    EXPECT_FALSE(kx::naturallyPrecedes("file", "File"));
    EXPECT_TRUE(kx::naturallyPrecedes("apple", "Banana"));
}

TEST(FileTests, ExistenceAndFolders) {
    const QString dir = testsupport::temporaryDirectory();
    const QString file = dir + "/plain.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // isDirectory starts true, so the checks below show the call writes false both for a plain
    // file and for a missing path.
    bool isDirectory = true;
    EXPECT_TRUE(kx::fileExists(QUrl::fromLocalFile(file), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_TRUE(kx::fileExists(QUrl::fromLocalFile(dir), &isDirectory));
    EXPECT_TRUE(isDirectory);
    EXPECT_FALSE(kx::fileExists(QUrl::fromLocalFile(dir + "/missing"), &isDirectory));
    EXPECT_FALSE(isDirectory);

    EXPECT_TRUE(kx::fileIsDirectory(QUrl::fromLocalFile(dir)));
    EXPECT_FALSE(kx::fileIsDirectory(QUrl::fromLocalFile(file)));
    EXPECT_FALSE(kx::fileIsDirectory(QUrl::fromLocalFile(dir + "/missing")));
}

} // namespace
