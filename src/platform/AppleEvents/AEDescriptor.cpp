/*
 * Implements the Apple event descriptor as a tree: scalars keep raw bytes in this machine's byte
 * order, lists keep children in items_, and records and events share fields_ for keyed children,
 * while events also keep attributes_. Most value accessors go through coerceToDescriptorType,
 * which parses and re-encodes the bytes through the helpers at the top. The date, file URL and
 * process serial number accessors read only their own type. Copying, destroying, comparing and
 * printing walk the tree with an explicit stack instead of recursion. A nested descriptor's depth
 * is therefore limited by heap memory, not by call depth.
 */
#include "AEDescriptor.h"

#include <platform/Foundation/NumberText.h>

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// Seconds from 1904-01-01 to 1970-01-01, the two epochs of long dates and Unix time.
constexpr std::int64_t secondsFrom1904To1970 = 2082844800;

// Copies the value's object representation, so the bytes are in this machine's byte order; read()
// below is its inverse.
template <class T> QByteArray bytesOf(T value) {
    QByteArray bytes(int(sizeof(T)), Qt::Uninitialized);
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The size must match sizeof(T) exactly; a 3-byte 'long' gives nothing rather than a partial or
// out-of-bounds read.
template <class T> std::optional<T> read(const QByteArray& bytes) {
    if (bytes.size() != qsizetype(sizeof(T)))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.constData(), sizeof(T));
    return value;
}

// Only these two types hold text; textOf and textBytes treat every type other than 'utf8' as
// UTF-16.
bool isText(DescType type) {
    return type == ae::typeUnicodeText || type == ae::typeUTF8Text;
}
// Text that spells a number is not counted here; numberOf handles text separately.
bool isNumber(DescType type) {
    return type == ae::typeSInt32 || type == ae::typeSInt64 ||
           type == ae::typeIEEE64BitFloatingPoint;
}
// The three types whose data is a single four-character code; coercion among them keeps the four
// bytes unchanged.
bool isCode(DescType type) {
    return type == ae::typeType || type == ae::typeEnumerated || type == ae::typeKeyword;
}

// UTF-8 is decoded and then re-encoded, and any difference rejects the bytes. 'utxt' is read as
// UTF-16 code units in machine order.
std::optional<QString> textOf(DescType type, const QByteArray& data) {
    if (type == ae::typeUTF8Text) {
        QString text = QString::fromUtf8(data);
        // Bytes that are not UTF-8 are not text.
        if (text.toUtf8() != data)
            return std::nullopt;
        return text;
    }
    // An odd byte count cannot be whole UTF-16 units; 5 bytes give nothing.
    if (data.size() % 2 != 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(data.constData()), data.size() / 2);
}

