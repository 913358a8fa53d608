/*
 * Implements the keyed and unkeyed coding containers over property-list Values. For decoding, a
 * Decoder pairs a Value with its coding path and format, and containers check the value's kind
 * before handing out child Decoders whose paths are one key longer, so every error names where it
 * happened. The primitive readers in coding_detail move numbers between integer and real forms
 * only within the target type's range, and in textual format they also take base-64 strings for
 * data and seconds since 2001 for dates. For encoding, an Encoder owns a shared root Value, and
 * each container holds an EncodingSlot: that root plus the key and index steps down to its node,
 * resolved again on every write.
 */
#include "Coding.h"

#include "NumberText.h"

#include <QTimeZone>

#include <cmath>

namespace platform {

// ---- keys, paths, errors ------------------------------------------------------------------

QString CodingKey::description() const {
    // Keys that carry an integer, as array positions do, print in the _JSONKey form with that
    // number; named keys print in the CodingKeys form with intValue nil.
    const QString intText = intValue ? QString::number(*intValue) : QStringLiteral("nil");
    if (intValue)
        return QStringLiteral("_JSONKey(stringValue: \"%1\", intValue: %2)")
            .arg(stringValue, intText);
    return QStringLiteral("CodingKeys(stringValue: \"%1\", intValue: nil)").arg(stringValue);
}

// Joins only the string values, so keys "a" and "b" give "a.b"; an empty path gives an empty
// string.
QString codingPathText(const CodingPath& path) {
    QStringList parts;
    for (const CodingKey& key : path)
        parts << key.stringValue;
    return parts.join(u'.');
}

namespace {

// `path` with `key` after it. Every value read or written gets a path of its own: made with one
// allocation.
CodingPath appended(const CodingPath& path, CodingKey key) {
    // Reserving one extra slot lets the copy and the push fit in a single allocation.
    CodingPath result;
    result.reserve(path.size() + 1);
    result.insert(result.end(), path.begin(), path.end());
    result.push_back(std::move(key));
    return result;
}

} // namespace

DecodingError DecodingError::typeMismatch(QString type, Context context) {
    DecodingError e(Kind::typeMismatch, std::move(context));
    e.typeName_ = std::move(type);
    return e;
}

DecodingError DecodingError::valueNotFound(QString type, Context context) {
    DecodingError e(Kind::valueNotFound, std::move(context));
    e.typeName_ = std::move(type);
    return e;
}

DecodingError DecodingError::keyNotFound(CodingKey key, Context context) {
    DecodingError e(Kind::keyNotFound, std::move(context));
    e.key_ = std::move(key);
    return e;
}

DecodingError DecodingError::dataCorrupted(Context context) {
    return DecodingError(Kind::dataCorrupted, std::move(context));
}

// Missing keys and null values share the "missing" text; type mismatches and corrupted data fall
// through to the "correct format" text.
std::optional<QString> DecodingError::errorDescription() const {
    switch (kind_) {
    case Kind::keyNotFound:
    case Kind::valueNotFound:
        return QStringLiteral("The data couldn’t be read because it is missing.");
    case Kind::typeMismatch:
    case Kind::dataCorrupted:
        break;
    }
    return QStringLiteral("The data couldn’t be read because it isn’t in the correct format.");
}

// Only an underlying error supplies a reason; the debug description never does.
std::optional<QString> DecodingError::failureReason() const {
    if (context_.underlyingError)
        return context_.underlyingError->localizedDescription();
    return std::nullopt;
}

// The path is printed as a bracketed list of quoted keys. A type mismatch under keys "a" and "b"
// reads typeMismatch(Int, path: ["a", "b"], "Expected to decode Int but found …").
QString DecodingError::debugText() const {
    QStringList keys;
    for (const CodingKey& key : context_.codingPath)
        keys << QStringLiteral("\"%1\"").arg(key.stringValue);
    const QString path = QStringLiteral("[%1]").arg(keys.join(QStringLiteral(", ")));
    switch (kind_) {
    case Kind::typeMismatch:
        return QStringLiteral("typeMismatch(%1, path: %2, \"%3\")")
            .arg(typeName_, path, context_.debugDescription);
    case Kind::valueNotFound:
        return QStringLiteral("valueNotFound(%1, path: %2, \"%3\")")
            .arg(typeName_, path, context_.debugDescription);
    case Kind::keyNotFound:
        return QStringLiteral("keyNotFound(\"%1\", path: %2, \"%3\")")
            .arg(key_ ? key_->stringValue : QString(), path, context_.debugDescription);
    case Kind::dataCorrupted:
        break;
    }
    return QStringLiteral("dataCorrupted(path: %1, \"%2\")").arg(path, context_.debugDescription);
}

std::optional<QString> EncodingError::errorDescription() const {
    return QStringLiteral("The data couldn’t be written because it isn’t in the correct format.");
}

// ---- primitive reading with the property-list decoder's number bridging ---------------------

namespace coding_detail {

void throwTypeMismatch(const QString& typeName, const Value& found, const CodingPath& path) {
    throw DecodingError::typeMismatch(typeName,
                                      {path,
                                       QStringLiteral("Expected to decode %1 but found %2 instead.")
                                           .arg(typeName, found.kindDescription()),
                                       nullptr});
}

void throwValueNotFound(const QString& typeName, const CodingPath& path) {
    throw DecodingError::valueNotFound(
        typeName,
        {path, QStringLiteral("Expected %1 value but found null instead.").arg(typeName), nullptr});
}

namespace {

// Returns only when ok. A null where a value was required is reported as valueNotFound rather than
// as a type mismatch.
void requireKind(bool ok, const Value& v, const QString& typeName, const CodingPath& path) {
    if (ok)
        return;
    if (v.isNull())
        throwValueNotFound(typeName, path);
    throwTypeMismatch(typeName, v, path);
}

// The number is printed in the form it was stored in: real, unsigned beyond the signed range, or
// signed.
[[noreturn]] void throwDoesNotFit(const Value& v, const QString& typeName, const CodingPath& path) {
    const QString number = v.isReal()          ? numberText(v.toReal())
                           : v.isUnsignedBig() ? QString::number(v.toUInt())
                                               : QString::number(v.toInt());
    throw DecodingError::dataCorrupted(
        {path,
         QStringLiteral("Parsed property list number <%1> does not fit in %2.")
             .arg(number, typeName),
         nullptr});
}

} // namespace

bool asBool(const Value& v, const CodingPath& path) {
    requireKind(v.isBool(), v, QStringLiteral("Bool"), path);
    return v.toBool();
}

// Integers are taken as they are when they lie within [min, max]. Reals are taken only when they
// are whole and within that range, so 3.0 reads as 3, while 3.5, infinity and NaN throw
// dataCorrupted.
std::int64_t asInt(const Value& v, const CodingPath& path, std::int64_t min, std::int64_t max,
                   const QString& typeName) {
    requireKind(v.isNumber(), v, typeName, path);
    if (v.isInteger()) {
        // An unsigned-big value is above the signed 64-bit range, so it cannot fit any signed
        // target.
        if (v.isUnsignedBig() || v.toInt() < min || v.toInt() > max)
            throwDoesNotFit(v, typeName, path);
        return v.toInt();
    }
    // double(max) for the full 64-bit range rounds up to 2^63, so the `d > double(max)` test alone
    // would let 2^63 through to an overflowing cast. The `d >= -double(min)` bound catches it.
    const double d = v.toReal();
    // Whole reals in range read as integers; 2^63 itself is out of range.
    if (!std::isfinite(d) || std::trunc(d) != d || d < double(min) || d >= -double(min) ||
        d > double(max))
        throwDoesNotFit(v, typeName, path);
    return std::int64_t(d);
}

std::uint64_t asUInt(const Value& v, const CodingPath& path, std::uint64_t max,
                     const QString& typeName) {
    requireKind(v.isNumber(), v, typeName, path);
    if (v.isInteger()) {
        // A signed integer below zero never fits an unsigned type, whatever max is.
        if ((!v.isUnsignedBig() && v.toInt() < 0) || v.toUInt() > max)
            throwDoesNotFit(v, typeName, path);
        return v.toUInt();
    }
    // double(UINT64_MAX) rounds up to 2^64, so the explicit 2^64 bound is needed to keep the cast
    // in range.
    const double d = v.toReal();
    if (!std::isfinite(d) || std::trunc(d) != d || d < 0 || d >= 18446744073709551616.0 ||
        d > double(max))
        throwDoesNotFit(v, typeName, path);
    return std::uint64_t(d);
}

// Integers are accepted too and converted by toReal; there is no range check for the target type
// here.
double asDouble(const Value& v, const CodingPath& path, const QString& typeName) {
    requireKind(v.isNumber(), v, typeName, path);
    return v.toReal();
}

QString asString(const Value& v, const CodingPath& path) {
    requireKind(v.isString(), v, QStringLiteral("String"), path);
    return v.toString();
}

QByteArray asData(const Value& v, const CodingPath& path, bool textual) {
    // In textual format, data is stored as a base-64 string. Decoding aborts on any invalid
    // character instead of skipping it.
    if (textual && v.isString()) {
        auto decoded = QByteArray::fromBase64Encoding(v.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw DecodingError::dataCorrupted(
                {path, QStringLiteral("Encountered Data is not valid Base64."), nullptr});
        return *decoded;
    }
    requireKind(v.isData(), v, QStringLiteral("Data"), path);
    return v.toData();
}

QDateTime asDate(const Value& v, const CodingPath& path, bool textual) {
    // In textual format, dates are stored as seconds from 2001-01-01 00:00 UTC. The 1e14-second
    // bound keeps the product in milliseconds (at most 1e17) within 64-bit range. For example,
    // 86400.5 gives 2001-01-02 00:00:00.500 UTC.
    if (textual && v.isNumber()) {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
        const double seconds = v.toReal();
        if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
            throw DecodingError::dataCorrupted(
                {path, QStringLiteral("Date is out of range."), nullptr});
        return reference.addMSecs(std::llround(seconds * 1000.0));
    }
    requireKind(v.isDate(), v, QStringLiteral("Date"), path);
    QDateTime date = v.toDate();
    // A date value that QDateTime cannot represent is reported as corrupted data rather than
    // returned invalid.
    if (!date.isValid())
        throw DecodingError::dataCorrupted(
            {path, QStringLiteral("Date is out of range."), nullptr});
    return date;
}

} // namespace coding_detail

// ---- decoding -----------------------------------------------------------------------------

namespace {

const QString& dictionaryTypeName() {
    static const QString name = QStringLiteral("Dictionary<String, Any>");
    return name;
}

const QString& arrayTypeName() {
    static const QString name = QStringLiteral("Array<Any>");
    return name;
}

KeyedDecodingContainer keyedContainerOf(const Value& v, const CodingPath& path,
                                        Decoder::Format format) {
    // A null value gets the container-specific valueNotFound; any other kind throws a type
    // mismatch. Either way, the return is reached only for dictionaries.
    if (!v.isDictionary()) {
        if (v.isNull())
            throw DecodingError::valueNotFound(
                dictionaryTypeName(),
                {path,
                 QStringLiteral("Cannot get keyed decoding container -- found null value instead."),
                 nullptr});
        coding_detail::throwTypeMismatch(dictionaryTypeName(), v, path);
    }
    return KeyedDecodingContainer(v.toDictionary(), path, format);
}

UnkeyedDecodingContainer unkeyedContainerOf(const Value& v, const CodingPath& path,
                                            Decoder::Format format) {
    if (!v.isArray()) {
        if (v.isNull())
            throw DecodingError::valueNotFound(
                arrayTypeName(),
                {path,
                 QStringLiteral(
                     "Cannot get unkeyed decoding container -- found null value instead."),
                 nullptr});
        coding_detail::throwTypeMismatch(arrayTypeName(), v, path);
    }
    return UnkeyedDecodingContainer(v.toArray(), path, format);
}

} // namespace

// Errors raised here carry the decoder's own path, not a child's.
KeyedDecodingContainer Decoder::container() const {
    return keyedContainerOf(*value_, path_, format_);
}

UnkeyedDecodingContainer Decoder::unkeyedContainer() const {
    return unkeyedContainerOf(*value_, path_, format_);
}

QStringList KeyedDecodingContainer::allKeys() const {
    QStringList keys;
    for (const auto& entry : *dict_)
        keys << entry.first;
    return keys;
}

CodingPath KeyedDecodingContainer::childPath(const QString& key) const {
    return appended(path_, CodingKey::key(key));
}

// A missing key is reported at the container's path, and the key is named separately. For example,
// a missing "name" under path ["a"] gives keyNotFound("name", path: ["a"], …).
Decoder KeyedDecodingContainer::decoder(const QString& key) const {
    const Value* v = dict_->find(key);
    if (!v) {
        const CodingKey codingKey = CodingKey::key(key);
        throw DecodingError::keyNotFound(
            codingKey, {path_,
                        QStringLiteral("No value associated with key %1 (\"%2\").")
                            .arg(codingKey.description(), key),
                        nullptr});
    }
    return Decoder(*v, childPath(key), format_);
}

// An absent key throws keyNotFound rather than answering false; only a present null answers true.
bool KeyedDecodingContainer::decodeNil(const QString& key) const {
    return decoder(key).value().isNull();
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(const QString& key) const {
    const Decoder d = decoder(key);
    return keyedContainerOf(d.value(), d.codingPath(), d.format());
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(const QString& key) const {
    const Decoder d = decoder(key);
    return unkeyedContainerOf(d.value(), d.codingPath(), d.format());
}

// The path is built before the end check, so the error names the position one past the last
// element. index_ advances only when an element is returned.
Decoder UnkeyedDecodingContainer::next(const QString& typeName) {
    CodingPath path = appended(path_, CodingKey::index(index_));
    if (isAtEnd())
        throw DecodingError::valueNotFound(
            typeName, {path, QStringLiteral("Unkeyed container is at end."), nullptr});
    return Decoder((*array_)[std::size_t(index_++)], std::move(path), format_);
}

// Consumes the element only when it is null; at the end, it answers false without throwing.
bool UnkeyedDecodingContainer::decodeNil() {
    if (isAtEnd() || !(*array_)[std::size_t(index_)].isNull())
        return false;
    ++index_;
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer() {
    const Decoder d = next(dictionaryTypeName());
    return keyedContainerOf(d.value(), d.codingPath(), d.format());
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer() {
    const Decoder d = next(arrayTypeName());
    return unkeyedContainerOf(d.value(), d.codingPath(), d.format());
}

// ---- encoding -----------------------------------------------------------------------------

Value& EncodingSlot::resolve() const {
    // Walks from the root on each call: integer steps index arrays, string steps look up
    // dictionary keys. The steps were laid down by the nested-container calls that created those
    // nodes.
    Value* v = root.get();
    for (const CodingKey& step : steps) {
        if (step.intValue)
            v = &v->toArray()[std::size_t(*step.intValue)];
        else
            v = v->toDictionary().find(step.stringValue);
    }
    return *v;
}

// Every container made from this encoder shares root_, so all of them write into one tree.
Encoder::Encoder() : root_(std::make_shared<Value>()) {}

Encoder::Encoder(CodingPath path) : root_(std::make_shared<Value>()), path_(std::move(path)) {}

KeyedEncodingContainer Encoder::container() {
    // An existing dictionary is kept, so calling container() twice adds to the same keys; a root
    // of any other kind is replaced by an empty dictionary.
    if (!root_->isDictionary())
        *root_ = Value(Dictionary());
    return KeyedEncodingContainer(EncodingSlot{root_, {}}, path_);
}

UnkeyedEncodingContainer Encoder::unkeyedContainer() {
    if (!root_->isArray())
        *root_ = Value(Value::Array());
    return UnkeyedEncodingContainer(EncodingSlot{root_, {}}, path_);
}

SingleValueEncodingContainer Encoder::singleValueContainer() {
    return SingleValueEncodingContainer(EncodingSlot{root_, {}}, path_);
}

// Replaces the whole root, discarding any container contents written before.
void encodePrimitive(Encoder& e, Value v) {
    *e.root_ = std::move(v);
}

CodingPath KeyedEncodingContainer::childPath(const QString& key) const {
    return appended(path_, CodingKey::key(key));
}

// Resolved again on each write, so a later value for the same key replaces the earlier one.
void KeyedEncodingContainer::set(const QString& key, Value value) {
    slot_.resolve().toDictionary().set(key, std::move(value));
}

KeyedEncodingContainer KeyedEncodingContainer::nestedContainer(const QString& key) {
    // Any value already under the key is replaced by a fresh empty dictionary, and the child slot
    // gets one more step leading to it.
    slot_.resolve().toDictionary().set(key, Value(Dictionary()));
    EncodingSlot child = slot_;
    child.steps.push_back(CodingKey::key(key));
    return KeyedEncodingContainer(std::move(child), childPath(key));
}

UnkeyedEncodingContainer KeyedEncodingContainer::nestedUnkeyedContainer(const QString& key) {
    slot_.resolve().toDictionary().set(key, Value(Value::Array()));
    EncodingSlot child = slot_;
    child.steps.push_back(CodingKey::key(key));
    return UnkeyedEncodingContainer(std::move(child), childPath(key));
}

// Counts the array as it is now, so the result changes after each append.
int UnkeyedEncodingContainer::count() const {
    return int(slot_.resolve().toArray().size());
}

CodingPath UnkeyedEncodingContainer::childPath() const {
    // The index is the count before appending, which is exactly the position the next element will
    // take.
    return appended(path_, CodingKey::index(count()));
}

void UnkeyedEncodingContainer::append(Value value) {
    slot_.resolve().toArray().push_back(std::move(value));
}

KeyedEncodingContainer UnkeyedEncodingContainer::nestedContainer() {
    // Captured before the append: with two elements present, the new dictionary sits at index 2,
    // and both its slot step and its path end in index 2.
    const int index = count();
    CodingPath path = childPath();
    append(Value(Dictionary()));
    EncodingSlot child = slot_;
    child.steps.push_back(CodingKey::index(index));
    return KeyedEncodingContainer(std::move(child), std::move(path));
}

UnkeyedEncodingContainer UnkeyedEncodingContainer::nestedUnkeyedContainer() {
    const int index = count();
    CodingPath path = childPath();
    append(Value(Value::Array()));
    EncodingSlot child = slot_;
    child.steps.push_back(CodingKey::index(index));
    return UnkeyedEncodingContainer(std::move(child), std::move(path));
}

// ---- primitive writing --------------------------------------------------------------------

void Coding<bool>::encode(bool v, Encoder& e) {
    encodePrimitive(e, Value(v));
}
void Coding<double>::encode(double v, Encoder& e) {
    encodePrimitive(e, Value(v));
}
void Coding<float>::encode(float v, Encoder& e) {
    // Widened to double, so a float is stored and read back as a real.
    encodePrimitive(e, Value(double(v)));
}
void Coding<QString>::encode(const QString& v, Encoder& e) {
    encodePrimitive(e, Value(v));
}
void Coding<QByteArray>::encode(const QByteArray& v, Encoder& e) {
    encodePrimitive(e, Value(v));
}
void Coding<QDateTime>::encode(const QDateTime& v, Encoder& e) {
    encodePrimitive(e, Value(v));
}
// A Value is stored as it is, whatever its kind, including dictionaries and arrays.
void Coding<Value>::encode(const Value& v, Encoder& e) {
    encodePrimitive(e, v);
}

} // namespace platform
