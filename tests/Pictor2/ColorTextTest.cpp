/*
 * Checks Color::stringLiteral and Color::FormatStyle. stringLiteral accepts hex text marked by
 * "#", text beginning with "rgb" that holds a parenthesised, comma-separated list of plain
 * numbers, or an exact lower-case colour name. Everything else gives black. List numbers go
 * through the same count rules and clamp as fromComponents. FormatStyle writes a colour as hex,
 * hex with alpha, or rgba text, and is coded as {"format": {case: {}}}.
 */
#include <Pictor2/ColorText.h>
#include <Pictor2/NamedColors.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictor;
using Style = Color::FormatStyle;

namespace {

using platform::Dictionary;
using platform::Value;

// {"format": formatValue}
Style decodeStyle(const Value& formatValue) {
    // Wraps formatValue under the key "format" and decodes a Style from it.
    return platform::Decoder(Value(Dictionary({{"format", formatValue}}))).decode<Style>();
}

} // namespace

TEST(ColorStringLiteral, ParsesHexRGBListsAndNames) {
    struct Case {
        const char16_t* text;
        Color expected;
    };
    // Only the trailing blank of "#FF000080 " is trimmed before the hex is read.
    const Case cases[] = {
        {u"#FF0000", Color(1, 0, 0, 1)},
        {u"red", Color(1, 0, 0, 1)},
        {u"rgb(1,0,0)", Color(1, 0, 0, 1)},
        {u"rgba(1,0,0,1)", Color(1, 0, 0, 1)},
        {u"#FF000080 ", Color(1, 0, 0, 128 / 255.0)}, // trailing blank trimmed
        {u"#FF#80#00", Color(1, 128 / 255.0, 0, 1)},
        {u"seashell", colors::seashell()},
        // Numbers are taken on the 0…1 scale and clamped, not divided by 255.
        {u"rgb(255,0,0)", Color(1, 0, 0, 1)},
        {u"rgb(128,0,0)", Color(1, 0, 0, 1)},
        {u"rgb(0.5,0.5,0.5)", Color(0.5, 0.5, 0.5, 1)},
        // The count of numbers decides, not rgb or rgba.
        {u"rgba(0.5)", Color(0.5, 0.5, 0.5, 1)},
        {u"rgb(0.5,0.25)", Color(0.5, 0.5, 0.5, 0.25)},
        {u"rgb(1,0,0,0.5,7)", Color(1, 0, 0, 0.5)},
        {u"rgb(1,,0)", Color(1, 1, 1, 0)}, // empty pieces dropped
        {u"rgb(,1,0,0,)", Color(1, 0, 0, 1)},
        {u"rgb(1.2.3,0.5)", Color(0.5, 0.5, 0.5, 1)}, // malformed piece dropped, not 0
        {u"rgb(.5,5.,.)", Color(0.5, 0.5, 0.5, 1)},
        {u"rgb:rgb(0,0,1)", Color(0, 0, 1, 1)}, // first match anywhere
        {u"rgb(0,1,0)rgb(1,0,0)", Color(0, 1, 0, 1)},
        {u"rgb(0,0,1) and more", Color(0, 0, 1, 1)},
        {u"rgb(0,1,0,0.00000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"0000000001)",
         Color(0, 1, 0, 0)},
        {u"rgb(0,1,0,1000000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"000000000)",
         Color(0, 1, 0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::stringLiteral(c.text), c.expected)
            << QString::fromUtf16(c.text).toStdString();
}

TEST(ColorStringLiteral, EverythingElseIsBlack) {
    // Blanks, capitals, a leading blank, an empty or unclosed list, and a minus sign all fall
    // through to black.
    for (const char16_t* text : {
             u"rgba(1, 0, 0, 1)", // blanks inside the parentheses
             u"RGB(1,0,0)",       // capitals reach the name lookup
             u" #FF0000",         // a leading blank reaches the name lookup
             u" rgb(1,0,0)",
             u"rgb()",
             u"rgb(,)",
             u"rgbfoo(1,0,0)",
             u"rgb(1,0,0",
             u"Seashell",
             u"red ",
             u"",
             u"clear",
             u"rgb(-1,0,0)", // a minus sign is no part of the list
             // The prefixes are compared as whole characters: #️⃣ is no "#", b́ no "b".
             u"#\uFE0F\u20E3FF0000",
             u"rgb\u0301rgb(1,0,0)",
         })
        EXPECT_EQ(Color::stringLiteral(text), Color::black())
            << QString::fromUtf16(text).toStdString();
}

