/*
 * Checks the JSON writer and reader on the shared Value tree. It covers round trips in compact and
 * pretty form, the text forms that data and dates take, scalars at the top level, refusal of
 * non-finite reals and malformed text, key order with and without sorting, and the exact text of
 * numbers and strings. A codable type is carried through JSONEncoder and JSONDecoder. The same
 * type is also pushed through the property-list coders to show that they keep text and data apart.
 * Encoder options are public fields set before serialize or encode; parse is static, decode goes
 * through an instance.
 */
#include <platform/Foundation/PropertyList.h>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

TEST(JSON, RoundTripsTheValueTree) {
    Dictionary inner;
    inner.set(QStringLiteral("flag"), Value(true));
    inner.set(QStringLiteral("none"), Value());
    Dictionary root;
    // The most negative 64-bit integer must come back as that integer, not as a rounded real.
    root.set(QStringLiteral("int"), Value(std::numeric_limits<std::int64_t>::min()));
    // 0.1 has no exact binary form, so it only compares equal after reading back if the writer
    // emits digits that parse to the very same double.
    root.set(QStringLiteral("real"), Value(0.1));
    // Exercises escaping of quotes and a raw newline, plus non-ASCII text that includes a
    // character needing a UTF-16 surrogate pair in QString.
    root.set(QStringLiteral("text"), Value(QStringLiteral("ü \"quoted\" \n 😀")));
    root.set(QStringLiteral("list"),
             Value(Value::Array{Value(1), Value(Value::Array{}), Value(inner)}));
    for (bool pretty : {false, true}) {
        JSONEncoder encoder;
        encoder.prettyPrinted = pretty;
        const QByteArray bytes = encoder.serialize(Value(root));
        // The string's newline is written as an escape, so a newline byte appears only when pretty
        // printing breaks lines.
        EXPECT_EQ(bytes.contains('\n'), pretty);
        // On a mismatch the emitted bytes are printed to show what was written.
        EXPECT_EQ(JSONDecoder::parse(bytes), Value(root)) << bytes.toStdString();
    }
}

TEST(JSON, DataAndDatesUseFoundationsDefaultForms) {
    Dictionary d;
    d.set(QStringLiteral("data"), Value(QByteArray("\x00\xff", 2)));
    d.set(QStringLiteral("date"),
          Value(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), QTimeZone::utc())));
    // The generic tree has no data or date kinds after reading JSON, so both come back in the
    // forms the encoder chose.
    const Value back = JSONDecoder::parse(JSONEncoder().serialize(Value(d)));
    // The two bytes 0x00 0xFF in base64 are "AP8=".
    EXPECT_EQ(*back.toDictionary().find(QStringLiteral("data")), Value(QStringLiteral("AP8=")));
    // The date is written as seconds from 2001-01-01 00:00:00 UTC: one day is 86400 s, plus 1.5 s,
    // giving 86401.5.
    EXPECT_EQ(*back.toDictionary().find(QStringLiteral("date")), Value(86401.5));
}

TEST(JSON, TopLevelScalars) {
    EXPECT_EQ(JSONEncoder().serialize(Value(QStringLiteral("a"))), QByteArray("\"a\""));
    EXPECT_EQ(JSONEncoder().serialize(Value(3)), QByteArray("3"));
    // Whitespace around a top-level scalar is accepted.
    EXPECT_EQ(JSONDecoder::parse(" 2.5 "), Value(2.5));
    EXPECT_EQ(JSONDecoder::parse("null"), Value());
}

TEST(JSON, NonFiniteRealsCannotBeWritten) {
    // JSON has no spelling for NaN or infinity, so both must raise EncodingError, whose path
    // points at element 0 of the array holding them.
    for (double d : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        try {
            JSONEncoder().serialize(Value(Value::Array{Value(d)}));
            ADD_FAILURE() << "no error for " << d;
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.codingPath(), (CodingPath{CodingKey::index(0)}));
        }
    }
}

TEST(JSON, InvalidTextIsDataCorrupted) {
    // The inputs are, in turn: empty input, an unclosed object, two top-level values, mismatched
    // brackets, a stray closer, a missing value, trailing text and bytes that are not UTF-8.
    for (const char* text : {"", "{", "1,2", "1],[2", "]", "{\"a\":}", "[1] x", "\xff\xfe"}) {
        SCOPED_TRACE(text);
        try {
            JSONDecoder::parse(QByteArray(text));
            ADD_FAILURE() << "parsed";
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_EQ(e.debugDescription(), QStringLiteral("The given data was not valid JSON."));
        }
    }
    // 100000 unclosed brackets must end in a DecodingError like any other bad input.
    EXPECT_THROW(JSONDecoder::parse(QByteArray("[").repeated(100000)), DecodingError);
}

