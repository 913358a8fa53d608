#include "NumberText.h"
#include "PropertyListFormat.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

// The XML property-list reader and writer, on Qt's XML stream classes. Numbers and dates are
// read and written by our own locale-independent code, exactly: integers in their full 64-bit
// range (signed, and unsigned above INT64_MAX), reals in their shortest text that reads back the
// same (-0.0, nan and inf included). Dates are written in whole seconds, as other writers write
// them and as other readers expect them (the binary form keeps the fraction); the reader also
// reads a fraction.
//
// The reader is strict where a lenient reading would change the value: it refuses integers with
// leading zeros or trailing text, a key outside a dictionary, a key without a value, text
// between elements, unknown elements and entity declarations. Without entities and without
// shared values, the decoded tree takes at most a few bytes for every byte of text, so XML
// needs no budget beyond its nesting depth, which is that of the binary form.

namespace platform::plist::detail {

namespace {

// ---- numbers ------------------------------------------------------------------------------

bool isXmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmed(QStringView text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isXmlSpace(text[begin]))
        ++begin;
    while (end > begin && isXmlSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Decimal digits without leading zeros, optionally signed, in the range of 64-bit integers
// signed or unsigned.
std::optional<Value> parseInteger(QStringView text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty() || (text.size() > 1 && text[0] == u'0'))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return std::nullopt;
        const unsigned digit = c.unicode() - u'0';
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return Value(magnitude);
    constexpr std::uint64_t minMagnitude = std::uint64_t(1) << 63;
    if (magnitude > minMagnitude)
        return std::nullopt;
    return Value(magnitude == minMagnitude ? std::numeric_limits<std::int64_t>::min()
                                           : -std::int64_t(magnitude));
}

// strtod in the C locale, whatever the process's locale: for the rare texts from_chars
// refuses as out of range (they read as infinity or as a tiny or zero number).
double parseOutOfRange(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// A decimal real ("1.5", "-.5", "2e-3", "7"), or inf, infinity or nan in any case, signed or not.
std::optional<double> parseReal(QStringView text) {
    text = trimmed(text);
    if (text.isEmpty() || text.size() > 4096)
        return std::nullopt;
    std::string ascii;
    ascii.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    std::size_t i = 0;
    bool negative = false;
    if (ascii[0] == '-' || ascii[0] == '+') {
        negative = ascii[0] == '-';
        ++i;
    }
    std::string rest = ascii.substr(i);
    for (char& c : rest)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (rest == "inf" || rest == "infinity")
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    if (rest == "nan")
        return negative ? -std::numeric_limits<double>::quiet_NaN()
                        : std::numeric_limits<double>::quiet_NaN();
    // digits [. digits] | . digits, then an optional exponent
    std::size_t j = 0, whole = 0, fraction = 0;
    while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])))
        ++j, ++whole;
    if (j < rest.size() && rest[j] == '.') {
        ++j;
        while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])))
            ++j, ++fraction;
    }
    if (whole + fraction == 0)
        return std::nullopt;
    if (j < rest.size() && rest[j] == 'e') {
        ++j;
        if (j < rest.size() && (rest[j] == '+' || rest[j] == '-'))
            ++j;
        const std::size_t exponentStart = j;
        while (j < rest.size() && std::isdigit(static_cast<unsigned char>(rest[j])))
            ++j;
        if (j == exponentStart)
            return std::nullopt;
    }
    if (j != rest.size())
        return std::nullopt;
    const std::string number = (negative ? "-" : "") + rest;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range)
        return parseOutOfRange(number);
    if (error != std::errc() || end != number.data() + number.size())
        return std::nullopt;
    return value;
}

// ---- dates --------------------------------------------------------------------------------

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {std::int64_t(yoe) + era * 400 + (m <= 2), m, d};
}

bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned daysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

constexpr std::int64_t referenceDay = 11323; // 2001-01-01, in days from 1970-01-01

// 1 - 0.digits, as the digits after the point: "25" -> "75", "001" -> "999". The digits end
// in a nonzero digit.
std::string complement(const std::string& digits) {
    std::string result(digits.size(), '0');
    for (std::size_t i = 0; i + 1 < digits.size(); ++i)
        result[i] = char('9' - (digits[i] - '0'));
    result.back() = char('0' + 10 - (digits.back() - '0'));
    return result;
}

