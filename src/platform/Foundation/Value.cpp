/*
 * Implements Value, a variant over null, bool, signed and unsigned 64-bit integers, real, string,
 * data, date, array and dictionary, and Dictionary, an ordered list of unique keys searched
 * linearly. Dates are held as seconds from a fixed UTC reference date. An unsigned integer stays
 * unsigned only above the signed maximum, so each integer has one form, and equality compares
 * integers by their bits together with that choice.
 */
#include "Value.h"

#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

bool Dictionary::contains(const QString& key) const {
    return find(key) != nullptr;
}

// A linear search; set and withEntries replace rather than append a repeated key, so the first
// match is the only one.
const Value* Dictionary::find(const QString& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key)
            return &v;
    return nullptr;
}

Value* Dictionary::find(const QString& key) {
    for (auto& [k, v] : entries_)
        if (k == key)
            return &v;
    return nullptr;
}

// Replacing keeps the key's first position and a new key goes to the end; the returned reference
// lasts only until a later insertion grows entries_.
Value& Dictionary::set(const QString& key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    entries_.emplace_back(key, std::move(value));
    return entries_.back().second;
}

bool Dictionary::remove(const QString& key) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const {
    return entries_.begin();
}
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const {
    return entries_.end();
}

// Repeated keys keep the first position and the last value, e.g. {{"a",1},{"b",2},{"a",3}} gives a
// = 3, then b = 2.
Dictionary::Dictionary(std::initializer_list<Entry> entries)
    : Dictionary(withEntries(std::vector<Entry>(entries))) {}

Dictionary Dictionary::withEntries(std::vector<Entry> entries) {
    Dictionary result;
    result.entries_.reserve(entries.size());
    if (entries.size() <= 16) { // a search is quicker than a table for a handful of keys
        for (Entry& entry : entries)
            result.set(entry.first, std::move(entry.second));
        return result;
    }
    // Above 16 entries a map from key to index replaces the linear search, so each repeated-key
    // check no longer scans every entry kept so far.
    QHash<QString, std::size_t> position;
    position.reserve(qsizetype(entries.size()));
    for (Entry& entry : entries) {
        const auto found = position.constFind(entry.first);
        if (found != position.constEnd()) {
            // A repeated key overwrites the value at its first occurrence, giving the same result
            // as set in the small case.
            result.entries_[*found].second = std::move(entry.second);
            continue;
        }
        position.insert(entry.first, result.entries_.size());
        result.entries_.push_back(std::move(entry));
    }
    return result;
}

// Order is ignored: with equal sizes and unique keys, finding each key of a in b with an equal
// value means both hold the same pairs.
bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [k, v] : a.entries_) {
        const Value* other = b.find(k);
        if (!other || !(*other == v))
            return false;
    }
    return true;
}

Value::Value(std::uint64_t u) {
    // Values up to the signed maximum are stored as signed, e.g. unsigned 5 is held exactly as a
    // signed 5 and compares equal to it.
    if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        v_ = u;
    else
        v_ = std::int64_t(u);
}

const QDateTime& Value::referenceDate() {
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// msecsTo counts whole milliseconds, e.g. one day after the reference date gives 86400.0; an
// invalid QDateTime becomes NaN, which toDate turns back into an invalid QDateTime.
Value::Value(const QDateTime& d)
    : v_(DateSeconds{d.isValid() ? double(referenceDate().msecsTo(d)) / 1000.0
                                 : std::numeric_limits<double>::quiet_NaN()}) {}

Value Value::date(double secondsSinceReferenceDate) {
    Value v;
    v.v_ = DateSeconds{secondsSinceReferenceDate};
    return v;
}

Value::Type Value::type() const {
    // In the order of the variant's alternatives; unsigned integers are integers.
    static constexpr Type types[] = {Type::Null,  Type::Bool,      Type::Integer, Type::Integer,
                                     Type::Real,  Type::String,    Type::Data,    Type::Date,
                                     Type::Array, Type::Dictionary};
    // v_.index() indexes this table directly, so the table must list the variant's alternatives in
    // order.
    return types[v_.index()];
}

QDateTime Value::toDate() const {
    const double seconds = dateSeconds();
    // QDateTime counts milliseconds in 64 bits: about 292 million years either way.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9e15)
        return {};
    // Rounds to the nearest millisecond, e.g. 1.0004 seconds becomes 1000 milliseconds.
    return referenceDate().addMSecs(std::llround(seconds * 1000.0));
}

std::int64_t Value::toInt() const {
    if (v_.index() == 3)
        return std::int64_t(std::get<std::uint64_t>(v_));
    return std::get<std::int64_t>(v_);
}

std::uint64_t Value::toUInt() const {
    if (v_.index() == 3)
        return std::get<std::uint64_t>(v_);
    // A negative signed value converts modulo 2^64, e.g. −1 gives 2^64 − 1.
    return std::uint64_t(std::get<std::int64_t>(v_));
}

double Value::toReal() const {
    switch (v_.index()) {
    case 2:
        return double(std::get<std::int64_t>(v_));
    case 3:
        return double(std::get<std::uint64_t>(v_));
    default:
        // std::get throws std::bad_variant_access when the value holds neither an integer nor a
        // real.
        return std::get<double>(v_);
    }
}

QString Value::kindDescription() const {
    switch (type()) {
    case Type::Null:
        return QStringLiteral("a null value");
    case Type::Bool: // as Foundation names them
    case Type::Integer:
    case Type::Real:
        return QStringLiteral("a number");
    case Type::String:
    case Type::Data:
        return QStringLiteral("a string/data");
    case Type::Date:
        return QStringLiteral("a date");
    case Type::Array:
        return QStringLiteral("an array");
    case Type::Dictionary:
        return QStringLiteral("a dictionary");
    }
    return {};
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Value::Type::Null:
        return true;
    case Value::Type::Bool:
        return a.toBool() == b.toBool();
    case Value::Type::Integer:
        // toUInt maps signed −1 and unsigned 2^64 − 1 to the same bits, so isUnsignedBig must also
        // agree for the two to be equal.
        return a.isUnsignedBig() == b.isUnsignedBig() && a.toUInt() == b.toUInt();
    case Value::Type::Real:
        // Compared with ==, so a NaN is never equal to itself and 0.0 equals −0.0.
        return a.toReal() == b.toReal();
    case Value::Type::String:
        return a.toString() == b.toString();
    case Value::Type::Data:
        return a.toData() == b.toData();
    case Value::Type::Date:
        // Dates made from an invalid QDateTime hold NaN seconds, so two such dates compare
        // unequal.
        return a.dateSeconds() == b.dateSeconds();
    case Value::Type::Array:
        return a.toArray() == b.toArray();
    case Value::Type::Dictionary:
        return a.toDictionary() == b.toDictionary();
    }
    return false;
}

} // namespace platform