TEST(ColorStringLiteral, OtherDecimalDigitsMatchButAreNoNumbers) {
    // Arabic-Indic digits satisfy \d, so the list matches, but no piece is a number.
    EXPECT_EQ(Color::stringLiteral(u"rgb(\u0661,0.5)"), Color(0.5, 0.5, 0.5, 1));
}

TEST(ColorFormatStyle, Formats) {
    // hexAlpha adds alpha 0.5 as 80 (128). rgba writes 1 as "1.0" and keeps a dot under a German
    // locale, and a locale never changes the hex form.
    const Color orange(1, 0.5, 0, 0.5);
    EXPECT_EQ(Style::hex().format(orange), "#FF8000");
    EXPECT_EQ(Style::hexAlpha().format(orange), "#FF800080");
    EXPECT_EQ(Style::rgba().format(orange), "rgba(255,128,0,0.5)");
    EXPECT_EQ(Style(Style::Format::hexAlpha).format(Color(0, 0, 0, 0)), "#00000000");
    EXPECT_EQ(Style::rgba().format(Color(0, 0, 0, 1)), "rgba(0,0,0,1.0)");
    EXPECT_EQ(Style::hex().locale(QLocale(QLocale::German)).format(orange), "#FF8000");
    EXPECT_EQ(Style::rgba().locale(QLocale(QLocale::German)).format(Color(0, 0, 0, 0.25)),
              "rgba(0,0,0,0.25)");
}

// Styles compare and hash by their format alone.
TEST(ColorFormatStyle, EqualityAndHashingGoByFormat) {
    EXPECT_EQ(Style::hex(), Style(Style::Format::hex));
    EXPECT_NE(Style::hex(), Style::hexAlpha());
    EXPECT_EQ(hashValue(Style::rgba()), hashValue(Style(Style::Format::rgba)));
    EXPECT_NE(hashValue(Style::rgba()), hashValue(Style::hex()));
}

// Keys other than the case name are ignored, as is whatever the case's dictionary holds.
TEST(ColorFormatStyle, CodedAsOneKeyPerCase) {
    const Value empty(Dictionary{});
    EXPECT_EQ(platform::Encoder::encodeValue(Style::hexAlpha()),
              Value(Dictionary({{"format", Dictionary({{"hexAlpha", empty}})}})));
    for (Style style : {Style::hex(), Style::hexAlpha(), Style::rgba()}) {
        const Value tree = platform::Encoder::encodeValue(style);
        EXPECT_EQ(platform::Decoder(tree).decode<Style>(), style);
    }
    EXPECT_EQ(platform::JSONEncoder().encode(Style::hexAlpha()), R"({"format":{"hexAlpha":{}}})");
    EXPECT_EQ(platform::JSONDecoder().decode<Style>(R"({"format":{"rgba":{},"other":1}})"),
              Style::rgba());
    EXPECT_EQ(decodeStyle(Dictionary({{"rgba", empty}, {"other", Value(1)}})), Style::rgba());
    EXPECT_EQ(decodeStyle(Dictionary({{"hex", Dictionary({{"ignored", Value(true)}})}})),
              Style::hex());
}

TEST(ColorFormatStyle, DecodingNeedsExactlyOneKnownKey) {
    const Value empty(Dictionary{});
    // Empty, two known keys, only unknown keys, or a case spelled with a capital all count as the
    // wrong number of keys. Each raises typeMismatch with the coding path ["format"].
    const Dictionary invalid[] = {
        Dictionary({}),
        Dictionary({{"hex", empty}, {"rgba", empty}}),
        Dictionary({{"other", empty}}),
        Dictionary({{"Hex", empty}}),
    };
    for (const Dictionary& format : invalid) {
        try {
            decodeStyle(format);
            ADD_FAILURE() << "decoded a format with " << format.size() << " keys";
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.kind(), platform::DecodingError::Kind::typeMismatch);
            EXPECT_EQ(e.debugDescription(), "Invalid number of keys found, expected one.");
            ASSERT_EQ(e.codingPath().size(), 1u);
            EXPECT_EQ(e.codingPath()[0].stringValue, "format");
        }
    }
    // A missing "format" key, a case value that is not a dictionary, or "format" given as a string
    // all fail.
    EXPECT_THROW(platform::Decoder(Value(Dictionary{})).decode<Style>(), platform::DecodingError);
    EXPECT_THROW(decodeStyle(Dictionary({{"hex", Value(1)}})), platform::DecodingError);
    EXPECT_THROW(decodeStyle(Value(QStringLiteral("hex"))), platform::DecodingError);
}
