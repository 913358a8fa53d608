/*
 * Checks the property-list reader and writer (plist::parse, plist::serialize and the
 * PropertyListEncoder and PropertyListDecoder) in binary and XML forms, largely against Python's
 * plistlib run through testsupport::runPython. The bytes plistlib writes must read to the same
 * tree, ours must equal its bytes, and Python must read ours back. Helpers assemble binary
 * property lists by hand (objects, offset table, trailer) to feed malformed, cyclic, deeply nested
 * and exponentially shared inputs. Values are compared bit for bit, so zero's sign, NaN and date
 * fractions count. Other tests pin the limits: 513 levels of nesting, a memory budget from
 * expansionBudget of the file size, and refusal of loose or expanding XML.
 */
#include "Python.h"

#include <platform/Foundation/ExpansionBudget.h>
#include <platform/Foundation/PropertyList.h>

#include <QRandomGenerator>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sys/resource.h>

using namespace platform;

namespace {

// Omitted time fields default to zero, so utc(2001, 1, 1) is midnight UTC.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

constexpr double inf = std::numeric_limits<double>::infinity();

// The deepest nesting a property list holds: its top value and 512 levels below it.
constexpr int maxDepthArrays = 513;

// The same document as `interopObject` builds with plistlib, in the same order.
Value interopDocument() {
    // Must match interopObject value for value and key for key, in the same order, because the
    // byte-for-byte comparison depends on insertion order. Each integer pair straddles the limit
    // of an unsigned 8-, 16- or 32-bit value. The list also holds both ends of int64 and values
    // above int64's maximum. The reals include a subnormal, the largest finite double, both
    // infinities and -0.0. The strings include empty text, a leading byte-order mark and 300
    // characters. The dates reach from year 1 to 9999.
    return Value(Dictionary({
        {QStringLiteral("ints"),
         Value(Value::Array{Value(0), Value(1), Value(255), Value(256), Value(65535), Value(65536),
                            Value(std::int64_t(4294967295)), Value(std::int64_t(4294967296)),
                            Value(-1), Value(-129), Value(std::numeric_limits<std::int64_t>::min()),
                            Value(std::numeric_limits<std::int64_t>::max()),
                            Value(std::uint64_t(1) << 63),
                            Value(std::numeric_limits<std::uint64_t>::max())})},
        {QStringLiteral("reals"),
         Value(Value::Array{Value(0.5), Value(-1.25), Value(0.1), Value(1e-300), Value(3.0),
                            Value(5e-324), Value(1.7976931348623157e308), Value(inf), Value(-inf),
                            Value(1e16), Value(123456.789), Value(-0.0)})},
        {QStringLiteral("bools"), Value(Value::Array{Value(true), Value(false)})},
        {QStringLiteral("strings"),
         Value(Value::Array{
             Value(QString()), Value(QStringLiteral("plain")), Value(QStringLiteral("héllo wörld")),
             Value(QStringLiteral("日本語 😀 <&>")), Value(QStringLiteral("\uFEFFbom first")),
             Value(QStringLiteral("tab\tand\nnewline")), Value(QString(300, u'x'))})},
        {QStringLiteral("data"), Value(QByteArray("\x00\x01\xfe\xff", 4))},
        {QStringLiteral("long data"), Value([] {
             QByteArray bytes;
             // 512 bytes counting 0 to 255 twice, the same as Python's bytes(range(256)) * 2.
             for (int i = 0; i < 512; ++i)
                 bytes += char(i % 256);
             return bytes;
         }())},
        {QStringLiteral("dates"),
         Value(Value::Array{Value(utc(2001, 1, 1)), Value(utc(1970, 1, 1)),
                            Value(utc(2023, 6, 15, 12, 34, 56)), Value(utc(1, 1, 1)),
                            Value(utc(9999, 12, 31, 23, 59, 59)), Value(utc(1900, 2, 28, 1, 2, 3)),
                            Value(utc(2100, 3, 1))})},
        {QStringLiteral("nested"),
         Value(
             Dictionary({{QStringLiteral("empty array"), Value(Value::Array{})},
                         {QStringLiteral("empty dict"), Value(Dictionary{})},
                         {QStringLiteral("deeper"),
                          Value(Value::Array{Value(Dictionary({{QStringLiteral("k"), Value(7)}})),
                                             Value(Value::Array{Value(QStringLiteral("x"))})})}}))},
        {QStringLiteral("ünïcode kéy"), Value(42)},
        {QStringLiteral("\uFEFFkey"), Value(QStringLiteral("value"))},
    }));
}

// Python source defining doc. fromPython and expectPythonReads prepend it to their scripts.
const char* interopObject = R"(
import datetime, math
doc = {
    "ints": [0, 1, 255, 256, 65535, 65536, 4294967295, 4294967296, -1, -129, -2**63, 2**63 - 1,
             2**63, 2**64 - 1],
    "reals": [0.5, -1.25, 0.1, 1e-300, 3.0, 5e-324, 1.7976931348623157e308, math.inf, -math.inf,
              1e16, 123456.789, -0.0],
    "bools": [True, False],
    "strings": ["", "plain", "héllo wörld", "日本語 😀 <&>", "\ufeffbom first", "tab\tand\nnewline",
                "x" * 300],
    "data": b"\x00\x01\xfe\xff",
    "long data": bytes(range(256)) * 2,
    "dates": [datetime.datetime(2001, 1, 1), datetime.datetime(1970, 1, 1),
              datetime.datetime(2023, 6, 15, 12, 34, 56), datetime.datetime(1, 1, 1),
              datetime.datetime(9999, 12, 31, 23, 59, 59), datetime.datetime(1900, 2, 28, 1, 2, 3),
              datetime.datetime(2100, 3, 1)],
    "nested": {"empty array": [], "empty dict": {}, "deeper": [{"k": 7}, ["x"]]},
    "ünïcode kéy": 42,
    "\ufeffkey": "value",
}
)";

