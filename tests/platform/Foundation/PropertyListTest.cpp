#include "Python.h"

#include <platform/Foundation/PropertyList.h>

#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

using namespace platform;

namespace {

Dictionary dict(std::initializer_list<std::pair<QString, Value>> entries) {
    Dictionary d;
    for (const auto& [k, v] : entries)
        d.set(k, v);
    return d;
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The same document as `interopScript` builds with plistlib. Dates carry no fractions here:
// XML property lists hold whole seconds.
Value interopDocument() {
    return Value(dict({
        {QStringLiteral("ints"),
         Value(Value::Array{Value(0), Value(1), Value(255), Value(256), Value(65536),
                            Value(std::int64_t(4294967296)), Value(-1), Value(-129),
                            Value(std::numeric_limits<std::int64_t>::min()),
                            Value(std::numeric_limits<std::int64_t>::max()),
                            Value(std::uint64_t(1) << 63),
                            Value(std::numeric_limits<std::uint64_t>::max())})},
        {QStringLiteral("reals"),
         Value(Value::Array{Value(0.5), Value(-1.25), Value(0.1), Value(1e-300), Value(3.0)})},
        {QStringLiteral("bools"), Value(Value::Array{Value(true), Value(false)})},
        {QStringLiteral("strings"),
         Value(Value::Array{Value(QString()), Value(QStringLiteral("plain")),
                            Value(QStringLiteral("héllo wörld")),
                            Value(QStringLiteral("日本語 😀 <&>"))})},
        {QStringLiteral("data"), Value(QByteArray("\x00\x01\xfe\xff", 4))},
        {QStringLiteral("dates"), Value(Value::Array{Value(utc(2001, 1, 1)), Value(utc(1970, 1, 1)),
                                                     Value(utc(2023, 6, 15, 12, 34, 56))})},
        {QStringLiteral("nested"),
         Value(dict({{QStringLiteral("empty array"), Value(Value::Array{})},
                     {QStringLiteral("empty dict"), Value(Dictionary{})},
                     {QStringLiteral("deeper"),
                      Value(Value::Array{Value(dict({{QStringLiteral("k"), Value(7)}})),
                                         Value(Value::Array{Value(QStringLiteral("x"))})})}}))},
        {QStringLiteral("ünïcode kéy"), Value(42)},
    }));
}

const char* interopObject = R"(
import datetime
doc = {
    "ints": [0, 1, 255, 256, 65536, 4294967296, -1, -129, -2**63, 2**63 - 1, 2**63, 2**64 - 1],
    "reals": [0.5, -1.25, 0.1, 1e-300, 3.0],
    "bools": [True, False],
    "strings": ["", "plain", "héllo wörld", "日本語 😀 <&>"],
    "data": b"\x00\x01\xfe\xff",
    "dates": [datetime.datetime(2001, 1, 1), datetime.datetime(1970, 1, 1),
              datetime.datetime(2023, 6, 15, 12, 34, 56)],
    "nested": {"empty array": [], "empty dict": {}, "deeper": [{"k": 7}, ["x"]]},
    "ünïcode kéy": 42,
}
)";

QByteArray fromPython(const char* format) {
    const QString script =
        QString::fromUtf8(interopObject) +
        QStringLiteral("import plistlib, sys\n"
                       "sys.stdout.buffer.write(plistlib.dumps(doc, fmt=plistlib.%1))\n")
            .arg(QLatin1String(format));
    const auto result = testsupport::runPython(script);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out;
}

// Python reads our bytes and compares them with its own object; prints the difference.
void expectPythonReads(const QByteArray& bytes, const QString& expectedPython) {
    const QString script = QStringLiteral("import datetime, plistlib, sys\n") + expectedPython +
                           QStringLiteral("\ngot = plistlib.loads(sys.stdin.buffer.read())\n"
                                          "if got != doc:\n    print(repr(got)); sys.exit(1)\n");
    const auto result = testsupport::runPython(script, bytes);
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
}

void expectNotAPropertyList(const QByteArray& bytes) {
    try {
        plist::parse(bytes);
        ADD_FAILURE() << "parsed: " << bytes.left(64).toHex().toStdString();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_TRUE(e.codingPath().empty());
        EXPECT_EQ(e.debugDescription(),
                  QStringLiteral("The given data was not a valid property list."));
    }
}

// Assembles a binary property list from encoded objects: 2-byte object references,
// 4-byte offsets.
QByteArray bplist(const std::vector<QByteArray>& objects, std::uint64_t top = 0,
                  std::optional<std::uint64_t> countOverride = std::nullopt) {
    QByteArray out("bplist00");
    std::vector<std::uint32_t> offsets;
    for (const QByteArray& o : objects) {
        offsets.push_back(std::uint32_t(out.size()));
        out += o;
    }
    const std::uint64_t tableOffset = std::uint64_t(out.size());
    for (std::uint32_t off : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((off >> shift) & 0xFF);
    QByteArray trailer(6, '\0');
    trailer += char(4); // offset size
    trailer += char(2); // reference size
    auto be64 = [](std::uint64_t v) {
        QByteArray b;
        for (int shift = 56; shift >= 0; shift -= 8)
            b += char((v >> shift) & 0xFF);
        return b;
    };
    trailer += be64(countOverride.value_or(objects.size()));
    trailer += be64(top);
    trailer += be64(tableOffset);
    return out + trailer;
}

QByteArray ref(std::uint16_t r) {
    QByteArray b;
    b += char(r >> 8);
    b += char(r & 0xFF);
    return b;
}

} // namespace

TEST(PropertyList, ReadsWhatPlistlibWrites) {
    for (const char* format : {"FMT_BINARY", "FMT_XML"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = fromPython(format);
        plist::Format detected{};
        EXPECT_EQ(plist::parse(bytes, &detected), interopDocument());
        EXPECT_EQ(detected, std::strcmp(format, "FMT_BINARY") == 0 ? plist::Format::binary
                                                                   : plist::Format::xml);
    }
}

TEST(PropertyList, PlistlibReadsWhatWeWrite) {
    // libplist writes integers as signed 64-bit, so unsigned values above INT64_MAX are left out.
    Value doc = interopDocument();
    Value::Array& ints = doc.toDictionary().find(QStringLiteral("ints"))->toArray();
    ints.resize(ints.size() - 2);
    QString expected = QString::fromUtf8(interopObject);
    expected.replace(QStringLiteral(", 2**63, 2**64 - 1]"), QStringLiteral("]"));
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        SCOPED_TRACE(int(format));
        const QByteArray bytes = plist::serialize(doc, format);
        EXPECT_TRUE(bytes.startsWith(format == plist::Format::binary ? "bplist00" : "<?xml"));
        expectPythonReads(bytes, expected);
        EXPECT_EQ(plist::parse(bytes), doc);
    }
}

TEST(PropertyList, BinaryDatesKeepMilliseconds) {
    const Value dates(Value::Array{Value(utc(2024, 2, 29, 23, 59, 58, 750)),
                                   Value(utc(1999, 12, 31, 23, 59, 59, 250))});
    const QByteArray bytes = plist::serialize(dates, plist::Format::binary);
    EXPECT_EQ(plist::parse(bytes), dates);
    expectPythonReads(bytes,
                      QStringLiteral("doc = [datetime.datetime(2024, 2, 29, 23, 59, 58, 750000),"
                                     " datetime.datetime(1999, 12, 31, 23, 59, 59, 250000)]"));
}

TEST(PropertyList, ValuesAPropertyListCannotHoldAreEncodingErrors) {
    struct Case {
        const char* name;
        Value value;
        CodingPath path;
    };
    const std::vector<Case> cases = {
        {"null in a dictionary",
         Value(dict({{QStringLiteral("a"), Value()}})),
         {CodingKey::key(QStringLiteral("a"))}},
        {"unsigned above INT64_MAX",
         Value(Value::Array{Value(std::uint64_t(1) << 63)}),
         {CodingKey::index(0)}},
        {"null character", Value(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), {}},
        {"date beyond 2069", Value(utc(2100, 1, 1)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            plist::serialize(c.value, plist::Format::binary);
            ADD_FAILURE() << "no error";
        } catch (const EncodingError& e) {
            EXPECT_EQ(e.codingPath(), c.path);
            EXPECT_FALSE(e.debugDescription().isEmpty());
        }
    }
}

TEST(PropertyList, DuplicateKeysKeepTheLastValue) {
    const QByteArray bytes =
        bplist({QByteArray("\xD2", 1) + ref(1) + ref(1) + ref(2) + ref(3), QByteArray("\x51k", 2),
                QByteArray("\x10\x01", 2), QByteArray("\x10\x02", 2)});
    EXPECT_EQ(plist::parse(bytes), Value(dict({{QStringLiteral("k"), Value(2)}})));
}

TEST(PropertyList, HostileBytesAreDataCorrupted) {
    std::vector<QByteArray> deepChain; // 2000 arrays, each holding the next
    for (int i = 0; i < 2000; ++i)
        deepChain.push_back(QByteArray("\xA1", 1) + ref(std::uint16_t(i + 1)));
    deepChain.push_back(QByteArray("\xA0", 1));

    std::vector<QByteArray> laughs; // 64 levels of [next, next]: 2^64 nodes when expanded
    for (int i = 0; i < 64; ++i)
        laughs.push_back(QByteArray("\xA2", 1) + ref(std::uint16_t(i + 1)) +
                         ref(std::uint16_t(i + 1)));
    laughs.push_back(QByteArray("\x10\x01", 2));

    const QByteArray xmlHead("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">");

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"header only", QByteArray("bplist00")},
        {"other version", QByteArray("bplist01") + bplist({QByteArray("\x09", 1)}).mid(8)},
        {"text", QByteArray("hello, world")},
        {"self-containing array", bplist({QByteArray("\xA1", 1) + ref(0)})},
        {"deep nesting", bplist(deepChain)},
        {"exponential sharing", bplist(laughs)},
        {"absurd array count",
         bplist({QByteArray("\xAF\x13\x10\x00\x00\x00\x00\x00\x00\x00", 10) + ref(0)})},
        {"absurd string count",
         bplist({QByteArray("\x5F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10)})},
        {"reference out of range", bplist({QByteArray("\xA1", 1) + ref(9)})},
        {"top object out of range", bplist({QByteArray("\x09", 1)}, 5)},
        {"object count beyond the table", bplist({QByteArray("\x09", 1)}, 0, 1000)},
        {"huge object count", bplist({QByteArray("\x09", 1)}, 0, std::uint64_t(1) << 62)},
        {"dictionary key not a string",
         bplist({QByteArray("\xD1", 1) + ref(1) + ref(1), QByteArray("\x10\x01", 2)})},
        {"UID", bplist({QByteArray("\x80\x01", 2)})},
        {"null object", bplist({QByteArray("\x00", 1)})},
        {"integer of 32 bytes", bplist({QByteArray("\x15", 1) + QByteArray(32, '\1')})},
        {"16-byte integer out of range", bplist({QByteArray("\x14", 1) + QByteArray(16, '\x7F')})},
        {"date of NaN", bplist({QByteArray("\x33\x7F\xF8\x00\x00\x00\x00\x00\x00", 9)})},
        {"XML nested too deep", xmlHead + QByteArray("<array>").repeated(100000)},
        {"XML unclosed", xmlHead + "<dict><key>a</key><integer>1</integer>"},
        {"XML wrong element", xmlHead + "<banana/></plist>"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        expectNotAPropertyList(bytes);
    }
}

TEST(PropertyList, MutatedAndTruncatedInputsNeverCrash) {
    const Value doc = [] {
        Value d = interopDocument();
        Value::Array& ints = d.toDictionary().find(QStringLiteral("ints"))->toArray();
        ints.resize(ints.size() - 2);
        return d;
    }();
    QRandomGenerator random(20240611);
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        const QByteArray good = plist::serialize(doc, format);
        int errors = 0;
        for (qsizetype length = 0; length < good.size(); ++length) {
            try {
                plist::parse(good.left(length));
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
                ++errors;
            }
        }
        EXPECT_GT(errors, good.size() / 2);
        for (int round = 0; round < 600; ++round) {
            QByteArray bytes = good;
            const int flips = 1 + int(random.bounded(8));
            for (int i = 0; i < flips; ++i) {
                const auto at = qsizetype(random.bounded(quint32(bytes.size())));
                bytes[at] = char(random.bounded(256));
            }
            if (random.bounded(4) == 0)
                bytes.truncate(qsizetype(random.bounded(quint32(bytes.size()))));
            try {
                plist::parse(bytes);
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
            }
        }
    }
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes("bplist00");
        const int length = random.bounded(200);
        for (int i = 0; i < length; ++i)
            bytes += char(random.bounded(256));
        try {
            plist::parse(bytes);
        } catch (const DecodingError& e) {
            EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        }
    }
}

TEST(PropertyList, EncoderAndDecoderCarryCodableTypes) {
    struct Pair {
        QString name;
        std::vector<double> values;
        void encode(Encoder& e) const {
            auto c = e.container();
            c.encode(QStringLiteral("name"), name);
            c.encode(QStringLiteral("values"), values);
        }
        static Pair decode(const Decoder& d) {
            auto c = d.container();
            return {c.decode<QString>(QStringLiteral("name")),
                    c.decode<std::vector<double>>(QStringLiteral("values"))};
        }
    };
    PropertyListEncoder encoder;
    const QByteArray binary = encoder.encode(Pair{QStringLiteral("p"), {1.5, 2}});
    EXPECT_TRUE(binary.startsWith("bplist00"));
    encoder.outputFormat = PropertyListEncoder::OutputFormat::xml;
    const QByteArray xml = encoder.encode(Pair{QStringLiteral("p"), {1.5, 2}});
    EXPECT_TRUE(xml.startsWith("<?xml"));
    for (const QByteArray& bytes : {binary, xml}) {
        const Pair back = PropertyListDecoder().decode<Pair>(bytes);
        EXPECT_EQ(back.name, QStringLiteral("p"));
        EXPECT_EQ(back.values, (std::vector<double>{1.5, 2}));
    }
    EXPECT_THROW(PropertyListDecoder().decode<Pair>(QByteArray("not a plist")), DecodingError);
}
