/*
 * Tests Size, a width, height and margin triple. It covers the values derived from it, the
 * factories for physical units, the orientation helpers, equality and hashing, and the round trip
 * through the platform coding layer as a dictionary of reals. Margin-based values take the margin
 * off both ends of each side.
 */
#include <Pictor2/Size.h>
#include <platform/Foundation/Coding.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace pictor;
using platform::Dictionary;
using platform::Value;

// With margin 0 the margin box is the full size. 100 by 50 with margin 10 leaves 80 by 30,
// spanning x 10…90 and y 10…40.
TEST(Size, DerivedValues) {
    const Size canvas(3000, 2000, 0);
    EXPECT_EQ(canvas.center(), Vector(1500, 1000, 1));
    EXPECT_EQ(canvas.ratio(), 1.5);
    EXPECT_EQ(canvas.longSide(), 3000);
    EXPECT_EQ(canvas.shortSide(), 2000);
    EXPECT_EQ(canvas.marginWidth(), 3000);
    EXPECT_EQ(canvas.marginHeight(), 2000);
    EXPECT_EQ(canvas.cgSize(), QSizeF(3000, 2000));
    EXPECT_EQ(canvas.nsSize(), QSizeF(3000, 2000));

    const Size framed(100, 50, 10);
    EXPECT_EQ(framed.marginWidth(), 80);
    EXPECT_EQ(framed.marginHeight(), 30);
    EXPECT_EQ(framed.marginRatio(), 80.0 / 30.0);
    EXPECT_EQ(framed.minX(), 10);
    EXPECT_EQ(framed.minY(), 10);
    EXPECT_EQ(framed.maxX(), 90);
    EXPECT_EQ(framed.maxY(), 40);

    // Nothing is clamped or checked.
    EXPECT_EQ(Size(100, 50, 60).marginWidth(), -20);
    // The ratio is width over height, so a zero height gives infinity and 0/0 gives NaN.
    EXPECT_EQ(Size(100, 0, 0).ratio(), INFINITY);
    EXPECT_TRUE(std::isnan(Size(0, 0, 0).ratio()));
}

TEST(Size, LongAndShortSideOfSquareAndNaN) {
    EXPECT_EQ(Size(7, 7, 0).longSide(), 7);
    EXPECT_EQ(Size(7, 7, 0).shortSide(), 7);
    // width ≤ height and height < width are both false with NaN: long side is the width,
    // short side the width too.
    EXPECT_EQ(Size(5, NAN, 0).longSide(), 5);
    EXPECT_EQ(Size(5, NAN, 0).shortSide(), 5);
    // With NaN as the width, the long side is still taken as the width, so it is NaN.
    EXPECT_TRUE(std::isnan(Size(NAN, 5, 0).longSide()));
}

TEST(Size, Initializers) {
    EXPECT_EQ(Size(3000, 2000, 0), Size(3000.0, 2000.0, 0.0));
    EXPECT_EQ(Size(std::int64_t(3), std::int64_t(2), std::int64_t(1)), Size(3.0, 2.0, 1.0));
    // mm divides by 25.4 and then multiplies by the dots per inch, so 25.4 mm at 300 gives 300.
    // inches multiply directly, so a 0.5 margin at 100 gives 50.
    EXPECT_EQ(Size::mm(25.4, 50.8, 0, 300), Size(300, 600, 0));
    EXPECT_EQ(Size::inches(2, 3, 0.5, 100), Size(200, 300, 50));
    // Millimetres are divided first, then scaled.
    EXPECT_EQ(Size::mm(10, 10, 1, 72).width, 10 / 25.4 * 72);
    EXPECT_EQ(Size::mm(10, 10, 1, 72).margin, 1 / 25.4 * 72);
}

// Landscape puts the longer side in width and portrait puts it in height. A square is unchanged,
// and the margin carries over in every case.
TEST(Size, LandscapeAndPortraitKeepTheMargin) {
    struct Case {
        Size size, landscape, portrait;
    };
    const Case cases[] = {
        {{200, 100, 5}, {200, 100, 5}, {100, 200, 5}},
        {{100, 200, 5}, {200, 100, 5}, {100, 200, 5}},
        {{150, 150, 5}, {150, 150, 5}, {150, 150, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.size.landscape(), c.landscape);
        EXPECT_EQ(c.size.portrait(), c.portrait);
    }
}

// Signed zeros compare equal and hash alike, while a NaN field makes a size unequal to itself.
TEST(Size, EqualityAndHashingTreatSignedZerosAlike) {
    const Size a(0.0, 10, 0.0), b(-0.0, 10, -0.0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    EXPECT_EQ(std::hash<Size>{}(a), std::hash<Size>{}(b));
    EXPECT_NE(Size(NAN, 1, 1), Size(NAN, 1, 1));
    // The field order matters.
    EXPECT_NE(hashValue(Size(1, 2, 3)), hashValue(Size(2, 1, 3)));
}

TEST(Size, CodingRoundTrips) {
    const Size size(3000, 2000.5, 12.25);
    EXPECT_EQ(platform::Decoder(platform::Encoder::encodeValue(size)).decode<Size>(), size);
    // Values such as −0.0, 1e-300 and 12345.678 decode equal to what was encoded, in both binary
    // and XML property lists.
    for (auto format : {platform::plist::Format::binary, platform::plist::Format::xml}) {
        platform::PropertyListEncoder encoder;
        encoder.outputFormat = format;
        const Size odd(-0.0, 1e-300, 12345.678);
        EXPECT_EQ(platform::PropertyListDecoder().decode<Size>(encoder.encode(odd)), odd);
        EXPECT_EQ(platform::PropertyListDecoder().decode<Size>(encoder.encode(size)), size);
    }

    // The encoded form is a dictionary whose keys come out as width, height and margin in that
    // order, each stored as a real.
    const Value tree = platform::Encoder::encodeValue(size);
    QStringList keys;
    for (const auto& [key, value] : tree.toDictionary()) {
        keys << key;
        EXPECT_TRUE(value.isReal()) << key.toStdString();
    }
    EXPECT_EQ(keys, QStringList({"width", "height", "margin"}));
}

// Integers are read as doubles and unknown keys such as depth are skipped. A missing key raises
// keyNotFound naming that key. A string where a number belongs raises typeMismatch with a coding
// path of just that key.
TEST(Size, DecodingReadsIntegersIgnoresExtraKeysAndRequiresAll) {
    Dictionary d;
    d.set("width", Value(3000));
    d.set("height", Value(2000.0));
    d.set("margin", Value(0));
    d.set("depth", Value(QStringLiteral("x")));
    EXPECT_EQ(platform::Decoder(Value(d)).decode<Size>(), Size(3000, 2000, 0));

    Dictionary missing = d;
    missing.remove("margin");
    try {
        platform::Decoder(Value(missing)).decode<Size>();
        FAIL() << "decoded without margin";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::keyNotFound);
        EXPECT_EQ(e.key()->stringValue, "margin");
    }

    Dictionary wrong = d;
    wrong.set("height", Value(QStringLiteral("2000")));
    try {
        platform::Decoder(Value(wrong)).decode<Size>();
        FAIL() << "decoded a string height";
    } catch (const platform::DecodingError& e) {
        EXPECT_EQ(e.kind(), platform::DecodingError::Kind::typeMismatch);
        ASSERT_EQ(e.codingPath().size(), 1u);
        EXPECT_EQ(e.codingPath()[0].stringValue, "height");
    }
}