// Runs the object source and then plistlib.dumps on doc. format is the name of a plistlib constant
// such as FMT_BINARY. sort_keys=False keeps dictionaries in insertion order, matching our writer.
// A non-zero exit is reported, but stdout is returned anyway.
QByteArray fromPython(const QString& format,
                      const QString& object = QString::fromUtf8(interopObject)) {
    const QString script =
        object + QStringLiteral("import plistlib, sys\n"
                                "sys.stdout.buffer.write(plistlib.dumps(doc, fmt=plistlib.%1, "
                                "sort_keys=False))\n")
                     .arg(format);
    // The result carries the exit code and the captured stdout and stderr.
    const auto result = testsupport::runPython(script);
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return result.out;
}

// Python reads our bytes and compares them with its own object, reals with their signs;
// prints the difference.
void expectPythonReads(const QByteArray& bytes, const QString& expectedPython) {
    // The script defines the expected doc, loads our bytes from stdin and compares them
    // recursively. Floats must also match in sign, so 0.0 and -0.0 differ. Dictionaries must match
    // in key order. Everything else must match in type, so True and 1 differ. On a mismatch it
    // prints what it read and exits with 1.
    const QString script =
        QStringLiteral("import datetime, math, plistlib, sys\n") + expectedPython +
        QStringLiteral("\ngot = plistlib.loads(sys.stdin.buffer.read())\n"
                       "def same(a, b):\n"
                       "    if isinstance(a, float) and isinstance(b, float):\n"
                       "        return math.copysign(1, a) == math.copysign(1, b) and a == b\n"
                       "    if isinstance(a, dict) and isinstance(b, dict):\n"
                       "        return list(a) == list(b) and all(same(a[k], b[k]) for k in a)\n"
                       "    if isinstance(a, list) and isinstance(b, list):\n"
                       "        return len(a) == len(b) and all(map(same, a, b))\n"
                       "    return type(a) == type(b) and a == b\n"
                       "if not same(got, doc):\n    print(repr(got)); sys.exit(1)\n");
    // The bytes under test go to the script's stdin.
    const auto result = testsupport::runPython(script, bytes);
    // Shows the script's printed repr and any traceback.
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
}

// Equal values, reals and dates to the bit (so -0.0 differs from 0.0 and NaN equals NaN).
bool identical(const Value& a, const Value& b) {
    // Compares the raw bits with memcmp. So -0.0 differs from 0.0, and a NaN equals a NaN with the
    // same bits, unlike with ==.
    auto sameBits = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    // The kinds must match first, because Value's == treats some values of different kinds as
    // equal.
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Real:
        return sameBits(a.toReal(), b.toReal());
    case Value::Type::Date:
        // Dates are compared by their seconds as doubles, so sub-second fractions matter.
        return sameBits(a.dateSeconds(), b.dateSeconds());
    case Value::Type::String:
        return a.toString() == b.toString(); // QString compares code units
    case Value::Type::Array:
        // The four-iterator std::equal also fails when the lengths differ.
        return std::equal(a.toArray().begin(), a.toArray().end(), b.toArray().begin(),
                          b.toArray().end(), identical);
    case Value::Type::Dictionary: {
        // Entries are compared pairwise in order, so the same keys in another order count as
        // different.
        const auto& x = a.toDictionary().entries();
        const auto& y = b.toDictionary().entries();
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [&](const auto& p, const auto& q) {
                              return p.first == q.first && identical(p.second, q.second);
                          });
    }
    default:
        // The remaining kinds (null, booleans, integers, data) are compared with ==.
        return a == b;
    }
}

// Every refusal of input must be reported the same way: kind dataCorrupted, an empty coding path,
// the fixed description, and an underlying error with a non-empty message.
void expectNotAPropertyList(const QByteArray& bytes) {
    try {
        plist::parse(bytes);
        // Shows at most the first 64 bytes, in hex, of input that was wrongly accepted.
        ADD_FAILURE() << "parsed: " << bytes.left(64).toHex().toStdString();
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_TRUE(e.codingPath().empty());
        EXPECT_EQ(e.debugDescription(),
                  QStringLiteral("The given data was not a valid property list."));
        ASSERT_TRUE(e.context().underlyingError);
        EXPECT_FALSE(e.context().underlyingError->localizedDescription().isEmpty());
    }
}

// Big-endian eight bytes, most significant first; for example, 1000 gives 00 00 00 00 00 00 03 E8.
QByteArray be64(std::uint64_t v) {
    QByteArray b;
    for (int shift = 56; shift >= 0; shift -= 8)
        b += char((v >> shift) & 0xFF);
    return b;
}

