/*
 * Checks pictor::Color. Constructors and factories clamp every component into 0…1. Hex text is
 * read by character position. The derived values, the hex and rgba text, equality and hashing are
 * covered too, along with coding through the platform Encoder and Decoder and a binary and XML
 * property-list exchange with Python's plistlib. Decoding skips the clamp, so decodeColor is the
 * route by which out-of-range components reach toHex, toRGBA and grey. expectComponents compares
 * exactly, matching NaN by isnan and checking the sign of zero.
 */
#include <Pictor2/Color.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

#include <Python.h>
#include <cmath>
#include <limits>
#include <vector>

using namespace pictor;
using platform::Dictionary;
using platform::Value;

namespace {

// NaN and the infinities drive the clamp and integer-conversion edge cases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Components {
    double red, green, blue, alpha;
};

// Component-wise, NaN matching NaN and +0 distinguished from −0.
void expectComponents(const Color& c, Components e, const std::string& label = {}) {
    // The order must match Components: red, green, blue, alpha.
    const double got[] = {c.red(), c.green(), c.blue(), c.alpha()};
    const double want[] = {e.red, e.green, e.blue, e.alpha};
    for (int i = 0; i < 4; ++i) {
        // NaN never compares equal, so it is matched with isnan.
        if (std::isnan(want[i])) {
            EXPECT_TRUE(std::isnan(got[i])) << label << " component " << i;
        } else {
            EXPECT_EQ(got[i], want[i]) << label << " component " << i;
            // EXPECT_EQ counts −0 and +0 as equal, so the sign bit is compared separately.
            EXPECT_EQ(std::signbit(got[i]), std::signbit(want[i])) << label << " sign " << i;
        }
    }
}

Color decodeColor(const Dictionary& d) {
    return platform::Decoder(Value(d)).decode<Color>();
}

} // namespace

TEST(Color, ClampMapsEveryComponentIntoZeroToOne) {
    struct Case {
        double in, out;
    };
    // The expected +0 for −0.0 means the clamp drops the minus sign. Infinities go to the nearest
    // end, and NaN passes through unchanged.
    const Case cases[] = {
        {1.5, 1}, {-0.2, 0}, {-0.0, 0.0}, {-kInf, 0}, {kInf, 1}, {0.25, 0.25}, {1, 1}, {kNaN, kNaN},
    };
    // All four entry points must clamp the same way.
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.in);
        expectComponents(Color(c.in, c.in, c.in, c.in), {c.out, c.out, c.out, c.out}, label);
        expectComponents(Color::grey(c.in, c.in), {c.out, c.out, c.out, c.out}, label);
        expectComponents(Color::fromComponents({c.in, c.in, c.in, c.in}),
                         {c.out, c.out, c.out, c.out}, label);
        // withAlpha clamps only the alpha it sets and leaves the colour components alone.
        expectComponents(Color(0, 0, 0, 0.5).withAlpha(c.in), {0, 0, 0, c.out}, label);
    }
    // Each component is clamped on its own.
    expectComponents(Color(1.5, -0.2, kNaN, 2), {1, 0, kNaN, 1});
}

TEST(Color, FromIntegersDividesBy255ThenClamps) {
    // Only the colour channels are divided by 255. Alpha is only clamped: 1 stays 1, 7 becomes 1,
    // −1 becomes 0. 300/255 clamps to 1.
    expectComponents(Color::fromIntegers(255, 128, 0, 1), {1, 128 / 255.0, 0, 1});
    expectComponents(Color::fromIntegers(300, -5, 0, 7), {1, 0, 0, 1});
    expectComponents(Color::fromIntegers(1, 2, 3, -1), {1 / 255.0, 2 / 255.0, 3 / 255.0, 0});
}

TEST(Color, GreyTakesAlphaSeparately) {
    // Alpha 3 is clamped to 1.
    expectComponents(Color::grey(0.25, 3), {0.25, 0.25, 0.25, 1});
}