// Seconds `whole` plus the decimal fraction 0.digits, rounded once to the nearest double.
double addFraction(std::int64_t whole, const std::string& digits) {
    std::string text;
    if (whole >= 0)
        text = std::to_string(whole) + '.' + digits;
    else // whole + 0.d = -((-whole - 1) + (1 - 0.d))
        text = '-' + std::to_string(-(whole + 1)) + '.' + complement(digits);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "2024-02-29T23:59:58.75Z" and its shorter forms ("2024Z", "2024-02Z", ...), as seconds from
// 2001-01-01. The year has four digits or more, with a sign before year 0 or after year 9999.
std::optional<double> parseDate(QStringView text) {
    text = trimmed(text);
    qsizetype pos = 0;
    auto number = [&](int minDigits, int maxDigits) -> std::optional<std::int64_t> {
        const qsizetype start = pos;
        std::int64_t value = 0;
        while (pos < text.size() && isDigit(text[pos]) && pos - start < maxDigits)
            value = value * 10 + (text[pos++].unicode() - u'0');
        if (pos - start < minDigits)
            return std::nullopt;
        return value;
    };
    auto skip = [&](char16_t c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    bool negativeYear = false;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+'))
        negativeYear = text[pos++] == u'-';
    const auto year = number(4, 6);
    if (!year)
        return std::nullopt;
    std::int64_t fields[5] = {1, 1, 0, 0, 0}; // month, day, hour, minute, second
    const char16_t separators[5] = {u'-', u'-', u'T', u':', u':'};
    std::string fraction;
    for (int i = 0; i < 5 && skip(separators[i]); ++i) {
        const auto value = number(2, 2);
        if (!value)
            return std::nullopt;
        fields[i] = *value;
        if (i == 4 && skip(u'.')) {
            while (pos < text.size() && isDigit(text[pos]))
                fraction += char(text[pos++].unicode());
            if (fraction.empty())
                return std::nullopt;
        }
    }
    if (!skip(u'Z') || pos != text.size())
        return std::nullopt;
    const std::int64_t y = negativeYear ? -*year : *year;
    const auto month = unsigned(fields[0]), day = unsigned(fields[1]);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(y, month) || fields[2] > 23 ||
        fields[3] > 59 || fields[4] > 59)
        return std::nullopt;
    const std::int64_t whole = (daysFromCivil(y, month, day) - referenceDay) * 86400 +
                               fields[2] * 3600 + fields[3] * 60 + fields[4];
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    const double seconds = fraction.empty() ? double(whole) : addFraction(whole, fraction);
    if (!isDateInRange(seconds))
        return std::nullopt;
    return seconds;
}

// The date's text in the whole second it falls in ("-0.25" is 2000-12-31T23:59:59Z). The date
// lies within the range isDateInRange admits.
QString dateText(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::floor(seconds));
    const std::int64_t days = (whole >= 0 ? whole : whole - 86399) / 86400;
    const std::int64_t secondOfDay = whole - days * 86400;
    const Civil date = civilFromDays(days + referenceDay);
    QString year = QString::number(std::abs(date.year)).rightJustified(4, u'0');
    if (date.year < 0)
        year.prepend(u'-');
    else if (date.year > 9999)
        year.prepend(u'+');
    const QString result = QStringLiteral("%1-%2-%3T%4:%5:%6")
                               .arg(year)
                               .arg(date.month, 2, 10, QLatin1Char('0'))
                               .arg(date.day, 2, 10, QLatin1Char('0'))
                               .arg(secondOfDay / 3600, 2, 10, QLatin1Char('0'))
                               .arg(secondOfDay / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(secondOfDay % 60, 2, 10, QLatin1Char('0'));
    return result + u'Z';
}

// ---- reader -------------------------------------------------------------------------------

class XmlReader {
public:
    explicit XmlReader(const QByteArray& bytes) : xml_(bytes) {
        xml_.setNamespaceProcessing(false);
    }

    Value read() {
        if (next() != QXmlStreamReader::StartElement)
            fail(QStringLiteral("The document holds no element."));
        Value result;
        if (xml_.qualifiedName() == u"plist") {
            if (next() != QXmlStreamReader::StartElement)
                fail(QStringLiteral("The plist element holds no value."));
            // The plist wrapper is not a nesting level: its value is at depth 0, as without it.
            result = readValue(0);
            if (next() != QXmlStreamReader::EndElement)
                fail(QStringLiteral("The plist element holds more than one value."));
        } else {
            result = readValue(0);
        }
        if (next() != QXmlStreamReader::EndDocument)
            fail(QStringLiteral("The document goes on after its value."));
        return result;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        notAPropertyList(QStringLiteral("Line %1, column %2: %3")
                             .arg(xml_.lineNumber())
                             .arg(xml_.columnNumber())
                             .arg(why));
    }

    // The next token that shapes the document: a start or end tag, or the end of the document.
    // Comments, processing instructions and white space between elements are passed over.
    QXmlStreamReader::TokenType next() {
        for (;;) {
            const QXmlStreamReader::TokenType token = readToken();
            if (token == QXmlStreamReader::Characters) {
                if (xml_.isWhitespace())
                    continue;
                fail(
                    QStringLiteral("Text stands outside a value: “%1”.").arg(xml_.text().left(40)));
            }
            return token;
        }
    }

    QXmlStreamReader::TokenType readToken() {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            switch (token) {
            case QXmlStreamReader::Invalid:
                fail(xml_.errorString());
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                continue;
            case QXmlStreamReader::DTD:
                if (!xml_.entityDeclarations().isEmpty())
                    fail(QStringLiteral("Entity declarations are not allowed in property lists."));
                continue;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("The entity “&%1;” is unknown.").arg(xml_.name()));
            default:
                return token;
            }
        }
    }

    // The text of the current element up to its end tag; no element may stand inside.
    QString readText() {
        QString text;
        for (;;) {
            switch (readToken()) {
            case QXmlStreamReader::Characters:
                text += xml_.text();
                break;
            case QXmlStreamReader::EndElement:
                return text;
            default:
                fail(QStringLiteral("An element stands inside a <%1> element.").arg(currentText_));
            }
        }
    }

    // Reads the value whose start tag is the current token, up to its end tag.
    Value readValue(int depth) {
        if (depth > maxDepth)
            fail(QStringLiteral("Values are nested more than %1 levels deep.").arg(maxDepth));
        const QString name = xml_.qualifiedName().toString();
        if (name == u"dict")
            return readDictionary(depth);
        if (name == u"array")
            return readArray(depth);
        if (name == u"key")
            fail(QStringLiteral("A key stands outside a dictionary."));
        currentText_ = name;
        const QString text = readText();
        if (name == u"string")
            return Value(text);
        if (name == u"integer") {
            if (auto v = parseInteger(text))
                return *v;
            fail(QStringLiteral("“%1” is not an integer of 64 bits.").arg(text.left(40)));
        }
        if (name == u"real") {
            if (auto v = parseReal(text))
                return Value(*v);
            fail(QStringLiteral("“%1” is not a real number.").arg(text.left(40)));
        }
        if (name == u"true" || name == u"false") {
            if (!trimmed(text).isEmpty())
                fail(QStringLiteral("A <%1> element holds text.").arg(name));
            return Value(name == u"true");
        }
        if (name == u"date") {
            if (auto seconds = parseDate(text))
                return Value::date(*seconds);
            fail(QStringLiteral("“%1” is not a date in range.").arg(text.left(40)));
        }
        if (name == u"data") {
            QByteArray base64;
            base64.reserve(text.size());
            for (QChar c : text)
                if (!isXmlSpace(c))
                    base64 += char(c.unicode() < 0x80 ? c.unicode() : '!');
            auto decoded =
                QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("The data is not valid base64."));
            return Value(*decoded);
        }
        fail(QStringLiteral("<%1> is not an element of property lists.").arg(name));
    }

    Value readArray(int depth) {
        Value::Array items;
        while (next() == QXmlStreamReader::StartElement) {
            if (xml_.qualifiedName() == u"key")
                fail(QStringLiteral("A key stands inside an array."));
            items.push_back(readValue(depth + 1));
        }
        return Value(std::move(items));
    }

    Value readDictionary(int depth) {
        std::vector<Dictionary::Entry> entries;
        while (next() == QXmlStreamReader::StartElement) {
            if (xml_.qualifiedName() != u"key")
                fail(QStringLiteral("A value stands in a dictionary without a key."));
            currentText_ = QStringLiteral("key");
            QString key = readText();
            if (next() != QXmlStreamReader::StartElement)
                fail(QStringLiteral("The key “%1” has no value.").arg(key.left(40)));
            if (xml_.qualifiedName() == u"key")
                fail(QStringLiteral("The key “%1” is followed by another key.").arg(key.left(40)));
            Value value = readValue(depth + 1);
            entries.emplace_back(std::move(key), std::move(value));
        }
        return Value(Dictionary::withEntries(std::move(entries)));
    }

    QXmlStreamReader xml_;
    QString currentText_; // the element whose text is being read, for messages
};