// Assembles a binary property list from encoded objects: `refSize`-byte object references,
// 4-byte offsets.
QByteArray bplist(const std::vector<QByteArray>& objects, std::uint64_t top = 0,
                  std::optional<std::uint64_t> countOverride = std::nullopt, int refSize = 2) {
    // The file is the header, the objects back to back, a table of 4-byte big-endian offsets and a
    // 32-byte trailer. The trailer holds 6 zero bytes, the offset size, the reference size, the
    // object count, the top object's index and the table's offset. Object n's offset is the nth
    // table entry, so references are indices into objects.
    QByteArray out("bplist00");
    std::vector<std::uint32_t> offsets;
    for (const QByteArray& o : objects) {
        // Offsets count from the start of the file, so the first object sits at 8, right after the
        // header.
        offsets.push_back(std::uint32_t(out.size()));
        out += o;
    }
    const std::uint64_t tableOffset = std::uint64_t(out.size());
    for (std::uint32_t off : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            out += char((off >> shift) & 0xFF);
    QByteArray trailer(6, '\0');
    trailer += char(4); // offset size
    trailer += char(refSize);
    // countOverride lets a case claim more objects than the table holds.
    trailer += be64(countOverride.value_or(objects.size()));
    trailer += be64(top);
    trailer += be64(tableOffset);
    return out + trailer;
}

// Big-endian in size bytes; for example, ref(9) gives 00 09 and ref(9, 4) gives 00 00 00 09.
QByteArray ref(std::uint32_t r, int size = 2) {
    QByteArray b;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        b += char((r >> shift) & 0xFF);
    return b;
}

// An array marker with its count, as the binary form writes it.
QByteArray arrayMarker(std::uint32_t count) {
    // Counts below 15 fit in the marker's low four bits. Larger counts use 0xAF followed by a
    // separate 4-byte integer, the long form the size-error test also shows.
    if (count < 15)
        return QByteArray(1, char(0xA0 | count));
    return QByteArray("\xAF\x12", 2) + ref(count, 4);
}

// Wraps a body in the XML declaration and plist element that the writer emits, without a DOCTYPE.
QByteArray xmlDocument(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>\n";
}

// ru_maxrss is the peak resident size in kilobytes on Linux. Because a peak never falls, two
// readings bound how much the code in between allocated at most.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(PropertyList, ReadsWhatPlistlibWrites) {
    for (const char* format : {"FMT_BINARY", "FMT_XML"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = fromPython(QLatin1String(format));
        plist::Format detected{};
        // The second argument receives the form the reader detected from the bytes.
        const Value read = plist::parse(bytes, &detected);
        EXPECT_TRUE(identical(read, interopDocument()));
        EXPECT_EQ(detected, std::strcmp(format, "FMT_BINARY") == 0 ? plist::Format::binary
                                                                   : plist::Format::xml);
    }
}

TEST(PropertyList, WritesWhatPlistlibWritesByteForByte) {
    const Value doc = interopDocument();
    for (auto [format, name] : {std::pair{plist::Format::binary, "FMT_BINARY"},
                                std::pair{plist::Format::xml, "FMT_XML"}}) {
        SCOPED_TRACE(name);
        const QByteArray ours = plist::serialize(doc, format);
        // Our bytes must equal plistlib's exactly. Then Python must read them as its own object,
        // and we must read them back bit for bit.
        EXPECT_EQ(ours, fromPython(QLatin1String(name))) << ours.toStdString();
        expectPythonReads(ours, QString::fromUtf8(interopObject));
        EXPECT_TRUE(identical(plist::parse(ours), doc));
    }
}

TEST(PropertyList, RoundTripsKeepEveryBitAndEveryCodeUnit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A valid high-low surrogate pair between two ASCII letters, which must survive as the same
    // two code units.
    const QString pair = QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("b");
    struct Case {
        const char* name;
        Value value;
        // When xml is empty, the XML writer must refuse the value with EncodingError.
        std::optional<Value> xml; // what XML gives back; none where it cannot carry the value
    };
    auto same = [](const Value& v) { return std::optional<Value>(v); };
    // Dates in fractions of a second: binary keeps the fraction, XML the whole second they fall in.
    auto second = [](double seconds) { return std::optional<Value>(Value::date(seconds)); };
    const std::vector<Case> cases = {
        {"negative zero", Value(-0.0), same(Value(-0.0))},
        {"nan", Value(nan), same(Value(nan))},
        {"subnormal", Value(5e-324), same(Value(5e-324))},
        {"largest unsigned", Value(std::numeric_limits<std::uint64_t>::max()),
         same(Value(std::numeric_limits<std::uint64_t>::max()))},
        {"smallest signed", Value(std::numeric_limits<std::int64_t>::min()),
         same(Value(std::numeric_limits<std::int64_t>::min()))},
        {"quarter second", Value::date(0.25), second(0)},
        {"quarter second before 2001", Value::date(-0.25), second(-1)},
        {"last microsecond of a day", Value::date(86399.999999), second(86399)},
        {"a tiny bit before 2001", Value::date(-1e-300), second(-1)},
        {"year 1 and a half second", Value::date(-63113903999.5), second(-63113904000)},
        {"a second fraction no decimal holds", Value::date(762566398.1234567), second(762566398)},
        {"285,000 years ahead", Value::date(9e12), second(9e12)},
        {"285,000 years back", Value::date(-9e12), second(-9e12)},
        {"leading byte-order mark",
         Value(Dictionary({{QStringLiteral("\uFEFFk"), Value(QStringLiteral("\uFEFFv"))}})),
         same(Value(Dictionary({{QStringLiteral("\uFEFFk"), Value(QStringLiteral("\uFEFFv"))}})))},
        {"carriage returns", Value(QStringLiteral("a\r\nb\rc\n")),
         same(Value(QStringLiteral("a\r\nb\rc\n")))},
        {"white space only", Value(QStringLiteral("  \n\t ")),
         same(Value(QStringLiteral("  \n\t ")))},
        {"markup", Value(QStringLiteral("]]> <![CDATA[ &amp; \"'")),
         same(Value(QStringLiteral("]]> <![CDATA[ &amp; \"'")))},
        {"surrogate pair", Value(pair), same(Value(pair))},
        {"null and control characters", Value(QString::fromUtf16(u"\0nul\x01\x1f\x7f", 7)),
         std::nullopt},
        {"reversed byte-order mark", Value(QString(QChar(0xFFFE))), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary must give back every case exactly, bits and code units included.
        EXPECT_TRUE(
            identical(plist::parse(plist::serialize(c.value, plist::Format::binary)), c.value));
        if (!c.xml) {
            EXPECT_THROW(plist::serialize(c.value, plist::Format::xml), EncodingError);
            continue;
        }
        // XML must give back the value stated for it, which for dates is the second they fall in.
        EXPECT_TRUE(identical(plist::parse(plist::serialize(c.value, plist::Format::xml)), *c.xml));
    }
}

TEST(PropertyList, XmlDatesAreWholeSecondsThatPlistlibReadsAndBinaryKeepsFractions) {
    // plistlib's binary dates carry microseconds; we read them, write them, and it reads them
    // back unchanged.
    const QString object =
        QStringLiteral("import datetime\n"
                       "doc = [datetime.datetime(2024, 2, 29, 23, 59, 58, 123456),\n"
                       "       datetime.datetime(1850, 7, 1, 0, 0, 0, 1), datetime.datetime(2999, "
                       "1, 1, 1, 1, 1)]\n");
    const Value read = plist::parse(fromPython(QStringLiteral("FMT_BINARY"), object));
    ASSERT_EQ(read.toArray().size(), 3u);
    // toDate yields a QDateTime, which holds milliseconds, so the 123456 µs compare as 123 ms.
    EXPECT_EQ(read.toArray()[0].toDate(), utc(2024, 2, 29, 23, 59, 58, 123));
    // Python compares with its own datetimes exactly, so writing binary again must carry the full
    // microseconds that were read.
    expectPythonReads(plist::serialize(read, plist::Format::binary), object);

    // XML holds the whole seconds, which plistlib reads (it refuses fractions).
    const QByteArray xml = plist::serialize(read, plist::Format::xml);
    EXPECT_TRUE(xml.contains("<date>2024-02-29T23:59:58Z</date>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<date>1850-07-01T00:00:00Z</date>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<date>2999-01-01T01:01:01Z</date>")) << xml.toStdString();
    expectPythonReads(xml, QStringLiteral("import datetime\n"
                                          "doc = [datetime.datetime(2024, 2, 29, 23, 59, 58),\n"
                                          "       datetime.datetime(1850, 7, 1, 0, 0, 0),\n"
                                          "       datetime.datetime(2999, 1, 1, 1, 1, 1)]\n"));
    // Date seconds count from 2001-01-01. So -0.25 falls in the last second of 2000, 23:59:59.
    EXPECT_TRUE(plist::serialize(Value(Value::Array{Value::date(-0.25)}), plist::Format::xml)
                    .contains("<date>2000-12-31T23:59:59Z</date>"));
}

TEST(PropertyList, XmlWithAByteOrderMarkReads) {
    const Value doc = interopDocument();
    const QString text = QString::fromUtf8(plist::serialize(doc, plist::Format::xml));
    auto utf16 = [&](bool bigEndian) {
        // The declaration is changed to match the re-encoded bytes.
        QString declared = text;
        declared.replace(QStringLiteral("encoding=\"UTF-8\""),
                         QStringLiteral("encoding=\"UTF-16\""));
        // A byte-order mark leads the bytes: FE FF for big-endian, FF FE for little-endian.
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        // Each QChar is one UTF-16 code unit, so characters beyond the BMP go out as their two
        // surrogate units in the chosen byte order.
        for (QChar c : declared) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"UTF-8", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 LE", utf16(false)},
        {"UTF-16 BE", utf16(true)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(identical(plist::parse(bytes), doc));
    }
}

TEST(PropertyList, XmlReadsEveryFormOfItsScalars) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Integers allow surrounding whitespace and a plus sign, and -0 is integer 0. Reals accept a
    // missing leading or trailing digit, integers, overflow to ±infinity, underflow to 0 and
    // case-insensitive words for infinity and NaN. Dates may stop after the year or the minutes,
    // carry a fraction, or have a five-digit year. Strings join comments, CDATA and character
    // references. Data ignores whitespace inside base64. A repeated key keeps its last value.
    const std::vector<std::pair<QByteArray, Value>> cases = {
        {"<integer> 42\n</integer>", Value(42)},
        {"<integer>+7</integer>", Value(7)},
        {"<integer>-0</integer>", Value(0)},
        {"<integer>18446744073709551615</integer>",
         Value(std::numeric_limits<std::uint64_t>::max())},
        {"<integer>-9223372036854775808</integer>",
         Value(std::numeric_limits<std::int64_t>::min())},
        {"<real>1.5</real>", Value(1.5)},
        {"<real>-.5</real>", Value(-0.5)},
        {"<real>5.</real>", Value(5.0)},
        {"<real>2E3</real>", Value(2000.0)},
        {"<real>7</real>", Value(7.0)},
        {"<real>-0.0</real>", Value(-0.0)},
        {"<real>1e999</real>", Value(inf)},
        {"<real>-1e999</real>", Value(-inf)},
        {"<real>1e-999</real>", Value(0.0)},
        {"<real>+infinity</real>", Value(inf)},
        {"<real>-INF</real>", Value(-inf)},
        {"<real>NaN</real>", Value(nan)},
        {"<date>2024Z</date>", Value(utc(2024, 1, 1))},
        {"<date>2024-02-29T13:14Z</date>", Value(utc(2024, 2, 29, 13, 14))},
        {"<date>1600-03-01T00:00:00.5Z</date>", Value(utc(1600, 3, 1, 0, 0, 0, 500))},
        {"<date>+12345-01-01T00:00:00Z</date>",
         Value(QDateTime(QDate(12345, 1, 1), QTime(0, 0), QTimeZone::utc()))},
        {"<string>a<!-- note -->b<![CDATA[<c>]]>&#13;&#x1F600;&lt;</string>",
         Value(QStringLiteral("ab<c>\r😀<"))},
        {"<string/>", Value(QString())},
        {"<data> AAEC\n /w== </data>", Value(QByteArray("\x00\x01\x02\xff", 4))},
        {"<true></true>", Value(true)},
        {"<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
         Value(Dictionary({{QStringLiteral("a"), Value(2)}}))},
    };
    for (const auto& [body, expected] : cases) {
        SCOPED_TRACE(body.toStdString());
        // Compared with identical, so the NaN and the sign of -0.0 must come out exactly.
        EXPECT_TRUE(identical(plist::parse(xmlDocument(body)), expected));
    }
    // A bare value without the plist element, as older writers leave it.
    EXPECT_EQ(plist::parse("<array><true/></array>"), Value(Value::Array{Value(true)}));
}

TEST(PropertyList, XmlThatOtherReadersWouldReadLooselyIsRefused) {
    // Integers must be plain decimal with no leading zero, hex or fraction, and must fit 64 bits
    // signed or unsigned. Keys belong only inside dictionaries, each followed by exactly one
    // value. Keys and strings hold text only. Exactly one top value is allowed. Dates must be real
    // calendar instants written with Z and within range. Entities are limited to the predefined
    // ones.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"octal-looking integer", "<integer>0123</integer>"},
        {"word for an integer", "<integer>not integer</integer>"},
        {"integer with trailing text", "<integer>12abc</integer>"},
        {"integer beyond 64 bits", "<integer>99999999999999999999</integer>"},
        {"integer below -2^63", "<integer>-9223372036854775809</integer>"},
        {"real for an integer", "<integer>1.5</integer>"},
        {"hexadecimal integer", "<integer>0x1F</integer>"},
        {"empty integer", "<integer/>"},
        {"word for a real", "<real>not real</real>"},
        {"real with trailing text", "<real>1.5x</real>"},
        {"real with a comma", "<real>1,5</real>"},
        {"empty real", "<real></real>"},
        {"key inside an array", "<array><key>key inside an array</key></array>"},
        {"key and value inside an array", "<array><key>k</key><real>3</real></array>"},
        {"key after a value in an array", "<array><true/><key>k</key></array>"},
        {"key without a value", "<dict><key>single key</key></dict>"},
        {"last key without a value",
         "<dict><key>k1</key><integer>1</integer><key>missing</key></dict>"},
        {"two keys in a row", "<dict><key>k1</key><key>k2</key><string>v</string></dict>"},
        {"value without a key", "<dict><string>lonely</string></dict>"},
        {"element inside a key", "<dict><key><true/>k</key><string>compound key</string></dict>"},
        {"element inside a string", "<string>a<b/>c</string>"},
        {"text between elements", "<array>stray<true/></array>"},
        {"text inside a boolean", "<true>yes</true>"},
        {"two values", "<true/><false/>"},
        {"no value", ""},
        {"unknown element", "<banana/>"},
        {"nested plist", "<plist><true/></plist>"},
        {"month 13", "<date>2024-13-01T00:00:00Z</date>"},
        {"February 29 of a common year", "<date>2023-02-29T00:00:00Z</date>"},
        {"leap second", "<date>2016-12-31T23:59:60Z</date>"},
        {"date without Z", "<date>2024-01-01T00:00:00</date>"},
        {"date beyond 285,000 years", "<date>+999999-01-01T00:00:00Z</date>"},
        {"invalid base64", "<data>!!!!</data>"},
        {"unclosed dictionary", "<dict><key>a</key><integer>1</integer>"},
        {"unknown entity", "<string>&nbsp;</string>"},
    };
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        expectNotAPropertyList(xmlDocument(body));
    }
    // Entity declarations are refused outright: they would let a small text expand.
    expectNotAPropertyList(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd" [
   <!ENTITY entity "replacement text">
  ]>
<plist version="1.0"><dict><key>A</key><string>&entity;</string></dict></plist>
)");
    // 100000 open arrays are far beyond the nesting limit and must be refused as a corrupt file.
    expectNotAPropertyList(xmlDocument(QByteArray("<array>").repeated(100000)));
}

