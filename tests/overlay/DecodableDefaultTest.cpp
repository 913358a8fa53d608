/*
 * Checks DecodableDefault wrappers, which hold a field whose missing or null key decodes to a
 * default supplied by a Sources type. Record uses four wrappers the way frame lines do: encode
 * writes each field bare under its key, and decode reads each key through DecodableDefault::decode
 * with the matching source. Tests cover the fallback to the default, the bare reading of present
 * values, errors on malformed values, writing every value including defaults, and comparison and
 * hashing that see only the held value.
 */
#include "CodingHelpers.h"

#include <overlay/DecodableDefault.h>

#include <QMap>

#include <gtest/gtest.h>

using namespace overlay;
using namespace overlaytest;
using platform::DecodingError;
using platform::Value;
namespace Sources = DecodableDefault::Sources;

namespace {

// A record with defaulted fields, written and read the way frame lines do it.
struct Record {
    DecodableDefault::Wrapper<Sources::True> flag;
    DecodableDefault::Wrapper<Sources::NoRows> grid;
    DecodableDefault::Wrapper<Sources::EmptyString> name;
    DecodableDefault::Wrapper<Sources::EmptyList<std::vector<std::int64_t>>> numbers;

    void encode(platform::Encoder& encoder) const {
        auto c = encoder.container();
        c.encode(QStringLiteral("flag"), flag);
        c.encode(QStringLiteral("grid"), grid);
        c.encode(QStringLiteral("name"), name);
        c.encode(QStringLiteral("numbers"), numbers);
    }
    static Record decode(const platform::Decoder& decoder) {
        const auto c = decoder.container();
        // The braced initializer order must match the field order of Record, since aggregate
        // initialization fills fields by position.
        return {DecodableDefault::decode<Sources::True>(c, QStringLiteral("flag")),
                DecodableDefault::decode<Sources::NoRows>(c, QStringLiteral("grid")),
                DecodableDefault::decode<Sources::EmptyString>(c, QStringLiteral("name")),
                DecodableDefault::decode<Sources::EmptyList<std::vector<std::int64_t>>>(
                    c, QStringLiteral("numbers"))};
    }
};

TEST(DecodableDefault, MissingOrNullKeysTakeTheSourcesDefault) {
    // An absent key and a key coded as null (Value()) must both give the default.
    for (const Value& coded : {dict({}), dict({{"flag", Value()}, {"grid", Value()}})}) {
        const Record r = platform::Decoder(coded).decode<Record>();
        EXPECT_TRUE(r.flag.wrappedValue);
        EXPECT_EQ(r.grid.wrappedValue, GridType::none());
        EXPECT_TRUE(r.name.wrappedValue.isEmpty());
        EXPECT_TRUE(r.numbers.wrappedValue.empty());
    }
}

TEST(DecodableDefault, PresentValuesReadBare) {
    const Value coded = dict({{"flag", Value(false)},
                              {"grid", dict({{"pixels", dict({{"_0", Value(100)}})}})},
                              {"name", Value(QStringLiteral("x"))},
                              {"numbers", Value(Value::Array{Value(1), Value(2)})}});
    const Record r = platform::Decoder(coded).decode<Record>();
    EXPECT_FALSE(r.flag.wrappedValue);
    EXPECT_EQ(r.grid.wrappedValue, GridType::pixels(100));
    EXPECT_EQ(r.name.wrappedValue, QStringLiteral("x"));
    EXPECT_EQ(r.numbers.wrappedValue, (std::vector<std::int64_t>{1, 2}));
}

TEST(DecodableDefault, MalformedValueNeverFallsBackToTheDefault) {
    struct Case {
        const char* name;
        Value coded;
        QString path;
    };
    // A wrongly typed value raises typeMismatch rather than falling back. For a list, the path
    // reaches the failing element, shown as "numbers.Index 0".
    const Case cases[] = {
        {"text for a Boolean", dict({{"flag", Value(QStringLiteral("yes"))}}), "flag"},
        {"number for a Boolean", dict({{"flag", Value(1)}}), "flag"},
        {"grid without a case", dict({{"grid", dict({})}}), "grid"},
        {"list of text", dict({{"numbers", Value(Value::Array{Value(QStringLiteral("a"))})}}),
         "numbers.Index 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = decodingError<Record>(c.coded);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), DecodingError::Kind::typeMismatch);
        EXPECT_EQ(platform::codingPathText(error->codingPath()), c.path);
    }
}

TEST(DecodableDefault, WritesEveryValueBareEvenTheDefault) {
    // A default-constructed Record holds each source's default, and all four keys are still
    // written; a default is not left out.
    const Record r;
    EXPECT_EQ(platform::Encoder::encodeValue(r), dict({{"flag", Value(true)},
                                                       {"grid", dict({{"none", dict({})}})},
                                                       {"name", Value(QString())},
                                                       {"numbers", Value(Value::Array{})}}));
}

// Hashes the bare value with a fresh Hasher, giving the reference that a wrapper's hash must
// equal.
template <class T> std::size_t bareHash(const T& value) {
    pictor::Hasher hasher;
    hasher.combine(value);
    return hasher.finalize();
}

TEST(DecodableDefault, HolderComparesAndHashesAsItsValue) {
    using Flag = DecodableDefault::Wrapper<Sources::False>;
    using Grid = DecodableDefault::Wrapper<Sources::NoRows>;
    using Fill = DecodableDefault::Wrapper<Sources::Clear>;
    EXPECT_EQ(Flag(true), Flag(true));
    EXPECT_NE(Flag(true), Flag(false));
    EXPECT_EQ(pictor::hashValue(Flag(true)), bareHash(true));
    EXPECT_EQ(pictor::hashValue(Grid(GridType::divisor(3))), bareHash(GridType::divisor(3)));
    const pictor::Color red(1, 0, 0, 1);
    EXPECT_EQ(pictor::hashValue(Fill(red)), bareHash(red));
    // The hash depends only on the held value, so wrappers over different sources that hold the
    // same value hash alike.
    EXPECT_EQ(pictor::hashValue(DecodableDefault::Wrapper<Sources::True>(true)),
              pictor::hashValue(Flag(true)));
}

TEST(DecodableDefault, SourcesGiveTheirDefaults) {
    EXPECT_TRUE(Sources::True::defaultValue());
    EXPECT_FALSE(Sources::False::defaultValue());
    EXPECT_EQ(Sources::NoRows::defaultValue(), GridType::none());
    EXPECT_EQ(Sources::Clear::defaultValue(), pictor::Color(0, 0, 0, 0));
    EXPECT_TRUE((Sources::EmptyMap<QMap<QString, int>>::defaultValue().isEmpty()));
    // A default-constructed wrapper starts at its source's default, here false.
    EXPECT_FALSE(DecodableDefault::Wrapper<Sources::False>().wrappedValue);
}

} // namespace
