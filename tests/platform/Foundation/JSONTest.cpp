#include "PropertyList.h"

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