TEST(PropertyList, ValuesAPropertyListCannotHoldAreEncodingErrors) {
    // deep ends up as 601 nested arrays.
    Value deep = Value(Value::Array{});
    for (int i = 0; i < 600; ++i)
        deep = Value(Value::Array{deep});
    struct Case {
        const char* name;
        Value value;
        CodingPath path;
        bool binaryToo;
    };
    const std::vector<Case> cases = {
        {"null in a dictionary",
         Value(Dictionary({{QStringLiteral("a"), Value()}})),
         {CodingKey::key(QStringLiteral("a"))},
         true},
        {"invalid date", Value(Value::Array{Value(QDateTime())}), {CodingKey::index(0)}, true},
        {"date beyond 285,000 years", Value::date(1e13), {}, true},
        {"nesting deeper than 512 levels", deep, CodingPath(513, CodingKey::index(0)), true},
        {"control character in XML",
         Value(Dictionary({{QStringLiteral("k"), Value(QStringLiteral("a\x01"))}})),
         {CodingKey::key(QStringLiteral("k"))},
         false},
        {"null character in an XML key",
         Value(Dictionary({{QString(QChar(0)), Value(1)}})),
         {CodingKey::key(QString(QChar(0)))},
         false},
        {"lone low surrogate", Value(QString(QChar(0xDC00))), {}, true},
        {"high surrogate at the end of a key",
         Value(Dictionary({{QStringLiteral("k") + QChar(0xD800), Value(1)}})),
         {CodingKey::key(QStringLiteral("k") + QChar(0xD800))},
         true},
        {"high surrogate before another",
         Value(Value::Array{Value(QString(QChar(0xDBFF)) + QChar(0xD800) + QChar(0xDC00))}),
         {CodingKey::index(0)},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto format : {plist::Format::binary, plist::Format::xml}) {
            // When only XML must fail, binary must write the value without error.
            if (format == plist::Format::binary && !c.binaryToo) {
                EXPECT_NO_THROW(plist::serialize(c.value, format));
                continue;
            }
            try {
                plist::serialize(c.value, format);
                ADD_FAILURE() << "no error in format " << int(format);
            } catch (const EncodingError& e) {
                EXPECT_EQ(e.codingPath(), c.path);
                EXPECT_FALSE(e.debugDescription().isEmpty());
            }
        }
    }
}

