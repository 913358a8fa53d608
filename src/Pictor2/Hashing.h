#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <bit>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace pictor {

class Hasher;

// A type that feeds its parts into a Hasher: void hash(Hasher&) const.
template <class T>
concept Hashable = requires(const T& value, Hasher& hasher) {
    value.hash(hasher);
};

// Collects the parts of a value, in order, into one hash. Values that compare equal must feed
// equal parts: doubles hash +0 and -0 alike, and all NaNs alike.
class Hasher {
public:
    void combine(double value) {
        if (value == 0)
            value = 0.0; // -0 and +0
        else if (std::isnan(value))
            value = std::numeric_limits<double>::quiet_NaN();
        mix(std::bit_cast<std::uint64_t>(value));
    }
    template <std::integral I> void combine(I value) {
        if constexpr (std::is_signed_v<I>)
            mix(std::uint64_t(std::int64_t(value)));
        else
            mix(std::uint64_t(value));
    }
    template <class E>
    requires std::is_enum_v<E>
    void combine(E value) { combine(std::underlying_type_t<E>(value)); }
    // The length, then the UTF-16 units.
    void combine(QStringView text);
    void combine(const QString& text) { combine(QStringView(text)); }
    // The length, then the bytes.
    void combine(QByteArrayView bytes);
    // The 16 bytes.
    void combine(const QUuid& uuid) { combine(QByteArrayView(uuid.toRfc4122())); }
    template <Hashable T> void combine(const T& value) { value.hash(*this); }

    std::size_t finalize() const;

private:
    void mix(std::uint64_t word);
    std::uint64_t state_ = 0x243f6a8885a308d3ULL;
    std::uint64_t count_ = 0;
};

template <Hashable T> std::size_t hashValue(const T& value) {
    Hasher hasher;
    hasher.combine(value);
    return hasher.finalize();
}

// For QHash and QSet keys; found by argument-dependent lookup.
template <Hashable T> std::size_t qHash(const T& value, std::size_t seed = 0) noexcept {
    return hashValue(value) ^ seed;
}

// For std::unordered_map and friends: std::unordered_set<Color, pictor::Hash>.
struct Hash {
    template <Hashable T> std::size_t operator()(const T& value) const { return hashValue(value); }
};

// The SHA-1 digest of the text's UTF-8 bytes: 40 lower-case hexadecimal characters.
QString sha1(const QString& text);

} // namespace pictor