TEST(Color, FromComponentsByCount) {
    struct Case {
        std::vector<double> in;
        Components out;
    };
    // By count: none is opaque black, one is a grey, two are grey and alpha, three are opaque RGB,
    // and four or more use the first four.
    const std::vector<Case> cases = {
        {{}, {0, 0, 0, 1}},
        {{0.5}, {0.5, 0.5, 0.5, 1}},
        {{0.5, 0.25}, {0.5, 0.5, 0.5, 0.25}},
        {{1, 0, 0}, {1, 0, 0, 1}},
        {{1, 0, 0, 0.5, 9}, {1, 0, 0, 0.5}},
        {{2, -1, 0.5}, {1, 0, 0.5, 1}},
    };
    for (const Case& c : cases)
        expectComponents(Color::fromComponents(c.in), c.out, std::to_string(c.in.size()));
}

TEST(Color, HexStringReadsChannelsAndTheEightCharacterAlpha) {
    struct Case {
        QString text;
        Components out;
    };
    // Blanks are trimmed and every "#" is removed. Each channel is then read from two characters
    // by position, and alpha only when exactly eight characters are left. Trace for the emoji
    // case: red "😀F" reads 0, green "FF" and blue "FF" read 255, and alpha "0F" reads 15.
    const Case cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0}},
        {"#FF0000", {1, 0, 0, 1}},
        {" ff8000 ", {1, 128 / 255.0, 0, 1}},
        {"\n\t#00ff00\r\n", {0, 1, 0, 1}},
        {"#FF00001", {1, 0, 0, 1}},                  // seven characters: alpha 1
        {"#FF00008000", {1, 0, 0, 1}},               // ten characters: alpha 1
        {"#GG0000", {0, 0, 0, 1}},                   // unreadable channel reads 0
        {"#FF#80#00", {1, 128 / 255.0, 0, 1}},       // every "#" removed
        {"FG8000", {15 / 255.0, 128 / 255.0, 0, 1}}, // scanning stops at G
        {"0xFF00", {0, 1, 0, 1}},                    // "0x" prefix, no digits
        {"0 00FF", {0, 0, 1, 1}},                    // "0 " reads the 0
        {"00 F00", {0, 15 / 255.0, 0, 1}},           // leading blank of a channel skipped
        // Positions count user-perceived characters: e + combining acute is one, and so is
        // an emoji (two UTF-16 units), which makes eight characters here.
        {QString::fromUtf8("e\xcc\x81"
                           "FFF00"),
         {14 / 255.0, 1, 0, 1}},
        {QString::fromUtf8("\xf0\x9f\x98\x80"
                           "FFFFF0F"),
         {0, 1, 1, 15 / 255.0}},
    };
    for (const Case& c : cases)
        expectComponents(Color::hexString(c.text), c.out, c.text.toStdString());
}

TEST(Color, HexStringWithAlphaStoresTheAlphaUnchanged) {
    // An explicit alpha is stored unclamped and replaces any alpha in the text. 7E is 126.
    expectComponents(Color::hexString(u"00007E", 0.25), {0, 0, 126 / 255.0, 0.25});
    expectComponents(Color::hexString(u"00007E", 2), {0, 0, 126 / 255.0, 2});
    expectComponents(Color::hexString(u"#00007E80", -1), {0, 0, 126 / 255.0, -1});
    expectComponents(Color::hexString(u"00007E", kNaN), {0, 0, 126 / 255.0, kNaN});
}

TEST(Color, ShortHexTextReadsWhatIsThere) {
    // Channels missing from short text read 0, and alpha stays 1.
    expectComponents(Color::hexString(u"#FF"), {1, 0, 0, 1});
    expectComponents(Color::hexString(u"F"), {15 / 255.0, 0, 0, 1});
    expectComponents(Color::hexString(u""), {0, 0, 0, 1});
}