TEST(PropertyList, EqualValuesAreWrittenOnce) {
    // Each document repeats one value a thousand times: every kind is written once and referred
    // to by a one-byte reference, and plistlib reads the copies back.
    const Value colour(Dictionary({{QStringLiteral("red"), Value(1.0)},
                                   {QStringLiteral("green"), Value(0.5)},
                                   {QStringLiteral("blue"), Value(0.0)},
                                   {QStringLiteral("alpha"), Value(1.0)}}));
    const std::vector<std::pair<Value, QString>> cases = {
        {Value(false), "False"},
        {Value(true), "True"},
        {Value(12345), "12345"},
        {Value(123.45), "123.45"},
        {Value(QStringLiteral("abcde")), "'abcde'"},
        {Value(QStringLiteral("абвгд")), "'абвгд'"},
        {Value(QByteArray("abcde")), "b'abcde'"},
        {Value(utc(2004, 10, 26, 10, 33, 33)), "datetime.datetime(2004, 10, 26, 10, 33, 33)"},
        {Value(Value::Array{Value(12), Value(345)}), "[12, 345]"},
        {Value(Dictionary({{QStringLiteral("12"), Value(345)}})), "{'12': 345}"},
        {colour, "{'red': 1.0, 'green': 0.5, 'blue': 0.0, 'alpha': 1.0}"},
    };
    for (const auto& [value, python] : cases) {
        SCOPED_TRACE(python.toStdString());
        const Value doc(Value::Array(1000, value));
        const QByteArray bytes = plist::serialize(doc, plist::Format::binary);
        // The size limit only holds if every copy shares one stored object.
        EXPECT_LT(bytes.size(), 1200);
        EXPECT_EQ(plist::parse(bytes), doc);
        // Python must read back a list of 1000 equal values.
        expectPythonReads(bytes, QStringLiteral("doc = [%1] * 1000").arg(python));
    }
    // Values that compare equal but differ in kind or sign stay apart.
    const Value mixed(Value::Array{Value(1), Value(1.0), Value(true), Value(0.0), Value(-0.0),
                                   Value(QStringLiteral("1")), Value(QByteArray("1"))});
    EXPECT_TRUE(identical(plist::parse(plist::serialize(mixed, plist::Format::binary)), mixed));
}

