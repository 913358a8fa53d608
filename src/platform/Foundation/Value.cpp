#include "Value.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool Dictionary::contains(const QString& key) const {
    return find(key) != nullptr;
}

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
    if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        v_ = u;
    else
        v_ = std::int64_t(u);
}

std::int64_t Value::toInt() const {
    if (v_.index() == 3)
        return std::int64_t(std::get<std::uint64_t>(v_));
    return std::get<std::int64_t>(v_);
}

std::uint64_t Value::toUInt() const {
    if (v_.index() == 3)
        return std::get<std::uint64_t>(v_);
    return std::uint64_t(std::get<std::int64_t>(v_));
}

double Value::toReal() const {
    switch (v_.index()) {
    case 2:
        return double(std::get<std::int64_t>(v_));
    case 3:
        return double(std::get<std::uint64_t>(v_));
    default:
        return std::get<double>(v_);
    }
}

QString Value::kindDescription() const {
    switch (type()) {
    case Type::Null:
        return QStringLiteral("a null value");
    case Type::Bool:
        return QStringLiteral("a number");
    case Type::Integer:
    case Type::Real:
        return QStringLiteral("a number");
    case Type::String:
        return QStringLiteral("a string/data");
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
        return a.isUnsignedBig() == b.isUnsignedBig() && a.toUInt() == b.toUInt();
    case Value::Type::Real:
        return a.toReal() == b.toReal();
    case Value::Type::String:
        return a.toString() == b.toString();
    case Value::Type::Data:
        return a.toData() == b.toData();
    case Value::Type::Date:
        return a.toDate() == b.toDate();
    case Value::Type::Array:
        return a.toArray() == b.toArray();
    case Value::Type::Dictionary:
        return a.toDictionary() == b.toDictionary();
    }
    return false;
}

} // namespace platform
