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
    root.set(QStringLiteral("int"), Value(std::numeric_limits<std::int64_t>::min()));
    root.set(QStringLiteral("real"), Value(0.1));
    root.set(QStringLiteral("text"), Value(QStringLiteral("ü \"quoted\" \n 😀")));
    root.set(QStringLiteral("list"),
             Value(Value::Array{Value(1), Value(Value::Array{}), Value(inner)}));
    for (bool pretty : {false, true}) {
        JSONEncoder encoder;
        encoder.prettyPrinted = pretty;
        const QByteArray bytes = encoder.serialize(Value(root));
        EXPECT_EQ(bytes.contains('\n'), pretty);
        EXPECT_EQ(JSONDecoder::parse(bytes), Value(root)) << bytes.toStdString();
    }
}

TEST(JSON, DataAndDatesUseFoundationsDefaultForms) {
    Dictionary d;
    d.set(QStringLiteral("data"), Value(QByteArray("\x00\xff", 2)));
    d.set(QStringLiteral("date"),
          Value(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), QTimeZone::utc())));
    const Value back = JSONDecoder::parse(JSONEncoder().serialize(Value(d)));
    EXPECT_EQ(*back.toDictionary().find(QStringLiteral("data")), Value(QStringLiteral("AP8=")));
    EXPECT_EQ(*back.toDictionary().find(QStringLiteral("date")), Value(86401.5));
}

TEST(JSON, TopLevelScalars) {
    EXPECT_EQ(JSONEncoder().serialize(Value(QStringLiteral("a"))), QByteArray("\"a\""));
    EXPECT_EQ(JSONEncoder().serialize(Value(3)), QByteArray("3"));
    EXPECT_EQ(JSONDecoder::parse(" 2.5 "), Value(2.5));
    EXPECT_EQ(JSONDecoder::parse("null"), Value());
}

TEST(JSON, NonFiniteRealsCannotBeWritten) {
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
    EXPECT_THROW(JSONDecoder::parse(QByteArray("[").repeated(100000)), DecodingError);
}

namespace {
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
    const QByteArray json = JSONEncoder().encode(a);
    EXPECT_EQ(JSONDecoder().decode<Attachment>(json), a);

    // A property list keeps the kinds apart: text is no data there.
    EXPECT_THROW(PropertyListDecoder().decode<Attachment>(
                     PropertyListEncoder().encode(Value(JSONDecoder::parse(json)))),
                 DecodingError);
    try {
        JSONDecoder().decode<Attachment>(R"({"bytes":"not base64!","when":[0]})");
        ADD_FAILURE();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_EQ(codingPathText(e.codingPath()), "bytes");
    }
}