TEST(Color, DerivedValues) {
    // grey is the plain mean of red, green and blue, with alpha ignored.
    EXPECT_EQ(Color(1, 0, 0, 1).grey(), 1.0 / 3);
    EXPECT_EQ(Color(0.3, 0.6, 0.9, 0).grey(), (0.3 + 0.6 + 0.9) / 3);
    expectComponents(Color(0.2, 0.4, 0.6, 0.3).withoutAlpha(), {0.2, 0.4, 0.6, 1});
    // Decoded components pass through the clamp again.
    Dictionary d;
    d.set("red", Value(2.0));
    d.set("green", Value(-1.0));
    d.set("blue", Value(0.5));
    d.set("alpha", Value(0.1));
    // withoutAlpha and withAlpha clamp the decoded 2 and −1 again. grey uses the raw values: (2 −
    // 1 + 0.5)/3 = 0.5.
    expectComponents(decodeColor(d).withoutAlpha(), {1, 0, 0.5, 1});
    expectComponents(decodeColor(d).withAlpha(5), {1, 0, 0.5, 1});
    EXPECT_EQ(decodeColor(d).grey(), (2.0 - 1.0 + 0.5) / 3);
}

TEST(Color, HexAndRGBATextRoundHalvesAwayFromZeroWithoutClamping) {
    struct Case {
        Components in;
        QString hex, rgba;
    };
    // Each channel is multiplied by 255 and rounded half away from zero: 127.5 becomes 128, 25.5
    // becomes 26, −0.5 becomes −1. 2 gives 510, written 1FE. −1 is written as sixteen F digits,
    // two's complement in 64 bits. Only rgba shows alpha, in shortest form with ".0" for whole
    // numbers and the sign of −0 kept.
    const Case cases[] = {
        {{1, 0.5, 0, 1}, "#FF8000", "rgba(255,128,0,1.0)"},
        {{1, 0.5, 0, 0.5}, "#FF8000", "rgba(255,128,0,0.5)"},
        {{0, 0, 0, 0.00001}, "#000000", "rgba(0,0,0,1e-05)"},
        {{1 / 255.0, 0.1, 254.5 / 255, 0.25}, "#011AFF", "rgba(1,26,255,0.25)"},
        {{2, 0, 0, 1}, "#1FE0000", "rgba(510,0,0,1.0)"},
        {{-1 / 255.0, 0, 0, 3}, "#FFFFFFFFFFFFFFFF0000", "rgba(-1,0,0,3.0)"},
        {{-0.5 / 255, 0, 0, -0.0}, "#FFFFFFFFFFFFFFFF0000", "rgba(-1,0,0,-0.0)"},
    };
    for (const Case& c : cases) {
        Dictionary d;
        d.set("red", Value(c.in.red));
        d.set("green", Value(c.in.green));
        d.set("blue", Value(c.in.blue));
        d.set("alpha", Value(c.in.alpha));
        const Color color = decodeColor(d);
        EXPECT_EQ(color.toHex(), c.hex);
        EXPECT_EQ(color.toRGBA(), c.rgba);
    }
}

