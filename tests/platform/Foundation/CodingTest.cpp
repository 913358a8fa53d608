/*
 * Tests for the Coding layer, which turns types into Value trees and back through keyed and
 * unkeyed containers. Point and Shape are sample types: each has an encode method that writes
 * through Encoder::container and a static decode that reads through Decoder::container. The tests
 * cover round trips, nested containers written in interleaved order, the kind, path and texts of
 * DecodingError, which numbers convert to double, Int64 or bool, and how an unkeyed container
 * moves forward.
 */
#include <platform/Foundation/Coding.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// Encodes as a dictionary with keys x and y. decode reads them by key, and the braced list runs
// its initialisers from left to right.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    void encode(Encoder& e) const {
        auto c = e.container();
        c.encode(QStringLiteral("x"), x);
        c.encode(QStringLiteral("y"), y);
    }
    static Point decode(const Decoder& d) {
        auto c = d.container();
        return {c.decode<double>(QStringLiteral("x")), c.decode<double>(QStringLiteral("y"))};
    }
};

// encodeIfPresent writes no "tag" key when tag is empty, and decodeIfPresent turns a missing key
// back into nullopt.
struct Shape {
    QString name;
    std::vector<Point> points;
    std::optional<std::int64_t> tag;
    friend bool operator==(const Shape&, const Shape&) = default;
    void encode(Encoder& e) const {
        auto c = e.container();
        c.encode(QStringLiteral("name"), name);
        c.encode(QStringLiteral("points"), points);
        c.encodeIfPresent(QStringLiteral("tag"), tag);
    }
    static Shape decode(const Decoder& d) {
        auto c = d.container();
        return {c.decode<QString>(QStringLiteral("name")),
                c.decode<std::vector<Point>>(QStringLiteral("points")),
                c.decodeIfPresent<std::int64_t>(QStringLiteral("tag"))};
    }
};

// Decodes `v` as T and returns the DecodingError this is expected to throw. If decoding succeeds,
// it records a failure and throws, so the caller never gets a value to use.
template <class T> DecodingError decodeError(const Value& v) {
    try {
        Coding<T>::decode(Decoder(v));
    } catch (const DecodingError& e) {
        return e;
    }
    ADD_FAILURE() << "decoding did not fail";
    throw std::runtime_error("no error");
}

} // namespace

TEST(Coding, RoundTripKeepsKeyOrderAndAbsentOptionals) {
    const Shape shape{QStringLiteral("ä"), {{1, 2}, {3.5, -4}}, std::nullopt};
    const Value v = Encoder::encodeValue(shape);
    ASSERT_TRUE(v.isDictionary());
    // Only two entries exist because the empty tag wrote no key, and they keep the order in which
    // encode wrote them.
    EXPECT_EQ(v.toDictionary().entries().size(), 2u);
    EXPECT_EQ(v.toDictionary().entries()[0].first, "name");
    EXPECT_EQ(v.toDictionary().entries()[1].first, "points");
    EXPECT_EQ(Coding<Shape>::decode(Decoder(v)), shape);

    Shape tagged = shape;
    tagged.tag = -7;
    EXPECT_EQ(Coding<Shape>::decode(Decoder(Encoder::encodeValue(tagged))), tagged);
}

TEST(Coding, NestedContainersStayValidWhileSiblingsAreAdded) {
    Encoder e;
    auto root = e.container();
    // Containers taken before their sibling "c" is added must still write into their own places
    // afterwards.
    auto inner = root.nestedContainer(QStringLiteral("a"));
    auto list = root.nestedUnkeyedContainer(QStringLiteral("b"));
    root.encode(QStringLiteral("c"), 1);
    inner.encode(QStringLiteral("x"), true);
    auto deep = list.nestedContainer();
    list.encode(QStringLiteral("s"));
    deep.encode(QStringLiteral("y"), 2.5);
    // An element of an unkeyed container shows up in the coding path as "Index <n>".
    EXPECT_EQ(deep.codingPath().back().stringValue, "Index 0");

    // Keys and elements appear in the order their containers or values were created. The nested
    // dictionary comes before "s" even though its "y" was written later.
    const Value expected =
        Dictionary({{QStringLiteral("a"), Dictionary({{QStringLiteral("x"), true}})},
                    {QStringLiteral("b"),
                     Value::Array{Dictionary({{QStringLiteral("y"), 2.5}}), QStringLiteral("s")}},
                    {QStringLiteral("c"), 1}});
    EXPECT_EQ(e.value(), expected);
}