// ---- writer -------------------------------------------------------------------------------

class XmlWriter {
public:
    XmlWriter() : xml_(&out_) {}

    QByteArray write(const Value& root) {
        xml_.writeStartDocument();
        xml_.writeCharacters(QStringLiteral("\n"));
        xml_.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        xml_.writeCharacters(QStringLiteral("\n"));
        xml_.writeStartElement(QStringLiteral("plist"));
        xml_.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        CodingPath path;
        newLine(0);
        writeValue(root, path, 0);
        newLine(0);
        xml_.writeEndElement();
        xml_.writeEndDocument();
        if (!out_.endsWith('\n'))
            out_ += '\n';
        return out_;
    }

private:
    void newLine(int depth) { xml_.writeCharacters(u'\n' + QString(depth, u'\t')); }

    // <name>text</name>, also when the text is empty.
    void element(const QString& name, const QString& text) {
        xml_.writeStartElement(name);
        xml_.writeCharacters(text);
        xml_.writeEndElement();
    }

    // XML cannot carry most control characters, U+FFFE and U+FFFF, not even as character
    // references; no property list holds unpaired surrogates.
    static void checkText(const QString& text, const CodingPath& path) {
        if (const std::optional<qsizetype> at = unpairedSurrogate(text))
            cannotHoldSurrogate(path, text, *at);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            const bool valid =
                (c >= 0x20 && c != 0xFFFE && c != 0xFFFF) || c == u'\t' || c == u'\n' || c == u'\r';
            if (!valid)
                cannotWrite(path,
                            QStringLiteral("An XML property list cannot hold the character U+%1; "
                                           "the binary form can.")
                                .arg(QString::number(c, 16).toUpper().rightJustified(4, u'0')));
        }
    }

    // Text with carriage returns as character references: XML reading turns a raw one into a
    // line feed.
    void writeText(const QString& name, const QString& text, const CodingPath& path) {
        checkText(text, path);
        xml_.writeStartElement(name);
        const QList<QStringView> parts = QStringView(text).split(u'\r');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                xml_.writeEntityReference(QStringLiteral("#13"));
            xml_.writeCharacters(parts[i].toString());
        }
        xml_.writeEndElement();
    }

    void writeValue(const Value& value, CodingPath& path, int depth) {
        if (depth > maxDepth)
            cannotWrite(
                path,
                QStringLiteral("The value is nested more than %1 levels deep.").arg(maxDepth));
        switch (value.type()) {
        case Value::Type::Null:
            cannotWrite(path, QStringLiteral("Property lists cannot hold a null value."));
        case Value::Type::Bool:
            xml_.writeEmptyElement(value.toBool() ? QStringLiteral("true")
                                                  : QStringLiteral("false"));
            return;
        case Value::Type::Integer:
            element(QStringLiteral("integer"), value.isUnsignedBig()
                                                   ? QString::number(value.toUInt())
                                                   : QString::number(value.toInt()));
            return;
        case Value::Type::Real:
            element(QStringLiteral("real"), numberText(value.toReal()));
            return;
        case Value::Type::String:
            writeText(QStringLiteral("string"), value.toString(), path);
            return;
        case Value::Type::Date:
            if (!isDateInRange(value.dateSeconds()))
                cannotWrite(path, QStringLiteral("The date is outside the range a property list "
                                                 "holds (285,000 years from 2001)."));
            element(QStringLiteral("date"), dateText(value.dateSeconds()));
            return;
        case Value::Type::Data:
            writeData(value.toData(), depth);
            return;
        case Value::Type::Array: {
            const Value::Array& items = value.toArray();
            if (items.empty()) {
                xml_.writeEmptyElement(QStringLiteral("array"));
                return;
            }
            xml_.writeStartElement(QStringLiteral("array"));
            int index = 0;
            for (const Value& item : items) {
                path.push_back(CodingKey::index(index++));
                newLine(depth + 1);
                writeValue(item, path, depth + 1);
                path.pop_back();
            }
            newLine(depth);
            xml_.writeEndElement();
            return;
        }
        case Value::Type::Dictionary: {
            const Dictionary& dict = value.toDictionary();
            if (dict.empty()) {
                xml_.writeEmptyElement(QStringLiteral("dict"));
                return;
            }
            xml_.writeStartElement(QStringLiteral("dict"));
            for (const auto& [key, item] : dict) {
                path.push_back(CodingKey::key(key));
                newLine(depth + 1);
                writeText(QStringLiteral("key"), key, path);
                newLine(depth + 1);
                writeValue(item, path, depth + 1);
                path.pop_back();
            }
            newLine(depth);
            xml_.writeEndElement();
            return;
        }
        }
    }

    // Base64 in lines that stay within 76 columns at a tab width of 8, as other writers do.
    void writeData(const QByteArray& data, int depth) {
        xml_.writeStartElement(QStringLiteral("data"));
        const QByteArray base64 = data.toBase64();
        const qsizetype lineLength = std::max<qsizetype>(16, 76 - qsizetype(8) * depth) / 4 * 4;
        for (qsizetype at = 0; at < base64.size(); at += lineLength) {
            newLine(depth);
            xml_.writeCharacters(QString::fromLatin1(base64.mid(at, lineLength)));
        }
        newLine(depth);
        xml_.writeEndElement();
    }

    QByteArray out_;
    QXmlStreamWriter xml_;
};

} // namespace

Value readXml(const QByteArray& bytes) {
    return XmlReader(bytes).read();
}

QByteArray writeXml(const Value& value) {
    return XmlWriter().write(value);
}

} // namespace platform::plist::detail