TEST(Color, ChannelIntegerOfUnrepresentableValues) {
    // NaN gives 0. +∞ and values beyond the range saturate to the int64 maximum, and −∞ to the
    // minimum. A NaN alpha prints as "nan".
    EXPECT_EQ(Color::channelInteger(kNaN), 0);
    EXPECT_EQ(Color::channelInteger(kInf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Color::channelInteger(-kInf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Color::channelInteger(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Color(kNaN, 0, 0, kNaN).toRGBA(), "rgba(0,0,0,nan)");
}

TEST(Color, EqualityAndHashing) {
    // Components are compared exactly, so a colour holding NaN is unequal to itself.
    EXPECT_EQ(Color(0.2, 0.4, 0.6, 1), Color(0.2, 0.4, 0.6, 1));
    EXPECT_NE(Color(0.2, 0.4, 0.6, 1), Color(0.2, 0.4, 0.6, 0.999));
    const Color withNaN(kNaN, 0, 0, 1);
    EXPECT_NE(withNaN, withNaN);

    // Decoding keeps −0; it equals and hashes like +0.
    Dictionary d;
    d.set("red", Value(-0.0));
    d.set("green", Value(0.5));
    d.set("blue", Value(-0.0));
    d.set("alpha", Value(1.0));
    // Decoding keeps −0, yet equality and all three hash routes treat it as +0.
    const Color negativeZero = decodeColor(d);
    EXPECT_TRUE(std::signbit(negativeZero.red()));
    EXPECT_EQ(negativeZero, Color(0, 0.5, 0, 1));
    EXPECT_EQ(hashValue(negativeZero), hashValue(Color(0, 0.5, 0, 1)));
    EXPECT_EQ(std::hash<Color>{}(negativeZero), qHash(Color(0, 0.5, 0, 1)));

    // Components are fed in order.
    EXPECT_NE(hashValue(Color(1, 0, 0, 1)), hashValue(Color(0, 1, 0, 1)));
    EXPECT_NE(hashValue(Color(1, 0, 0, 1)), hashValue(Color(1, 0, 0, 0)));
}

TEST(Color, CodingWritesFourRealsInOrder) {
    // The order of the encoded keys is checked along with their real type.
    const Value tree = platform::Encoder::encodeValue(Color(1, 0.5, 0, 0.25));
    QStringList keys;
    for (const auto& [key, value] : tree.toDictionary()) {
        keys << key;
        EXPECT_TRUE(value.isReal());
    }
    EXPECT_EQ(keys, QStringList({"red", "green", "blue", "alpha"}));

    const Color color(0.1, 0.2, 0.3, 0.4);
    // Encoding and then decoding gives back an equal colour.
    EXPECT_EQ(platform::Decoder(platform::Encoder::encodeValue(color)).decode<Color>(), color);
}

TEST(Color, DecodingKeepsValuesAndIgnoresExtraKeys) {
    Dictionary d;
    d.set("red", Value(2.0));
    // The integer green reads as 1.0, the extra key is skipped, and 2 and −0.5 stay unclamped. The
    // hex of red 2 is 510, written 1FE.
    d.set("green", Value(1)); // integers read as reals
    d.set("blue", Value(-0.5));
    d.set("alpha", Value(0.5));
    d.set("hue", Value(QStringLiteral("ignored")));
    expectComponents(decodeColor(d), {2, 1, -0.5, 0.5});
    EXPECT_TRUE(decodeColor(d).toHex().startsWith("#1FE"));
}

TEST(Color, DecodingFailsOnAMissingOrNonNumericComponent) {
    Dictionary full;
    full.set("red", Value(1.0));
    full.set("green", Value(1.0));
    full.set("blue", Value(1.0));
    full.set("alpha", Value(1.0));
    // Removing any one key raises keyNotFound, naming that key. A boolean in its place also fails
    // to decode.
    for (const QString key : {"red", "green", "blue", "alpha"}) {
        Dictionary missing = full;
        missing.remove(key);
        try {
            decodeColor(missing);
            ADD_FAILURE() << "decoded without " << key.toStdString();
        } catch (const platform::DecodingError& e) {
            EXPECT_EQ(e.kind(), platform::DecodingError::Kind::keyNotFound);
            EXPECT_EQ(e.key()->stringValue, key);
        }
        Dictionary wrong = full;
        wrong.set(key, Value(true));
        EXPECT_THROW(decodeColor(wrong), platform::DecodingError) << key.toStdString();
    }
}

TEST(Color, PropertyListIsADictionaryOfFourRealsForOtherReaders) {
    // Python reads the binary plist and prints its keys in order, the value types, and the values,
    // which must all be floats.
    const QByteArray ours =
        platform::PropertyListEncoder().encode(Color(1, 0.5, 0, 0.25)); // binary
    const auto read = testsupport::runPython(
        "import plistlib, sys\n"
        "d = plistlib.loads(sys.stdin.buffer.read())\n"
        "print(list(d.keys()), [type(v).__name__ for v in d.values()], list(d.values()))\n",
        ours);
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_EQ(read.out.trimmed(), "['red', 'green', 'blue', 'alpha'] ['float', 'float', 'float', "
                                  "'float'] [1.0, 0.5, 0.0, 0.25]");

    // Written elsewhere, with an integer component and an extra key, in XML.
    const auto written = testsupport::runPython(
        "import plistlib, sys\n"
        "d = {'alpha': 1.0, 'blue': 0.5, 'green': 1, 'red': 2.5, 'name': 'x'}\n"
        "sys.stdout.buffer.write(plistlib.dumps(d, fmt=plistlib.FMT_XML))\n");
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    expectComponents(platform::PropertyListDecoder().decode<Color>(written.out), {2.5, 1, 0.5, 1});
}
