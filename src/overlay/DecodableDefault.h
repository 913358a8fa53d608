#pragma once

// Defaults for coded fields whose keys are missing, so that documents written before a field
// existed still open. A holder is transparent: it is written and read as its bare value, and
// compares and hashes as that value. Only a missing (or null) key gives the default; a present
// value that does not read fails as it would without the holder.

#include "GridType.h"

#include <Pictor2/Color.h>
#include <Pictor2/Hashing.h>
#include <platform/Foundation/Coding.h>

#include <QString>

#include <concepts>

namespace overlay {

// A source names a readable Value type and gives its default.
template <class S>
concept DecodableDefaultSource = requires {
    typename S::Value;
    { S::defaultValue() } -> std::convertible_to<typename S::Value>;
};

// A value that a single-value container encodes.
template <class V>
concept SingleValueEncodable = requires(platform::SingleValueEncodingContainer c, const V& v) {
    c.encode(v);
};

namespace DecodableDefault {

template <DecodableDefaultSource Source> struct Wrapper {
    using Value = typename Source::Value;

    Value wrappedValue = Source::defaultValue();

    Wrapper() = default;
    Wrapper(Value value) : wrappedValue(std::move(value)) {}

    void encode(platform::Encoder& encoder) const requires SingleValueEncodable<Value> {
        encoder.singleValueContainer().encode(wrappedValue);
    }
    static Wrapper decode(const platform::Decoder& decoder) {
        return Wrapper(decoder.singleValueContainer().template decode<Value>());
    }
    static QString codingTypeName() { return platform::Coding<Value>::typeName(); }

    friend bool operator==(const Wrapper& a,
                           const Wrapper& b) requires std::equality_comparable<Value> {
        return a.wrappedValue == b.wrappedValue;
    }
    // Only the wrapped value: a holder hashes as its bare value.
    void hash(pictor::Hasher& hasher) const { hasher.combine(wrappedValue); }
};

using pictor::qHash;

// Reads a defaulted field out of a keyed record: a missing or null key gives the source's
// default; a present value must read.
template <class Source>
Wrapper<Source> decode(const platform::KeyedDecodingContainer& container, const QString& key) {
    if (auto holder = container.decodeIfPresent<Wrapper<Source>>(key))
        return *holder;
    return Wrapper<Source>();
}

namespace Sources {

struct True {
    using Value = bool;
    static Value defaultValue() { return true; }
};
struct False {
    using Value = bool;
    static Value defaultValue() { return false; }
};
struct EmptyString {
    using Value = QString;
    static Value defaultValue() { return QString(); }
};
template <class T> struct EmptyList {
    using Value = T;
    static Value defaultValue() { return T{}; }
};
template <class T> struct EmptyMap {
    using Value = T;
    static Value defaultValue() { return T{}; }
};
struct Clear {
    using Value = pictor::Color;
    static Value defaultValue() { return pictor::Color::clear(); }
};
struct NoRows {
    using Value = GridType;
    static Value defaultValue() { return GridType::none(); }
};

} // namespace Sources
} // namespace DecodableDefault
} // namespace overlay