TEST(PropertyList, DuplicateKeysKeepTheLastValue) {
    // Both keys refer to object 1, the text k. Their values are objects 2 and 3, and reading keeps
    // the later one, 2.
    const QByteArray bytes =
        bplist({QByteArray("\xD2", 1) + ref(1) + ref(1) + ref(2) + ref(3), QByteArray("\x51k", 2),
                QByteArray("\x10\x01", 2), QByteArray("\x10\x02", 2)});
    EXPECT_EQ(plist::parse(bytes), Value(Dictionary({{QStringLiteral("k"), Value(2)}})));
}

TEST(PropertyList, HostileBytesAreDataCorrupted) {
    // Object i refers to object i+1, giving 2001 nested arrays, far beyond the depth limit.
    std::vector<QByteArray> deepChain; // 2000 arrays, each holding the next
    for (int i = 0; i < 2000; ++i)
        deepChain.push_back(QByteArray("\xA1", 1) + ref(std::uint16_t(i + 1)));
    deepChain.push_back(QByteArray("\xA0", 1));

    // Each level refers to the next one twice. A reader that copied shared objects would build
    // 2^64 nodes.
    std::vector<QByteArray> laughs; // 64 levels of [next, next]: 2^64 nodes when expanded
    for (int i = 0; i < 64; ++i)
        laughs.push_back(QByteArray("\xA2", 1) + ref(std::uint16_t(i + 1)) +
                         ref(std::uint16_t(i + 1)));
    laughs.push_back(QByteArray("\x10\x01", 2));

    // A chain of 511 arrays, reached first from the top and then once more through an array in
    // between: too deep only along the second path, one level lower.
    std::vector<QByteArray> deepThroughSharing;
    deepThroughSharing.push_back(QByteArray("\xA2", 1) + ref(2) + ref(1));
    deepThroughSharing.push_back(QByteArray("\xA1", 1) + ref(2));
    for (int i = 2; i < 513; ++i)
        deepThroughSharing.push_back(QByteArray("\xA1", 1) + ref(std::uint16_t(i + 1)));
    deepThroughSharing.push_back(QByteArray("\xA0", 1));

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"header only", QByteArray("bplist00")},
        {"other version", QByteArray("bplist01") + bplist({QByteArray("\x09", 1)}).mid(8)},
        {"text", QByteArray("hello, world")},
        {"self-containing array", bplist({QByteArray("\xA1", 1) + ref(0)})},
        {"cycle through a dictionary",
         bplist({QByteArray("\xD1", 1) + ref(1) + ref(2), QByteArray("\x51k", 2),
                 QByteArray("\xA1", 1) + ref(0)})},
        {"deep nesting", bplist(deepChain)},
        {"deep only through a second path", bplist(deepThroughSharing)},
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
        {"set", bplist({QByteArray("\xC0", 1)})},
        {"null object", bplist({QByteArray("\x00", 1)})},
        {"fill byte", bplist({QByteArray("\x0F", 1)})},
        {"integer of 32 bytes", bplist({QByteArray("\x15", 1) + QByteArray(32, '\1')})},
        {"16-byte integer out of range", bplist({QByteArray("\x14", 1) + QByteArray(16, '\x7F')})},
        {"real of 2 bytes", bplist({QByteArray("\x21\x00\x00", 3)})},
        {"date of NaN", bplist({QByteArray("\x33\x7F\xF8\x00\x00\x00\x00\x00\x00", 9)})},
        {"date of 10^13 seconds", bplist({QByteArray("\x33", 1) + be64(0x42A2309CE5400000)})},
        {"byte above 127 in ASCII text", bplist({QByteArray("\x53"
                                                            "ab\xFF",
                                                            4)})},
        {"lone high surrogate", bplist({QByteArray("\x62\x00\x61\xD8\x00", 5)})},
        {"low surrogate before a high one", bplist({QByteArray("\x62\xDC\x00\xD8\x00", 5)})},
        {"lone surrogate in a key", bplist({QByteArray("\xD1", 1) + ref(1) + ref(2),
                                            QByteArray("\x61\xDB\xFF", 3), QByteArray("\x09", 1)})},
        {"XML nested too deep",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
             QByteArray("<array>").repeated(100000)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        expectNotAPropertyList(bytes);
    }
}

// With 4-byte references, 131072 × 4 bytes is 512 KiB per level. Two levels take about 1 MiB of
// file and would expand to 2^34 values. The other shapes stay a few MiB while expanding to 2^72,
// 1024^256 and 2^500 values.
TEST(PropertyList, SharedReferencesCannotExpandBeyondABoundedMemory) {
    // Every level is an array holding the next level `width` times: a few megabytes that would
    // expand to width^levels values. The reader refuses them from the file alone.
    auto sharing = [](std::uint32_t width, int levels) {
        std::vector<QByteArray> objects;
        for (int level = 0; level < levels; ++level)
            objects.push_back(arrayMarker(width) +
                              ref(std::uint32_t(level + 1), 4).repeated(width));
        objects.push_back(QByteArray("\x51x", 2));
        return bplist(objects, 0, std::nullopt, 4);
    };
    // Peak memory before the parses; the check at the end bounds its growth to 200 MiB.
    const long before = peakResidentKilobytes();
    for (const auto& [width, levels] : {std::pair{131072u, 2}, std::pair{262144u, 4},
                                        std::pair{1024u, 256}, std::pair{2u, 500}}) {
        const QByteArray bytes = sharing(width, levels);
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        try {
            plist::parse(bytes);
            ADD_FAILURE() << "accepted";
        } catch (const DecodingError& e) {
            ASSERT_TRUE(e.context().underlyingError);
            // The refusal has to name memory, so it comes from the budget rather than from a
            // structural check.
            EXPECT_TRUE(e.context().underlyingError->localizedDescription().contains("memory"))
                << e.context().underlyingError->localizedDescription().toStdString();
        }
    }
    // The files themselves take a few megabytes; nothing near their expansion was allocated.
    EXPECT_LT(peakResidentKilobytes() - before, 200 * 1024);
}

