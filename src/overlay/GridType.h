#pragma once

#include <Pictor2/Hashing.h>
#include <platform/Foundation/Coding.h>

#include <QString>

#include <cstdint>
#include <vector>

namespace overlay {

// How one direction of a frame line's inside is divided: not at all, a line every n pixels, or
// n equal parts. The count is kept as given; zero and negative counts simply draw nothing.
class GridType {
public:
    enum class Kind { none = 0, pixels = 1, divisor = 2 };

    constexpr GridType() = default; // none
    static constexpr GridType none() { return GridType(); }
    static constexpr GridType pixels(std::int64_t n) { return GridType(Kind::pixels, n); }
    static constexpr GridType divisor(std::int64_t n) { return GridType(Kind::divisor, n); }

    constexpr Kind kind() const { return kind_; }
    // The payload of pixels and divisor; 0 for none.
    constexpr std::int64_t count() const { return n_; }

    friend constexpr bool operator==(const GridType&, const GridType&) = default;
    // Feeds the case's position, then the payload for pixels and divisor.
    void hash(pictor::Hasher& hasher) const;

    // {"none": {}}, {"pixels": {"_0": n}}, {"divisor": {"_0": n}}
    void encode(platform::Encoder& encoder) const;
    static GridType decode(const platform::Decoder& decoder);
    static QString codingTypeName() { return QStringLiteral("GridType"); }

private:
    constexpr GridType(Kind kind, std::int64_t n) : kind_(kind), n_(n) {}
    Kind kind_ = Kind::none;
    std::int64_t n_ = 0;
};

using pictor::qHash;

// Offsets of the grid's lines from the start of a side of the given length: the k-th is
// k * step + step in one fused multiply-add, taken while strictly inside the side.
std::vector<double> linePositions(const GridType& grid, double length);

// The same offsets, leaving out each one that lies less than `minimumGap` beyond the last one
// taken, so that a grid far denser than the device can show costs no more than the device has
// room for. A gap of 0 takes every offset.
std::vector<double> linePositions(const GridType& grid, double length, double minimumGap);

} // namespace overlay

template <> struct std::hash<overlay::GridType> : pictor::Hash {};