TEST(Coding, MissingKeyNamesTheKeyAndPath) {
    const Value v = Dictionary(
        {{QStringLiteral("name"), QStringLiteral("n")},
         {QStringLiteral("points"), Value::Array{Dictionary({{QStringLiteral("x"), 1}})}}});
    const DecodingError e = decodeError<Shape>(v);
    EXPECT_EQ(e.kind(), DecodingError::Kind::keyNotFound);
    ASSERT_TRUE(e.key());
    EXPECT_EQ(e.key()->stringValue, "y");
    // codingPathText joins the path's keys with dots.
    EXPECT_EQ(codingPathText(e.codingPath()), "points.Index 0");
    EXPECT_EQ(
        e.debugDescription(),
        "No value associated with key CodingKeys(stringValue: \"y\", intValue: nil) (\"y\").");
    EXPECT_EQ(e.localizedDescription(), "The data couldn’t be read because it is missing.");
}

TEST(Coding, WrongKindsAreTypeMismatchesAndNullIsValueNotFound) {
    // A string where a dictionary is needed.
    const DecodingError notDict = decodeError<Point>(Value(QStringLiteral("x")));
    EXPECT_EQ(notDict.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(notDict.typeName(), "Dictionary<String, Any>");
    EXPECT_EQ(notDict.localizedDescription(),
              "The data couldn’t be read because it isn’t in the correct format.");

    // A numeric string is not converted: it is a type mismatch at "x".
    const DecodingError text = decodeError<Point>(
        Dictionary({{QStringLiteral("x"), QStringLiteral("1")}, {QStringLiteral("y"), 1}}));
    EXPECT_EQ(text.kind(), DecodingError::Kind::typeMismatch);
    EXPECT_EQ(text.typeName(), "Double");
    EXPECT_EQ(codingPathText(text.codingPath()), "x");
    EXPECT_EQ(text.debugDescription(),
              "Expected to decode Double but found a string/data instead.");

    // A null value reports valueNotFound, not typeMismatch.
    const DecodingError null =
        decodeError<Point>(Dictionary({{QStringLiteral("x"), Value()}, {QStringLiteral("y"), 1}}));
    EXPECT_EQ(null.kind(), DecodingError::Kind::valueNotFound);
    EXPECT_EQ(null.localizedDescription(), "The data couldn’t be read because it is missing.");
}

TEST(Coding, NumberBridging) {
    struct Case {
        Value value;
        bool asDouble, asInt, asBool;
    };
    // Whole-valued doubles such as 2.0 and -0.0 read as Int64, while 2.5, 9.3e18, the largest
    // uint64 and NaN do not. A bool reads only as a bool, numbers never read as bools, and a
    // string reads as none of the three.
    const Case cases[] = {
        {Value(3), true, true, false},
        {Value(2.0), true, true, false},
        {Value(2.5), true, false, false},
        {Value(-0.0), true, true, false},
        {Value(9.3e18), true, false, false}, // beyond Int64
        {Value(std::uint64_t(18446744073709551615ull)), true, false, false},
        {Value(std::nan("")), true, false, false},
        {Value(true), false, false, true},
        {Value(QStringLiteral("1")), false, false, false},
    };
    for (const Case& c : cases) {
        // Decodes `c.value` as the type of `tag` and reports whether that worked.
        const auto reads = [&](auto tag) {
            try {
                Coding<decltype(tag)>::decode(Decoder(c.value));
                return true;
            } catch (const DecodingError&) {
                return false;
            }
        };
        EXPECT_EQ(reads(double{}), c.asDouble) << c.value.kindDescription().toStdString();
        EXPECT_EQ(reads(std::int64_t{}), c.asInt) << c.value.kindDescription().toStdString();
        EXPECT_EQ(reads(bool{}), c.asBool) << c.value.kindDescription().toStdString();
    }
    EXPECT_EQ(Coding<std::int64_t>::decode(Decoder(Value(2.0))), 2);
    // A fraction where an integer is wanted is dataCorrupted, not typeMismatch.
    EXPECT_EQ(decodeError<std::int64_t>(Value(2.5)).kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodeError<std::int64_t>(Value(2.5)).debugDescription(),
              "Parsed property list number <2.5> does not fit in Int.");
    // 2^40 fits Int64 but not int32, which also makes it dataCorrupted.
    EXPECT_EQ(decodeError<std::int32_t>(Value(std::int64_t(1) << 40)).kind(),
              DecodingError::Kind::dataCorrupted);
}

TEST(Coding, UnkeyedContainerAtEndAndIndexPaths) {
    const Value list = Value::Array{Value(1), Value(), Value(QStringLiteral("x"))};
    Decoder d(list);
    auto c = d.unkeyedContainer();
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.decode<int>(), 1);
    // decodeNil consumes the null and returns true. On "x" it returns false without moving, so the
    // next decode still reads element 2.
    EXPECT_TRUE(c.decodeNil());
    EXPECT_FALSE(c.decodeNil());
    try {
        // The failed decode of element 2 still moves past it, which is why isAtEnd holds next.
        c.decode<int>();
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(codingPathText(e.codingPath()), "Index 2");
    }
    EXPECT_TRUE(c.isAtEnd());
    try {
        // Reading past the end is valueNotFound.
        c.decode<int>();
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::valueNotFound);
        EXPECT_EQ(e.debugDescription(), "Unkeyed container is at end.");
    }
}