TEST(PropertyList, SharedReferencesAreReadUpToTheBudgetOfTheFilesSize) {
    // An array of m references to one array [true], and a data object, a text and padding to
    // tune the file to a decoded size of exactly the budget of its size; then one unit over,
    // with the 1-byte data swapped for a 1-character text of the same size.
    struct Layout {
        // m references to object 1, the array [true], then objects 2 to 4. padding fills a
        // long-form data object and text a short-form text object. With 1-byte references, the
        // counts must stay within the forms written: padding 15 or more and text below 15.
        std::uint32_t m, padding, text;
        QByteArray bytes(bool oneOver) const {
            return bplist(
                {arrayMarker(m + 3) + QByteArray(int(m), '\1') + "\2\3\4",
                 QByteArray("\xA1\x05", 2),
                 oneOver ? QByteArray("\x51x", 2) : QByteArray("\x41x", 2),
                 QByteArray("\x4F\x12", 2) + ref(padding, 4) + QByteArray(int(padding), 'p'),
                 char(0x50 | text) + QByteArray(int(text), 't'), QByteArray("\x09", 1)},
                0, std::nullopt, 1);
        }
        // As the reader counts it: 32 bytes for the top value and for each element of an
        // array, 48 more for each allocation, two bytes a character of text.
        std::uint64_t decoded() const {
            // Empty allocations cost nothing, and any other allocation costs its size plus 48.
            const auto allocation = [](std::uint64_t n) { return n == 0 ? 0 : n + 48; };
            // Each reference costs 32 in the outer array plus 80 for its copy of [true], which is
            // 112 per reference.
            return 32 + allocation(32 * (m + 3)) + m * allocation(32) + allocation(1) +
                   allocation(padding) + allocation(2 * text);
        }
    };
    std::optional<Layout> atLimit;
    // Each extra reference adds 112 to the decoded size, and its extra file byte adds 64 to the
    // budget. So the room left shrinks by 48 per reference. Varying padding and text shifts the
    // room until it is a multiple of 48. Then room / 48 more references fill the budget exactly;
    // for example, 480 of room gives ten more.
    for (std::uint32_t text = 0; text < 15 && !atLimit; ++text)
        for (std::uint32_t padding = 15; padding < 15 + 48 && !atLimit; ++padding) {
            const Layout few{16, padding, text};
            const std::uint64_t room =
                expansionBudget(std::uint64_t(few.bytes(false).size())) - few.decoded();
            if (room % 48 == 0) // each reference adds 112 bytes once read and 64 of budget
                atLimit = Layout{few.m + std::uint32_t(room / 48), padding, text};
        }
    ASSERT_TRUE(atLimit);
    const QByteArray limit = atLimit->bytes(false);
    // Confirms the search landed exactly on the budget for the final file size.
    ASSERT_EQ(atLimit->decoded(), expansionBudget(std::uint64_t(limit.size())));
    const Value read = plist::parse(limit);
    EXPECT_EQ(read.toArray().size(), atLimit->m + 3);
    EXPECT_EQ(read.toArray()[0], Value(Value::Array{Value(true)}));
    try {
        plist::parse(atLimit->bytes(true));
        // Same file size, one decoded byte more than the budget.
        ADD_FAILURE() << "one byte over the budget was read";
    } catch (const DecodingError& e) {
        EXPECT_EQ(e.context().underlyingError->localizedDescription(),
                  QStringLiteral("The property list would take more than %1 MB of memory once "
                                 "read, the most a property list of %2 bytes may take.")
                      .arg(expansionBudget(std::uint64_t(limit.size())) >> 20)
                      .arg(limit.size()));
    }
}

TEST(PropertyList, EqualArraysAndDictionariesAreSharedOnlyAsFarAsTheyReadBack) {
    // n references to one array of 1 000 values. Each copy takes 32 048 bytes once read (32 a
    // value, 48 for the allocation) and 32 in the outer array, which itself takes 48 more and
    // the top value 32; the shared form grows by one reference byte for each. It is written as
    // long as that is within the budget of its size, and beyond, each copy is written out.
    const Value thousand(Value::Array(1000, Value(true)));
    auto write = [&](std::uint64_t n) {
        return plist::serialize(Value(Value::Array(std::size_t(n), thousand)),
                                plist::Format::binary);
    };
    // At 300 copies everything is shared, with one reference byte per copy; the rest of the file
    // is fixed.
    const std::uint64_t fixedBytes = std::uint64_t(write(300).size()) - 300;
    // 32 for the top value plus 48 for the outer array's allocation gives 80. Each copy adds 32 in
    // the outer array and 32048 for itself, giving 32080.
    auto decoded = [](std::uint64_t n) { return 80 + 32080 * n; };
    std::uint64_t last = 300; // the most references shared
    // Raises n while the shared file's decoded size still fits the budget of its own size.
    while (decoded(last + 1) <= expansionBudget(fixedBytes + last + 1))
        ++last;
    ASSERT_GT(last, 300u);
    const QByteArray atLimit = write(last);
    // At the limit the file is still the shared form: fixed bytes plus one reference byte per
    // copy.
    EXPECT_EQ(std::uint64_t(atLimit.size()), fixedBytes + last);
    const QByteArray beyond = write(last + 1);
    // One copy past the limit, the copies are written out in full, at least 1000 bytes each.
    EXPECT_GT(beyond.size(), 1000 * qsizetype(last));
    for (const QByteArray& bytes : {atLimit, beyond}) {
        const Value read = plist::parse(bytes);
        ASSERT_FALSE(read.toArray().empty());
        // Both forms must read back to the same last element.
        EXPECT_EQ(read.toArray().back(), thousand);
    }
    EXPECT_EQ(plist::parse(beyond).toArray().size(), last + 1);
    // Python reads the copies as it reads the shared form.
    expectPythonReads(beyond, QStringLiteral("doc = [[True] * 1000] * %1").arg(last + 1));
}