namespace {
// Codable with one data field and one date field. The date is wrapped in a one-element vector, so
// it is written and read one level down, inside an array.
struct Attachment {
    QByteArray bytes;
    QDateTime when;
    friend bool operator==(const Attachment&, const Attachment&) = default;
    void encode(Encoder& e) const {
        auto c = e.container();
        c.encode(QStringLiteral("bytes"), bytes);
        c.encode(QStringLiteral("when"), std::vector<QDateTime>{when});
    }
    static Attachment decode(const Decoder& d) {
        auto c = d.container();
        return {c.decode<QByteArray>(QStringLiteral("bytes")),
                c.decode<std::vector<QDateTime>>(QStringLiteral("when")).at(0)};
    }
};
} // namespace

TEST(JSON, DataAndDatesReadBackFromTheirTextualForms) {
    const Attachment a{QByteArray("\x00\xffzz", 4),
                       QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 250), QTimeZone::utc())};
    // In JSON the bytes become base64 text and the date a number. Decoding as Attachment turns
    // them back by the field types asked for.
    const QByteArray json = JSONEncoder().encode(a);
    EXPECT_EQ(JSONDecoder().decode<Attachment>(json), a);

    // A property list keeps the kinds apart: text is no data there.
    EXPECT_THROW(PropertyListDecoder().decode<Attachment>(
                     PropertyListEncoder().encode(Value(JSONDecoder::parse(json)))),
                 DecodingError);
    try {
        // The text is not valid base64, so decoding fails as dataCorrupted, and the path names the
        // field that held it.
        JSONDecoder().decode<Attachment>(R"({"bytes":"not base64!","when":[0]})");
        ADD_FAILURE();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(codingPathText(e.codingPath()), "bytes");
    }
}

TEST(JSON, KeysKeepTheirOrderUnlessSortingIsAsked) {
    Dictionary inner;
    inner.set(QStringLiteral("z"), Value(true));
    inner.set(QStringLiteral("y"), Value(Value::Array{Value(1), Value(2)}));
    Dictionary root;
    root.set(QStringLiteral("b"), Value(1));
    root.set(QStringLiteral("a"), Value(inner));
    root.set(QStringLiteral("c"), Value(Dictionary{}));
    JSONEncoder encoder;
    // Without sorting, keys appear in the order set() added them, at every level.
    EXPECT_EQ(encoder.serialize(Value(root)), R"({"b":1,"a":{"z":true,"y":[1,2]},"c":{}})");
    encoder.sortedKeys = true;
    // Sorting applies to nested dictionaries too; an empty dictionary stays "{}".
    EXPECT_EQ(encoder.serialize(Value(root)), R"({"a":{"y":[1,2],"z":true},"b":1,"c":{}})");
    encoder.prettyPrinted = true;
    // Pretty form indents by two spaces per level, writes " : " between key and value, and puts
    // each array element on its own line.
    EXPECT_EQ(encoder.serialize(Value(root)), "{\n"
                                              "  \"a\" : {\n"
                                              "    \"y\" : [\n"
                                              "      1,\n"
                                              "      2\n"
                                              "    ],\n"
                                              "    \"z\" : true\n"
                                              "  },\n"
                                              "  \"b\" : 1,\n"
                                              "  \"c\" : {}\n"
                                              "}");
}

TEST(JSON, NumbersAndTextAreWrittenExactly) {
    const std::pair<Value, const char*> cases[] = {
        {Value(1.5), "1.5"},
        {Value(2.0), "2"},
        {Value(-0.0), "-0"},
        {Value(0.1), "0.1"},
        {Value(1e-05), "1e-05"},
        {Value(1e20), "1e+20"},
        {Value(9007199254740992.0), "9007199254740992"},
        {Value(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        {Value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Value(QString::fromUtf16(u"q\"b\\s/\b\f\n\r\t\x01\x7f é 😀")),
         "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\x7f \xC3\xA9 \xF0\x9F\x98\x80\""},
        {Value(QString(QChar(0xDC00))), "\"\\udc00\""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(JSONEncoder().serialize(value), QByteArray(text)) << text;
}