// Inverse of textOf: UTF-8 for 'utf8', otherwise the QString's UTF-16 units, two bytes each.
QByteArray textBytes(DescType type, const QString& text) {
    if (type == ae::typeUTF8Text)
        return text.toUtf8();
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// 'bool' needs exactly one byte, and any nonzero byte is true. 'true' and 'fals' are decided by
// their type alone and ignore their data. An 'enum' counts only when its four bytes are the code
// 'true' or 'fals'; any other code gives nothing.
std::optional<bool> booleanOf(DescType type, const QByteArray& data) {
    if (type == ae::typeBoolean) {
        if (data.size() != 1)
            return std::nullopt;
        return data[0] != 0;
    }
    if (type == ae::typeTrue)
        return true;
    if (type == ae::typeFalse)
        return false;
    if (type == ae::typeEnumerated) {
        const auto code = read<FourCharCode>(data);
        if (code == ae::typeTrue)
            return true;
        if (code == ae::typeFalse)
            return false;
    }
    return std::nullopt;
}

// A number as the widest type that keeps it exactly.
struct Number {
    // isReal says which of integer and real holds the value; the other field stays 0.
    bool isReal = false;
    std::int64_t integer = 0;
    double real = 0;
};

// The number a text is written as, in the forms numbers take as text: an integer is an optional
// minus and digits ("-12"); a real has a point with digits on both sides ("0.5"), optionally
// followed by an exponent with its sign ("1.5e-05", "1e+16"). Anything else, such as spaces,
// a plus sign, "1e3", "inf" or "nan", is not a number.
std::optional<Number> numberInText(const QString& text) {
    // Static, so each pattern is compiled once and shared by later calls.
    static const QRegularExpression integer(QStringLiteral(R"(\A-?[0-9]+\z)"));
    static const QRegularExpression real(
        QStringLiteral(R"(\A-?[0-9]+(\.[0-9]+(e[-+][0-9]+)?|e[-+][0-9]+)\z)"));
    // Non-Latin-1 characters turn into replacement bytes here, but the bytes are parsed only after
    // a pattern has matched, and the patterns admit ASCII alone.
    const QByteArray latin = text.toLatin1();
    // "9223372036854775808" (2^63) matches the integer pattern, but from_chars reports it out of
    // range. It then falls through and is parsed as the real 9.223372036854776e18.
    if (integer.match(text).hasMatch()) {
        std::int64_t value = 0;
        const auto [end, error] =
            std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
        if (error == std::errc() && end == latin.constData() + latin.size())
            return Number{false, value, 0};
        // Beyond 64 bits: read on as a real.
    } else if (!real.match(text).hasMatch()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    // A real too large for a double, such as "1e+400", is rejected here, either through the range
    // error or through the finiteness check.
    if (error != std::errc() || end != latin.constData() + latin.size() || !std::isfinite(value))
        return std::nullopt;
    return Number{true, 0, value};
}

// The number a numeric descriptor holds.
std::optional<Number> numberOf(DescType type, const QByteArray& data) {
    // Binary numbers must have exactly their type's size. Text is decoded and then parsed, so
    // 'utxt' "12" gives the integer 12 and "0.5" gives the real 0.5.
    if (type == ae::typeSInt32) {
        if (auto v = read<std::int32_t>(data))
            return Number{false, *v, 0};
    } else if (type == ae::typeSInt64) {
        if (auto v = read<std::int64_t>(data))
            return Number{false, *v, 0};
    } else if (type == ae::typeIEEE64BitFloatingPoint) {
        if (auto v = read<double>(data))
            return Number{true, 0, *v};
    } else if (isText(type)) {
        if (const std::optional<QString> text = textOf(type, data))
            return numberInText(*text);
    }
    return std::nullopt;
}

// A real as a whole number within [min, max], or nothing.
std::optional<std::int64_t> wholeNumber(double value, double min, double maxExclusive) {
    // The lower bound is inclusive and the upper exclusive. NaN, infinities and fractions give
    // nothing, so 2.5 fails and -3.0 gives -3.
    if (!std::isfinite(value) || value != std::trunc(value) || value < min || value >= maxExclusive)
        return std::nullopt;
    return std::int64_t(value);
}

// Escapes only the double quote and the backslash; a"b becomes "a\"b".
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString code(FourCharCode value) {
    return u'\'' + fourCharCodeText(value) + u'\'';
}

} // namespace

// Reads from the most significant byte down. One byte outside 0x20 to 0x7E switches the whole code
// to hex, so 1 gives "0x00000001". Bytes of 0x80 and above are hex whether char is signed
// (negative, below 0x20) or unsigned (above 0x7E).
QString fourCharCodeText(FourCharCode value) {
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((value >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("0x%1").arg(value, 8, 16, QChar(u'0'));
        text += QLatin1Char(c);
    }
    return text;
}

AEDescriptor::AEDescriptor() : type_(ae::typeNull) {}

AEDescriptor::AEDescriptor(DescType type, QByteArray data) : type_(type), data_(std::move(data)) {}

AEDescriptor AEDescriptor::withDescriptorType(DescType type, QByteArray data) {
    return AEDescriptor(type, std::move(data));
}

AEDescriptor AEDescriptor::withString(const QString& string) {
    return AEDescriptor(ae::typeUnicodeText, textBytes(ae::typeUnicodeText, string));
}

AEDescriptor AEDescriptor::withBoolean(bool value) {
    return AEDescriptor(ae::typeBoolean, QByteArray(1, value ? '\1' : '\0'));
}

AEDescriptor AEDescriptor::withInt32(std::int32_t value) {
    return AEDescriptor(ae::typeSInt32, bytesOf(value));
}

AEDescriptor AEDescriptor::withInt64(std::int64_t value) {
    return AEDescriptor(ae::typeSInt64, bytesOf(value));
}

AEDescriptor AEDescriptor::withDouble(double value) {
    return AEDescriptor(ae::typeIEEE64BitFloatingPoint, bytesOf(value));
}

// Division rounds toward negative infinity for times before 1970: -1500 ms gives -((1500 + 999) /
// 1000) = -2 seconds. 1970-01-01T00:00:00Z is stored as 2082844800.
AEDescriptor AEDescriptor::withDate(const QDateTime& date) {
    const qint64 ms = date.toMSecsSinceEpoch();
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    return AEDescriptor(ae::typeLongDateTime,
                        bytesOf<std::int64_t>(seconds + secondsFrom1904To1970));
}

// Keeps the encoded URL text; fileURLValue parses it back in strict mode.
AEDescriptor AEDescriptor::withFileURL(const QUrl& url) {
    return AEDescriptor(ae::typeFileURL, url.toEncoded());
}

AEDescriptor AEDescriptor::withTypeCode(FourCharCode value) {
    return AEDescriptor(ae::typeType, bytesOf(value));
}

AEDescriptor AEDescriptor::withEnumCode(FourCharCode value) {
    return AEDescriptor(ae::typeEnumerated, bytesOf(value));
}

// Eight bytes: the high word, then the low word, each in machine order; processSerialNumberValue
// splits them at byte 4.
AEDescriptor AEDescriptor::withProcessSerialNumber(ProcessSerialNumber psn) {
    return AEDescriptor(ae::typeProcessSerialNumber,
                        bytesOf(psn.highLongOfPSN) + bytesOf(psn.lowLongOfPSN));
}

// Containers hold no data bytes; their children live in the vectors.
AEDescriptor AEDescriptor::listDescriptor() {
    return AEDescriptor(ae::typeAEList);
}

AEDescriptor AEDescriptor::recordDescriptor() {
    return AEDescriptor(ae::typeAERecord);
}

// The class and ID are stored as 'type' descriptors, so eventClass() and eventID() read them back
// through typeCodeValue. The return ID is widened to 'long', and returnID() narrows it again.
// description() skips the class and ID attributes because it prints them in the event's header.
AEDescriptor AEDescriptor::appleEvent(AEEventClass eventClass, AEEventID eventID,
                                      const AEDescriptor& target, std::int16_t returnID,
                                      std::int32_t transactionID) {
    AEDescriptor event(ae::typeAppleEvent);
    event.setAttributeDescriptor(withTypeCode(eventClass), ae::keyEventClassAttr);
    event.setAttributeDescriptor(withTypeCode(eventID), ae::keyEventIDAttr);
    event.setAttributeDescriptor(target, ae::keyAddressAttr);
    event.setAttributeDescriptor(withInt32(returnID), ae::keyReturnIDAttr);
    event.setAttributeDescriptor(withInt32(transactionID), ae::keyTransactionIDAttr);
    return event;
}

// The target type picks the branch. The same type returns a copy, containers included. Examples:
// 'doub' 2.0 to 'long' gives 2, 'doub' 2.5 to 'long' gives nothing. 'utxt' "1e+16" to 'comp' gives
// 10000000000000000, and 'comp' 2^40 to 'long' gives nothing.
std::optional<AEDescriptor> AEDescriptor::coerceToDescriptorType(DescType type) const {
    if (type == type_)
        return *this;

    if (isText(type)) {
        if (isText(type_)) {
            if (auto text = textOf(type_, data_))
                return AEDescriptor(type, textBytes(type, *text));
            return std::nullopt;
        }
        if (isNumber(type_)) {
            const std::optional<Number> n = numberOf(type_, data_);
            if (!n)
                return std::nullopt;
            // Integers print as plain digits ('long' -12 gives "-12"); reals go through
            // numberText.
            const QString text = n->isReal ? numberText(n->real) : QString::number(n->integer);
            return AEDescriptor(type, textBytes(type, text));
        }
        return std::nullopt;
    }

    if (isNumber(type)) {
        if (!isNumber(type_) && !isText(type_))
            return std::nullopt;
        const std::optional<Number> n = numberOf(type_, data_);
        if (!n)
            return std::nullopt;
        // Integers above 2^53 in magnitude round to the nearest double here.
        if (type == ae::typeIEEE64BitFloatingPoint)
            return withDouble(n->isReal ? n->real : double(n->integer));
        std::int64_t integer = n->integer;
        if (n->isReal) {
            // 2^63 is the first real beyond the 64-bit range.
            const auto whole = wholeNumber(n->real, -9223372036854775808.0, 9223372036854775808.0);
            if (!whole)
                return std::nullopt;
            integer = *whole;
        }
        if (type == ae::typeSInt64)
            return withInt64(integer);
        // A 64-bit value outside the 32-bit range gives nothing; it is never truncated.
        if (integer < std::numeric_limits<std::int32_t>::min() ||
            integer > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return withInt32(std::int32_t(integer));
    }

    // A 'true' target succeeds only for a true value, and a 'fals' target only for a false one.
    // 'bool' 0 coerced to 'true' gives nothing.
    if (type == ae::typeBoolean || type == ae::typeTrue || type == ae::typeFalse) {
        const std::optional<bool> b = booleanOf(type_, data_);
        if (!b)
            return std::nullopt;
        if (type == ae::typeBoolean)
            return withBoolean(*b);
        if ((type == ae::typeTrue) == *b)
            return AEDescriptor(type);
        return std::nullopt;
    }

    // A code's data must be exactly four bytes. Of these targets, only 'enum' also accepts a
    // boolean: 'bool' 1 gives the enum code 'true'.
    if (isCode(type)) {
        if (isCode(type_)) {
            if (data_.size() != 4)
                return std::nullopt;
            return AEDescriptor(type, data_);
        }
        if (type == ae::typeEnumerated) {
            if (const std::optional<bool> b = booleanOf(type_, data_))
                return withEnumCode(*b ? ae::typeTrue : ae::typeFalse);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// Any text or number first becomes 'utxt', whose UTF-16 bytes are then decoded.
std::optional<QString> AEDescriptor::stringValue() const {
    const auto text = coerceToDescriptorType(ae::typeUnicodeText);
    if (!text)
        return std::nullopt;
    return textOf(ae::typeUnicodeText, text->data_);
}

// False both for a false value and when no boolean coercion applies.
bool AEDescriptor::booleanValue() const {
    const auto b = coerceToDescriptorType(ae::typeBoolean);
    return b && b->data_.size() == 1 && b->data_[0] != 0;
}

// A failed coercion and a stored zero both give 0. int64Value below has the same ambiguity.
std::int32_t AEDescriptor::int32Value() const {
    const auto n = coerceToDescriptorType(ae::typeSInt32);
    return n ? read<std::int32_t>(n->data_).value_or(0) : 0;
}

std::int64_t AEDescriptor::int64Value() const {
    const auto n = coerceToDescriptorType(ae::typeSInt64);
    return n ? read<std::int64_t>(n->data_).value_or(0) : 0;
}

// Failure gives NaN rather than 0, so it stays apart from a stored 0.0.
double AEDescriptor::doubleValue() const {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto n = coerceToDescriptorType(ae::typeIEEE64BitFloatingPoint);
    return n ? read<double>(n->data_).value_or(nan) : nan;
}

// No coercion: only an 'ldt ' descriptor with exactly eight bytes gives a date.
std::optional<QDateTime> AEDescriptor::dateValue() const {
    if (type_ != ae::typeLongDateTime)
        return std::nullopt;
    const auto seconds = read<std::int64_t>(data_);
    // Keep within the range where milliseconds since 1970 fit in 64 bits.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000 / 2;
    if (!seconds || *seconds > limit || *seconds < -limit)
        return std::nullopt;
    // The limit works out to 4611686018427387 seconds. A stored 2082844800 gives
    // 1970-01-01T00:00:00Z.
    QDateTime date = QDateTime::fromSecsSinceEpoch(*seconds - secondsFrom1904To1970, Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Only 'furl' descriptors, and only URLs that parse strictly and name a local file.
std::optional<QUrl> AEDescriptor::fileURLValue() const {
    if (type_ != ae::typeFileURL)
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(data_, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    return url;
}

FourCharCode AEDescriptor::typeCodeValue() const {
    const auto c = coerceToDescriptorType(ae::typeType);
    return c ? read<FourCharCode>(c->data_).value_or(0) : 0;
}

FourCharCode AEDescriptor::enumCodeValue() const {
    const auto c = coerceToDescriptorType(ae::typeEnumerated);
    return c ? read<FourCharCode>(c->data_).value_or(0) : 0;
}

// The size check guarantees that both halves are four bytes, so each read has a value.
std::optional<ProcessSerialNumber> AEDescriptor::processSerialNumberValue() const {
    if (type_ != ae::typeProcessSerialNumber || data_.size() != 8)
        return std::nullopt;
    return ProcessSerialNumber{*read<std::uint32_t>(data_.left(4)),
                               *read<std::uint32_t>(data_.mid(4))};
}

// Events give 0 even when they have parameters; their fields are reached by keyword.
int AEDescriptor::numberOfItems() const {
    if (isList())
        return int(items_.size());
    if (isRecord())
        return int(fields_.size());
    return 0;
}

// Positions count from 1. For a record, a position gives the field's value in the order fields
// were added.
std::optional<AEDescriptor> AEDescriptor::descriptorAtIndex(int index) const {
    if (index < 1 || index > numberOfItems())
        return std::nullopt;
    if (isList())
        return items_[std::size_t(index - 1)];
    return fields_[std::size_t(index - 1)].second;
}

// Position 0 and position size + 1 both append; with two items, 3 appends and 4 is ignored without
// notice.
void AEDescriptor::insertDescriptor(AEDescriptor descriptor, int index) {
    if (!isList() || index < 0 || index > int(items_.size()) + 1)
        return;
    if (index == 0)
        items_.push_back(std::move(descriptor));
    else
        items_.insert(items_.begin() + (index - 1), std::move(descriptor));
}

// Works on records as well as lists, through numberOfItems. On an event, numberOfItems is 0, so
// nothing is removed.
void AEDescriptor::removeDescriptorAtIndex(int index) {
    if (index < 1 || index > numberOfItems())
        return;
    if (isList())
        items_.erase(items_.begin() + (index - 1));
    else
        fields_.erase(fields_.begin() + (index - 1));
}

namespace {
// Linear scan returning the first match. setKeyed replaces in place, so entries added through it
// never repeat a keyword.
const AEDescriptor* findKeyed(const std::vector<std::pair<AEKeyword, AEDescriptor>>& entries,
                              AEKeyword keyword) {
    for (const auto& [key, value] : entries)
        if (key == keyword)
            return &value;
    return nullptr;
}

// Replacing keeps the field's position, which the order-sensitive comparison and description both
// rely on.
void setKeyed(std::vector<std::pair<AEKeyword, AEDescriptor>>& entries, AEKeyword keyword,
              AEDescriptor descriptor) {
    for (auto& [key, value] : entries) {
        if (key == keyword) {
            value = std::move(descriptor);
            return;
        }
    }
    entries.emplace_back(keyword, std::move(descriptor));
}
} // namespace

// Events are accepted too, because their parameters share fields_ with record fields.
std::optional<AEDescriptor> AEDescriptor::descriptorForKeyword(AEKeyword keyword) const {
    if (!isRecord() && !isAppleEvent())
        return std::nullopt;
    if (const AEDescriptor* found = findKeyed(fields_, keyword))
        return *found;
    return std::nullopt;
}

void AEDescriptor::setDescriptor(AEDescriptor descriptor, AEKeyword keyword) {
    if (isRecord() || isAppleEvent())
        setKeyed(fields_, keyword, std::move(descriptor));
}

// Records only; an event's parameters have no keyword by position here, and give 0.
AEKeyword AEDescriptor::keywordForDescriptorAtIndex(int index) const {
    if (!isRecord() || index < 1 || index > int(fields_.size()))
        return 0;
    return fields_[std::size_t(index - 1)].first;
}

// Reads through typeCodeValue, so an 'enum' or 'keyw' attribute also works. The result is 0 for a
// non-event or a missing attribute.
AEEventClass AEDescriptor::eventClass() const {
    const auto a = attributeDescriptorForKeyword(ae::keyEventClassAttr);
    return a ? a->typeCodeValue() : 0;
}

AEEventID AEDescriptor::eventID() const {
    const auto a = attributeDescriptorForKeyword(ae::keyEventIDAttr);
    return a ? a->typeCodeValue() : 0;
}

// The attribute is read as 32 bits and then cut to 16; -1 stored as 'long' -1 comes back as -1.
std::int16_t AEDescriptor::returnID() const {
    const auto a = attributeDescriptorForKeyword(ae::keyReturnIDAttr);
    return a ? static_cast<std::int16_t>(a->int32Value()) : std::int16_t(0);
}

std::int32_t AEDescriptor::transactionID() const {
    const auto a = attributeDescriptorForKeyword(ae::keyTransactionIDAttr);
    return a ? a->int32Value() : 0;
}

// Unlike descriptorForKeyword, this refuses records.
std::optional<AEDescriptor> AEDescriptor::paramDescriptorForKeyword(AEKeyword keyword) const {
    if (!isAppleEvent())
        return std::nullopt;
    return descriptorForKeyword(keyword);
}

void AEDescriptor::setParamDescriptor(AEDescriptor descriptor, AEKeyword keyword) {
    if (isAppleEvent())
        setKeyed(fields_, keyword, std::move(descriptor));
}

std::optional<AEDescriptor> AEDescriptor::attributeDescriptorForKeyword(AEKeyword keyword) const {
    if (!isAppleEvent())
        return std::nullopt;
    if (const AEDescriptor* found = findKeyed(attributes_, keyword))
        return *found;
    return std::nullopt;
}

void AEDescriptor::setAttributeDescriptor(AEDescriptor descriptor, AEKeyword keyword) {
    if (isAppleEvent())
        setKeyed(attributes_, keyword, std::move(descriptor));
}

// Types it cannot read fall back to raw. Type 'abcd' with bytes 01 02 prints as 'abcd'(«data
// abcd0102»). 'long' prints as a bare number, 'type' as its bare code, and 'bool' as 'true' or
// 'fals'.
QString AEDescriptor::scalarDescription() const {
    auto raw = [this] {
        return code(type_) + QStringLiteral("(«data ") + fourCharCodeText(type_) +
               QString::fromLatin1(data_.toHex().toUpper()) + QStringLiteral("»)");
    };
    switch (type_) {
    case ae::typeNull:
        return QStringLiteral("'null'()");
    case ae::typeUnicodeText:
    case ae::typeUTF8Text:
        if (auto text = textOf(type_, data_))
            return code(type_) + u'(' + quoted(*text) + u')';
        return raw();
    case ae::typeSInt32:
        if (auto v = read<std::int32_t>(data_))
            return QString::number(*v);
        return raw();
    case ae::typeSInt64:
        if (auto v = read<std::int64_t>(data_))
            return code(type_) + u'(' + QString::number(*v) + u')';
        return raw();
    case ae::typeIEEE64BitFloatingPoint:
        if (auto v = read<double>(data_))
            return code(type_) + u'(' + numberText(*v) + u')';
        return raw();
    case ae::typeBoolean:
        if (auto b = booleanOf(type_, data_))
            return *b ? QStringLiteral("'true'") : QStringLiteral("'fals'");
        return raw();
    case ae::typeTrue:
    case ae::typeFalse:
        return code(type_);
    case ae::typeLongDateTime:
        if (auto date = dateValue())
            return code(type_) + u'(' + date->toString(Qt::ISODate) + u')';
        return raw();
    case ae::typeFileURL:
        // The URL's bytes are printed as UTF-8 text without being parsed.
        return code(type_) + u'(' + quoted(QString::fromUtf8(data_)) + u')';
    case ae::typeType:
        if (auto v = read<FourCharCode>(data_))
            return code(*v);
        return raw();
    case ae::typeEnumerated:
    case ae::typeKeyword:
        if (auto v = read<FourCharCode>(data_))
            return code(type_) + u'(' + code(*v) + u')';
        return raw();
    case ae::typeProcessSerialNumber:
        if (auto psn = processSerialNumberValue())
            return code(type_) + u'(' + QString::number(psn->highLongOfPSN) + u':' +
                   QString::number(psn->lowLongOfPSN) + u')';
        return raw();
    default:
        return raw();
    }
}

// Each container pushes an Open frame listing its children with their prefixes. The loop prints
// one child per step and closes a frame once its children are used up. Parameters come before
// attributes, and attributes are marked with &.
QString AEDescriptor::description() const {
    // A container being printed: what comes before each of its items, the items, and the text
    // that closes it.
    struct Open {
        std::vector<std::pair<QString, const AEDescriptor*>> items;
        std::size_t next = 0;
        QString close;
    };
    QString out;
    std::vector<Open> open;
    // Scalars are written at once; containers write their opening text and push a frame whose
    // children are printed by the loop.
    auto begin = [&out, &open](const AEDescriptor& d) {
        if (!d.isList() && !d.isRecord() && !d.isAppleEvent()) {
            out += d.scalarDescription();
            return;
        }
        Open container;
        auto keyed = [&container](const std::vector<std::pair<AEKeyword, AEDescriptor>>& entries,
                                  const QString& mark, bool skipEventCode) {
            for (const auto& [key, value] : entries) {
                if (skipEventCode && (key == ae::keyEventClassAttr || key == ae::keyEventIDAttr))
                    continue;
                // The prefix of a keyed item, such as &'addr': for an event's address attribute.
                container.items.emplace_back(mark + code(key) + u':', &value);
            }
        };
        if (d.isList()) {
            out += u'[';
            for (const AEDescriptor& item : d.items_)
                container.items.emplace_back(QString(), &item);
            container.close = QStringLiteral("]");
        } else if (d.isRecord()) {
            out += u'{';
            keyed(d.fields_, {}, false);
            container.close = QStringLiteral("}");
        } else {
            // For example 'ascr'\'psbr'{ for an AppleScript subroutine call.
            out += code(d.eventClass()) + u'\\' + code(d.eventID()) + u'{';
            keyed(d.fields_, {}, false);
            keyed(d.attributes_, QStringLiteral("&"), true);
            container.close = QStringLiteral("}");
        }
        open.push_back(std::move(container));
    };

    begin(*this);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.items.size()) {
            out += top.close;
            open.pop_back();
            continue;
        }
        // Writes ", " before every item of a container except its first.
        if (top.next > 0)
            out += QStringLiteral(", ");
        const auto& [prefix, item] = top.items[top.next++];
        out += prefix;
        begin(*item); // may add to open: top is not used after this
    }
    return out;
}

// Pending pairs hold a source node and the node it is copied into. The pointers taken into a
// destination node's vectors stay valid because those vectors never grow again after the pointers
// are taken.
AEDescriptor::AEDescriptor(const AEDescriptor& other) : type_(other.type_), data_(other.data_) {
    // Each copied node gets its children as empty descriptors first, which are then filled in
    // from a list of pending pairs instead of by recursion.
    std::vector<std::pair<const AEDescriptor*, AEDescriptor*>> pending{{&other, this}};
    auto copyKeyed = [&pending](const std::vector<std::pair<AEKeyword, AEDescriptor>>& from,
                                std::vector<std::pair<AEKeyword, AEDescriptor>>& to) {
        // Reserving first means emplace_back never reallocates, so each &to.back().second pointer
        // stays valid while later entries are added.
        to.reserve(from.size());
        for (const auto& [key, value] : from) {
            to.emplace_back(key, AEDescriptor());
            pending.emplace_back(&value, &to.back().second);
        }
    };
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        to->type_ = from->type_;
        to->data_ = from->data_;
        // Sized before the pointers are taken, for the same reason.
        to->items_.resize(from->items_.size());
        for (std::size_t i = 0; i < from->items_.size(); ++i)
            pending.emplace_back(&from->items_[i], &to->items_[i]);
        copyKeyed(from->fields_, to->fields_);
        copyKeyed(from->attributes_, to->attributes_);
    }
}

// The copy is taken before *this is overwritten, so other may be a node inside this tree.
AEDescriptor& AEDescriptor::operator=(const AEDescriptor& other) {
    if (this != &other) {
        AEDescriptor copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Leaves return at once. That covers every node moved into pending below, once its children have
// been taken out.
AEDescriptor::~AEDescriptor() {
    if (!hasChildren())
        return;
    // Children are moved out before their parent goes, so each destructor below meets a node
    // without children.
    std::vector<AEDescriptor> pending;
    auto takeChildren = [&pending](AEDescriptor& d) {
        // A moved-from child keeps empty vectors, so clear() destroys it without further work.
        for (AEDescriptor& item : d.items_)
            pending.push_back(std::move(item));
        for (auto& entry : d.fields_)
            pending.push_back(std::move(entry.second));
        for (auto& entry : d.attributes_)
            pending.push_back(std::move(entry.second));
        d.items_.clear();
        d.fields_.clear();
        d.attributes_.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        // Moved out before pop_back, so the vector destroys an empty shell. The node itself is
        // destroyed at the end of the iteration, after it has no children left.
        AEDescriptor last = std::move(pending.back());
        pending.pop_back();
        takeChildren(last);
    }
}

// Walks both trees in step and stops at the first difference. Order counts: records with the same
// fields added in a different order are unequal.
bool operator==(const AEDescriptor& a, const AEDescriptor& b) {
    std::vector<std::pair<const AEDescriptor*, const AEDescriptor*>> pending{{&a, &b}};
    auto sameKeyed = [&pending](const std::vector<std::pair<AEKeyword, AEDescriptor>>& x,
                                const std::vector<std::pair<AEKeyword, AEDescriptor>>& y) {
        if (x.size() != y.size())
            return false;
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (x[i].first != y[i].first)
                return false;
            pending.emplace_back(&x[i].second, &y[i].second);
        }
        return true;
    };
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        // data_ is compared for containers too; there it is empty on both sides unless
        // withDescriptorType gave a container type some bytes.
        if (x->type_ != y->type_ || x->data_ != y->data_ || x->items_.size() != y->items_.size())
            return false;
        for (std::size_t i = 0; i < x->items_.size(); ++i)
            pending.emplace_back(&x->items_[i], &y->items_[i]);
        if (!sameKeyed(x->fields_, y->fields_) || !sameKeyed(x->attributes_, y->attributes_))
            return false;
    }
    return true;
}

} // namespace platform