TEST(PropertyList, BothFormsHoldTheSameNesting) {
    // 513 arrays, each in the one before: the deepest value both writers write and both readers
    // read; one more and all four refuse it.
    auto nested = [](int arrays) {
        Value value = Value(Value::Array{});
        for (int i = 1; i < arrays; ++i)
            value = Value(Value::Array{value});
        return value;
    };
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        SCOPED_TRACE(int(format));
        const Value deepest = nested(maxDepthArrays);
        // 513 nested arrays must write and read back unchanged in both forms.
        EXPECT_EQ(plist::parse(plist::serialize(deepest, format)), deepest);
        // 514 nested arrays must be refused by the writer, with EncodingError.
        EXPECT_THROW(plist::serialize(nested(maxDepthArrays + 1), format), EncodingError);
    }
    std::vector<QByteArray> chain; // 514 arrays
    for (int i = 0; i < maxDepthArrays; ++i)
        chain.push_back(QByteArray("\xA1", 1) + ref(std::uint16_t(i + 1)));
    chain.push_back(QByteArray("\xA0", 1));
    // Hand-built binary chain of 514 arrays, refused by the reader.
    expectNotAPropertyList(bplist(chain));
    expectNotAPropertyList(xmlDocument(QByteArray("<array>").repeated(maxDepthArrays + 1) +
                                       QByteArray("</array>").repeated(maxDepthArrays + 1)));
    // Dropping the first object leaves object 0 referring to object 2. References are not
    // renumbered, so the top is still a chain, now of 513 arrays, which must be read.
    chain.erase(chain.begin());
    EXPECT_NO_THROW(plist::parse(bplist(chain)));
    EXPECT_NO_THROW(plist::parse(xmlDocument(QByteArray("<array>").repeated(maxDepthArrays) +
                                             QByteArray("</array>").repeated(maxDepthArrays))));
}

TEST(PropertyList, SizeErrorsSayWhichValueAndWhatRange) {
    // Each reason must name the value, where it sits or what it is, and the range allowed. For
    // example, the absurd count of 2^60 elements at byte 8 is reported against the one element
    // that fits.
    const std::vector<std::pair<QByteArray, QStringList>> cases = {
        {bplist({QByteArray("\xAF\x13\x10\x00\x00\x00\x00\x00\x00\x00", 10) + ref(0)}),
         {"element count (1152921504606846976 at byte 8", "at most 1 fit"}},
        {bplist({QByteArray("\x15", 1) + QByteArray(32, '\1')}),
         {"integer size (2^5 bytes at byte 8", "1, 2, 4, 8 or 16"}},
        {bplist({QByteArray("\x21\x00\x00", 3)}), {"real size (2^1 bytes", "4 or 8"}},
        {bplist({QByteArray("\x09", 1)}, 0, 1000), {"offset table (1000 offsets of 4 bytes"}},
        {bplist({QByteArray("\x09", 1)}, 5), {"top object (5) or object count (1)"}},
        {bplist({QByteArray("\xA1", 1) + ref(9)}),
         {"object reference (9, where the objects are numbered from 0 to 0)"}},
        {bplist({QByteArray("\x53"
                            "ab\xFF",
                            4)}),
         {"ASCII string (byte 11 is 0xFF"}},
        {bplist({QByteArray("\x62\x00\x61\xD8\x00", 5)}),
         {"UTF-16 string (the surrogate U+D800 at byte 11 is not one of a pair)"}},
    };
    for (const auto& [bytes, mentions] : cases) {
        try {
            plist::parse(bytes);
            ADD_FAILURE() << "read " << mentions.join(' ').toStdString();
        } catch (const DecodingError& e) {
            // The failure reason an alert shows.
            const QString reason = e.failureReason().value_or(QString());
            for (const QString& mention : mentions)
                EXPECT_TRUE(reason.contains(mention)) << reason.toStdString();
        }
    }
}

TEST(PropertyList, MutatedAndTruncatedInputsNeverCrash) {
    const Value doc = interopDocument();
    // The fixed seed makes every run mutate the same bytes.
    QRandomGenerator random(20240611);
    for (auto format : {plist::Format::binary, plist::Format::xml}) {
        const QByteArray good = plist::serialize(doc, format);
        int errors = 0;
        // Every prefix of a valid file must either parse or fail with DecodingError of kind
        // dataCorrupted. Only DecodingError is caught, so any other exception fails the test.
        for (qsizetype length = 0; length < good.size(); ++length) {
            try {
                plist::parse(good.left(length));
            } catch (const DecodingError& e) {
                EXPECT_EQ(e.kind(), DecodingError::Kind::dataCorrupted);
                ++errors;
            }
        }
        // More than half of the cut files must be refused, so the reader cannot be accepting
        // truncated input wholesale.
        EXPECT_GT(errors, good.size() / 2);
        // 600 rounds, each replacing 1 to 8 random bytes, with one round in four also cut at a
        // random length.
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
    // 300 random tails of up to 199 bytes after a valid binary header exercise the binary reader's
    // bounds checks.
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
        // Codable by keyed container, with a text field and a list of reals.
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
    // The encoder writes binary unless outputFormat is changed.
    const QByteArray binary = encoder.encode(Pair{QStringLiteral("p"), {1.5, 2}});
    EXPECT_TRUE(binary.startsWith("bplist00"));
    encoder.outputFormat = PropertyListEncoder::OutputFormat::xml;
    const QByteArray xml = encoder.encode(Pair{QStringLiteral("p"), {1.5, 2}});
    EXPECT_TRUE(xml.startsWith("<?xml"));
    for (const QByteArray& bytes : {binary, xml}) {
        // One decoder reads both outputs, so it finds the form from the bytes themselves.
        const Pair back = PropertyListDecoder().decode<Pair>(bytes);
        EXPECT_EQ(back.name, QStringLiteral("p"));
        // The integer 2 was encoded as a double and must come back as 2.0.
        EXPECT_EQ(back.values, (std::vector<double>{1.5, 2}));
    }
    // Input that is neither form must raise DecodingError.
    EXPECT_THROW(PropertyListDecoder().decode<Pair>(QByteArray("not a plist")), DecodingError);
}
