/*
 * Checks the AspectRatio frame-line type: decoding from and encoding to platform value trees,
 * equality and hashing, the icon, fitting and rotate helpers, text descriptions, the built-in
 * default and sample ratios, and the locale-aware FormatStyle. Coded inputs start from
 * requiredOnly(), the smallest dictionary that decodes. The with/without helpers derive each
 * variant from a fresh copy, so cases never share edits. plainFrameLine gives each call a new id,
 * so tests that need two equal lines copy one rather than building it twice. The format fixture
 * restores the process-wide default locale after every test.
 */
#include "CodingHelpers.h"
#include "FrameLines.h"

#include <overlay/AspectRatio.h>

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace overlay;
using namespace overlaytest;
using pictor::Color;
using pictor::Size;
using platform::DecodingError;
using platform::Value;

namespace {

// Written in upper case, so the lower-cased copy in one test checks that ids are read
// case-insensitively.
const QString someId = QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

// Builds the coded form of a color as a dictionary with one number per channel.
Value colorValue(double r, double g, double b, double a) {
    return dict({{"red", Value(r)}, {"green", Value(g)}, {"blue", Value(b)}, {"alpha", Value(a)}});
}

// The keys every frame line must have.
Value requiredOnly() {
    return dict({{"id", Value(someId)},
                 {"width", Value(16)},
                 {"height", Value(9.0)},
                 {"color", colorValue(1, 0, 0, 1)},
                 {"weight", Value(10)}});
}

// Takes base by value, so the caller's tree is untouched; set adds the key or replaces an existing
// one.
Value with(Value base, const QString& key, Value value) {
    base.toDictionary().set(key, std::move(value));
    return base;
}

Value without(Value base, const QString& key) {
    base.toDictionary().remove(key);
    return base;
}

using testsupport::plainFrameLine;

// Lists keys in the dictionary's own iteration order, which lets a test check that encoding writes
// fields in declaration order.
QStringList keysOf(const Value& v) {
    QStringList keys;
    for (const auto& entry : v.toDictionary())
        keys << entry.first;
    return keys;
}

TEST(AspectRatioCoding, MissingOptionalKeysTakeTheirDefaults) {
    // width is coded as the integer 16 but is read into a double, so integer input is accepted for
    // real fields.
    const AspectRatio r = platform::Decoder(requiredOnly()).decode<AspectRatio>();
    EXPECT_EQ(r.id, QUuid(someId));
    EXPECT_EQ(r.width, 16.0);
    EXPECT_EQ(r.height, 9.0);
    EXPECT_EQ(r.color, Color(1, 0, 0, 1));
    EXPECT_EQ(r.fillColor, Color(0, 0, 0, 0));
    EXPECT_EQ(r.weight, 10.0);
    EXPECT_EQ(r.rowType, GridType::none());
    EXPECT_EQ(r.columnType, GridType::none());
    EXPECT_TRUE(r.clearParent);
    EXPECT_FALSE(r.children);

    // Written back with every defaulted key, in field order, and no children.
    const Value written = platform::Encoder::encodeValue(r);
    // Every defaulted key is written back even though none was in the input; children is absent
    // because it decoded to nullopt.
    EXPECT_EQ(keysOf(written), QStringList({"id", "width", "height", "color", "fillColor", "weight",
                                            "rowType", "columnType", "clearParent"}));
    const auto& d = written.toDictionary();
    EXPECT_EQ(*d.find("id"), Value(someId));
    EXPECT_EQ(*d.find("fillColor"), colorValue(0, 0, 0, 0));
    // A grid type with no payload is coded as a one-key dictionary whose value is an empty
    // dictionary.
    EXPECT_EQ(*d.find("rowType"), dict({{"none", dict({})}}));
    EXPECT_EQ(*d.find("clearParent"), Value(true));
    // The integer 16 read in comes back out as a real.
    EXPECT_TRUE(d.find("width")->isReal());
}

TEST(AspectRatioCoding, PresentValuesAreReadAndUnknownKeysIgnored) {
    Value coded = with(requiredOnly(), "fillColor", colorValue(0, 0, 0.5, 0.25));
    coded = with(coded, "rowType", dict({{"pixels", dict({{"_0", Value(100)}})}}));
    coded = with(coded, "columnType", dict({{"divisor", dict({{"_0", Value(3)}})}}));
    coded = with(coded, "clearParent", Value(false));
    // The key differs from "weight" only by case, so it is an unknown key and must not replace the
    // required weight of 10.
    coded = with(coded, "Weight", Value(QStringLiteral("ignored")));
    coded = with(coded, "id", Value(someId.toLower()));
    const AspectRatio r = platform::Decoder(coded).decode<AspectRatio>();
    EXPECT_EQ(r.id, QUuid(someId));
    EXPECT_EQ(r.fillColor, Color(0, 0, 0.5, 0.25));
    EXPECT_EQ(r.rowType, GridType::pixels(100));
    EXPECT_EQ(r.columnType, GridType::divisor(3));
    EXPECT_FALSE(r.clearParent);
}

// keyNotFound errors are checked through key(), which names the missing key itself. Other kinds
// are checked through the first element of the coding path, because the failing value sits at that
// top-level key.
TEST(AspectRatioCoding, RequiredOrMalformedKeysFailAtThatKey) {
    struct Case {
        const char* name;
        Value coded;
        DecodingError::Kind kind;
        QString key;
    };
    const Value text = Value(QStringLiteral("x"));
    const Case cases[] = {
        {"no id", without(requiredOnly(), "id"), DecodingError::Kind::keyNotFound, "id"},
        {"no width", without(requiredOnly(), "width"), DecodingError::Kind::keyNotFound, "width"},
        {"no height", without(requiredOnly(), "height"), DecodingError::Kind::keyNotFound,
         "height"},
        {"no color", without(requiredOnly(), "color"), DecodingError::Kind::keyNotFound, "color"},
        {"no weight", without(requiredOnly(), "weight"), DecodingError::Kind::keyNotFound,
         "weight"},
        {"id not a UUID", with(requiredOnly(), "id", text), DecodingError::Kind::dataCorrupted,
         "id"},
        {"width as text", with(requiredOnly(), "width", text), DecodingError::Kind::typeMismatch,
         "width"},
        {"clearParent as text", with(requiredOnly(), "clearParent", text),
         DecodingError::Kind::typeMismatch, "clearParent"},
        {"clearParent as a number", with(requiredOnly(), "clearParent", Value(1)),
         DecodingError::Kind::typeMismatch, "clearParent"},
        {"fillColor as text", with(requiredOnly(), "fillColor", text),
         DecodingError::Kind::typeMismatch, "fillColor"},
        {"rowType without a case", with(requiredOnly(), "rowType", dict({})),
         DecodingError::Kind::typeMismatch, "rowType"},
        {"children not a list", with(requiredOnly(), "children", dict({})),
         DecodingError::Kind::typeMismatch, "children"},
        {"a child without weight",
         with(requiredOnly(), "children", Value(Value::Array{without(requiredOnly(), "weight")})),
         DecodingError::Kind::keyNotFound, "weight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = decodingError<AspectRatio>(c.coded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), c.kind);
        if (c.kind == DecodingError::Kind::keyNotFound) {
            ASSERT_TRUE(error->key());
            EXPECT_EQ(error->key()->stringValue, c.key);
        } else {
            ASSERT_FALSE(error->codingPath().empty());
            EXPECT_EQ(error->codingPath().front().stringValue, c.key);
        }
    }
}

// children is optional: nullopt and an empty vector must differ in equality and hash, and when
// encoded, where only the empty vector writes a "children" key.
TEST(AspectRatioCoding, NoChildrenListDiffersFromAnEmptyOne) {
    AspectRatio withEmpty = plainFrameLine(4, 3);
    withEmpty.children = std::vector<AspectRatio>{};
    AspectRatio withNone = withEmpty;
    withNone.children.reset();
    EXPECT_NE(withEmpty, withNone);
    EXPECT_NE(pictor::hashValue(withEmpty), pictor::hashValue(withNone));

    const Value written = platform::Encoder::encodeValue(withEmpty);
    ASSERT_TRUE(written.toDictionary().find("children"));
    EXPECT_EQ(*written.toDictionary().find("children"), Value(Value::Array{}));
    EXPECT_EQ(platform::Decoder(written).decode<AspectRatio>(), withEmpty);
    EXPECT_FALSE(platform::Encoder::encodeValue(withNone).toDictionary().contains("children"));
}

TEST(AspectRatioCoding, TreeRoundTripsWithUpperCaseIds) {
    AspectRatio child = plainFrameLine(4, 3);
    child.clearParent = false;
    // A negative divisor is used to show it round-trips unchanged; the test does not range-check
    // it.
    child.rowType = GridType::divisor(-2);
    AspectRatio grandchild = plainFrameLine(1, 1);
    // An empty child list deep in the tree must survive the round trip and not collapse to
    // nullopt.
    grandchild.children = std::vector<AspectRatio>{};
    child.children = std::vector<AspectRatio>{grandchild};
    AspectRatio root = plainFrameLine(2.35, 1);
    root.fillColor = Color(0.1, 0.2, 0.3, 0.4);
    root.children = std::vector<AspectRatio>{child, plainFrameLine(9, 16)};

    const Value written = platform::Encoder::encodeValue(root);
    EXPECT_EQ(platform::Decoder(written).decode<AspectRatio>(), root);
    const QString id = written.toDictionary().find("id")->toString();
    EXPECT_EQ(id, id.toUpper());
    // 36 is the hyphenated UUID text length, so ids are written without braces.
    EXPECT_EQ(id.size(), 36);
}

TEST(AspectRatio, EqualityCoversIdAndFloatingPointRules) {
    const AspectRatio a = plainFrameLine(16, 9);
    const AspectRatio copy = a;
    EXPECT_EQ(copy, a);
    EXPECT_EQ(pictor::hashValue(copy), pictor::hashValue(a));
    // Two lines with the same terms still differ, because each plainFrameLine call gets a new id.
    EXPECT_NE(plainFrameLine(16, 9), a); // a new id

    AspectRatio zero = a;
    zero.weight = 0.0;
    AspectRatio negativeZero = a;
    negativeZero.weight = -0.0;
    // 0.0 and -0.0 compare equal under IEEE rules, and the hash must agree with equality for them.
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(pictor::hashValue(zero), pictor::hashValue(negativeZero));

    AspectRatio nan = a;
    nan.width = std::numeric_limits<double>::quiet_NaN();
    const AspectRatio nanCopy = nan;
    // A NaN term makes a line unequal even to its own copy, because equality compares doubles
    // directly.
    EXPECT_NE(nanCopy, nan);

    AspectRatio nestedChange = a;
    nestedChange.children = std::vector<AspectRatio>{plainFrameLine(1, 1)};
    AspectRatio other = nestedChange;
    (*other.children)[0].weight = 3;
    // Equality reaches into the children, so a change to one nested weight is seen.
    EXPECT_NE(other, nestedChange);
}

TEST(AspectRatio, IntegerInitializerGivesFloatingPointTerms) {
    const AspectRatio r(16, 9, Color::black(), Color::clear(), 2, GridType::pixels(5),
                        GridType::divisor(2), std::nullopt);
    EXPECT_EQ(r.width, 16.0);
    EXPECT_EQ(r.height, 9.0);
    EXPECT_TRUE(r.clearParent);
    // The constructor assigns a fresh id and leaves clearParent at true when it is not passed.
    EXPECT_FALSE(r.id.isNull());
}

TEST(AspectRatio, IconsFollowTheRatio) {
    struct Case {
        double w, h;
        const char* icon;
    };
    // The icon compares width and height only: wider gives "rectangle", taller gives
    // "rectangle.portrait", equal gives "square", including 0:0; a zero on one side still picks
    // the matching orientation.
    const Case cases[] = {{16, 9, "rectangle"}, {9, 16, "rectangle.portrait"}, {5, 5, "square"},
                          {0, 0, "square"},     {0, 5, "rectangle.portrait"},  {5, 0, "rectangle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        EXPECT_EQ(plainFrameLine(c.w, c.h).icon(), QString::fromLatin1(c.icon));
        EXPECT_EQ(plainFrameLine(c.w, c.h).iconFill(), QString::fromLatin1(c.icon) + ".fill");
    }
}

TEST(AspectRatio, FittingKeepsTheRatioInsideTheMargin) {
    struct Case {
        double w, h;
        Size in;
        double fittedW, fittedH;
    };
    // With 16:9 in 3000 x 2000 and 100: the 100 comes off each side of the width, 3000 - 200 =
    // 2800, and 2800 * 9 / 16 = 1575 fits under the height, so the width limits. 9:16 is
    // height-limited instead: 2000 * 9 / 16 = 1125. Results always carry a 0 third term.
    const Case cases[] = {
        {16, 9, Size(3000, 2000, 100), 2800, 1575},
        {3, 2, Size(3000, 2000, 0), 3000, 2000},
        {1, 1, Size(3000, 2000, 0), 2000, 2000},
        {9, 16, Size(3000, 2000, 0), 1125, 2000},
    };
    for (const Case& c : cases) {
        const Size fitted = plainFrameLine(c.w, c.h).fitting(c.in);
        EXPECT_EQ(fitted, Size(c.fittedW, c.fittedH, 0.0)) << c.w << "x" << c.h;
    }
    const Size fourByThree = plainFrameLine(4, 3).fitting(Size(3000, 2000, 0));
    // 2000 * 4 / 3 = 2666.666…, which is not exact in a double, so a tolerance is used.
    EXPECT_NEAR(fourByThree.width, 2666.67, 0.005);
    EXPECT_EQ(fourByThree.height, 2000.0);

    // A not-a-number ratio is limited by the width.
    const Size degenerate = plainFrameLine(0, 0).fitting(Size(3000, 2000, 0));
    EXPECT_EQ(degenerate.width, 3000.0);
    EXPECT_TRUE(std::isnan(degenerate.height));
}

TEST(AspectRatio, RotateSwapsTheTermsOnly) {
    AspectRatio r = plainFrameLine(16, 9);
    r.rowType = GridType::pixels(10);
    r.children = std::vector<AspectRatio>{plainFrameLine(1, 2)};
    const AspectRatio before = r;
    r.rotate();
    EXPECT_EQ(r.width, 9.0);
    EXPECT_EQ(r.height, 16.0);
    EXPECT_EQ(r.id, before.id);
    EXPECT_EQ(r.rowType, before.rowType);
    // rotate swaps only width and height; the id, grid types and children stay as they were, so
    // rotating twice restores the original.
    EXPECT_EQ(r.children, before.children);
    r.rotate();
    EXPECT_EQ(r, before);
}

TEST(AspectRatio, DescriptionUsesTheShortestNumbers) {
    // Whole numbers still show one decimal place, and 2.35 keeps only the digits it needs.
    EXPECT_EQ(plainFrameLine(16, 9).description(), QStringLiteral("Ratio 16.0 ∶ 9.0"));
    EXPECT_EQ(plainFrameLine(4, 3).description(), QStringLiteral("Ratio 4.0 ∶ 3.0"));
    EXPECT_EQ(plainFrameLine(2.35, 1).description(), QStringLiteral("Ratio 2.35 ∶ 1.0"));
}

TEST(AspectRatio, DefaultRatioIsNewEveryTimeInAPaletteColour) {
    const auto& palette = AspectRatio::lineColors();
    ASSERT_EQ(palette.size(), 11u);
    EXPECT_EQ(palette.front(), Color(141 / 255.0, 211 / 255.0, 199 / 255.0, 1));
    EXPECT_EQ(palette.back(), Color(255 / 255.0, 237 / 255.0, 111 / 255.0, 1));

    QSet<QUuid> ids;
    // Fifty calls must give fifty distinct ids, and each color must come from the palette, though
    // which one is not fixed.
    for (int i = 0; i < 50; ++i) {
        const AspectRatio r = AspectRatio::defaultRatio();
        ids.insert(r.id);
        EXPECT_NE(std::find(palette.begin(), palette.end(), r.color), palette.end());
        EXPECT_EQ(r.width, 1.0);
        EXPECT_EQ(r.height, 1.0);
        EXPECT_EQ(r.weight, 10.0);
        EXPECT_EQ(r.fillColor, Color::clear());
        EXPECT_TRUE(r.clearParent);
        EXPECT_FALSE(r.children);
    }
    EXPECT_EQ(ids.size(), 50);
}

TEST(AspectRatio, TestRatioHoldsTheTwoSamples) {
    const auto samples = AspectRatio::testRatio();
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].description(), QStringLiteral("Ratio 16.0 ∶ 9.0"));
    EXPECT_EQ(samples[0].fillColor, Color(0, 0, 0, 0.75));
    ASSERT_TRUE(samples[0].children);
    ASSERT_EQ(samples[0].children->size(), 1u);
    const AspectRatio& nested = samples[0].children->front();
    EXPECT_EQ(nested.fillColor, Color(0, 0, 126 / 255.0, 0.25));
    EXPECT_FALSE(nested.children);
    EXPECT_EQ(samples[1].rowType, GridType::divisor(3));
    EXPECT_EQ(samples[1].columnType, GridType::none());
    EXPECT_FALSE(samples[1].children);
    // Each testRatio call builds new lines with new ids, so samples from separate calls never
    // compare equal.
    EXPECT_NE(AspectRatio::testRatio()[0].id, samples[0].id);
}

// --- text format ---------------------------------------------------------------------------

class AspectRatioFormat : public ::testing::Test {
protected:
    // QLocale::setDefault changes process-wide state, and saved_ captured the default when the
    // fixture was built, so restoring it here keeps later tests unaffected.
    void TearDown() override { QLocale::setDefault(saved_); }
    QLocale saved_;
};

TEST_F(AspectRatioFormat, FollowsTheUsersLocale) {
    struct Case {
        const char* locale;
        double w, h;
        const char* text;
    };
    // Group separators follow the locale (10,000 against 10.000), and 1/3 is shown with six
    // significant digits.
    const Case cases[] = {
        {"en_US", 16, 9, "16∶9"},        {"en_US", 2.35, 1, "2.35∶1"},
        {"de_DE", 2.35, 1, "2,35∶1"},    {"en_US", 10000, 1, "10,000∶1"},
        {"de_DE", 10000, 1, "10.000∶1"}, {"en_US", 1.0 / 3, 1, "0.333333∶1"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(AspectRatio::FormatStyle().format(plainFrameLine(c.w, c.h)),
                  QString::fromUtf8(c.text))
            << c.locale << " " << c.w;
    }
}

TEST_F(AspectRatioFormat, GivenLocaleChangesNothing) {
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // The locale given to the style is ignored: output still follows the default locale, and the
    // style stays equal to, and hashes like, a default-constructed one.
    const auto style =
        AspectRatio::FormatStyle::aspectRatio().locale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(style.format(plainFrameLine(2.35, 1)), QStringLiteral("2.35∶1"));
    EXPECT_EQ(style, AspectRatio::FormatStyle());
    EXPECT_EQ(pictor::hashValue(style), pictor::hashValue(AspectRatio::FormatStyle()));
}

TEST_F(AspectRatioFormat, CodesAsAnEmptyRecordAndReadsAnything) {
    const AspectRatio::FormatStyle style;
    EXPECT_EQ(platform::Encoder::encodeValue(style), dict({}));
    // Decoding reads nothing from the input, so even a plain string yields the default style.
    EXPECT_EQ(platform::Decoder(Value(QStringLiteral("x"))).decode<AspectRatio::FormatStyle>(),
              style);
}

} // namespace
