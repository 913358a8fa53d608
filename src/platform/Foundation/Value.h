#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Value;

// A dictionary that keeps insertion order (for writing) and looks keys up exactly.
class Dictionary {
public:
    using Entry = std::pair<QString, Value>;

    Dictionary() = default;
    // These entries in their order, as withEntries makes them: {{"width", 3000}, {"height", 2000}}.
    Dictionary(std::initializer_list<Entry> entries);

    bool contains(const QString& key) const;
    const Value* find(const QString& key) const;
    Value* find(const QString& key);
    // Sets the value under key, replacing an existing entry in place or appending a new one.
    Value& set(const QString& key, Value value);
    bool remove(const QString& key);

    std::size_t size() const;
    bool empty() const;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    // A dictionary of these entries in their order; a key given twice keeps its first place
    // and its last value. Linear in the number of entries, for readers of large documents.
    static Dictionary withEntries(std::vector<Entry> entries);

    friend bool operator==(const Dictionary& a, const Dictionary& b); // order-insensitive

private:
    std::vector<Entry> entries_;
};

// A property-list / JSON value tree: null, bool, integer, real, string, data, date, array,
// dictionary. Integers above INT64_MAX (property lists allow unsigned 64-bit) keep their
// unsigned value. A date is held as property lists hold it, seconds since
// 2001-01-01 00:00:00 UTC in a double, so no fraction of a second is lost.
class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dictionary };
    using Array = std::vector<Value>;

    Value() = default; // null
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t(i)) {}
    Value(std::int64_t i) : v_(i) {}
    Value(std::uint64_t u);
    Value(double d) : v_(d) {}
    Value(const char*) = delete; // say QStringLiteral or QString explicitly
    Value(QString s) : v_(std::move(s)) {}
    Value(QByteArray d) : v_(std::move(d)) {}
    Value(const QDateTime& d); // an invalid date-time becomes a date of NaN seconds
    static Value date(double secondsSinceReferenceDate);
    Value(Array a) : v_(std::move(a)) {}
    Value(platform::Dictionary d) : v_(std::move(d)) {}

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    // True for an integer above INT64_MAX, held as unsigned.
    bool isUnsignedBig() const { return v_.index() == 3; }

    // Accessors; each requires the matching type.
    bool toBool() const { return std::get<bool>(v_); }
    std::int64_t toInt() const; // integer (big unsigned values wrap)
    std::uint64_t toUInt() const;
    double toReal() const; // real, or an integer converted
    const QString& toString() const { return std::get<QString>(v_); }
    const QByteArray& toData() const { return std::get<QByteArray>(v_); }
    // The date to the millisecond, in UTC; invalid beyond QDateTime's range.
    QDateTime toDate() const;
    double dateSeconds() const { return std::get<DateSeconds>(v_).seconds; }
    const Array& toArray() const { return std::get<Array>(v_); }
    Array& toArray() { return std::get<Array>(v_); }
    const platform::Dictionary& toDictionary() const { return std::get<platform::Dictionary>(v_); }
    platform::Dictionary& toDictionary() { return std::get<platform::Dictionary>(v_); }

    // A short name of the kind, for error texts: "a dictionary", "a string", ...
    QString kindDescription() const;

    friend bool operator==(const Value& a, const Value& b);

    // 2001-01-01 00:00:00 UTC, the origin of property-list dates.
    static const QDateTime& referenceDate();

private:
    struct DateSeconds {
        double seconds;
    };
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, QString, QByteArray,
                 DateSeconds, Array, platform::Dictionary>
        v_;
};

// Defined once Value is complete, which an entry needs.
inline std::size_t Dictionary::size() const {
    return entries_.size();
}
inline bool Dictionary::empty() const {
    return entries_.empty();
}

} // namespace platform
