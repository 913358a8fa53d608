#pragma once

#include <Pictor2/Hashing.h>
#include <platform/Foundation/Coding.h>

#include <QString>

#include <cstdint>
#include <optional>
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

// The same offsets, answered by their index k without listing them all, for painting: a side
// may hold more lines than any device has pixels (a billion parts, or a side made enormous by a
// hostile weight), so painting asks only for the lines within what it shows.
class LineRule {
public:
    LineRule(const GridType& grid, double length);

    bool isEmpty() const { return last_ < 0; }
    // Whether offsets grow with the index (a positive step) or fall (a negative one).
    bool ascending() const { return step_ > 0; }
    // The offset of line k: k * step + step, one rounding.
    double offset(double k) const;
    // The index of the last line (a whole number below 2^53); negative when there is none.
    double last() const { return last_; }
    // The fewest steps that span `minimumGap` (at least 1): keeping only the lines whose index is
    // a multiple of it leaves no two kept lines closer than the gap, whatever part is shown.
    double stride(double minimumGap) const;

    // The first and last index, both multiples of `stride`, of the lines whose offsets lie
    // within [from, to]; none when no such line exists.
    struct Range {
        double first;
        double last;
    };
    std::optional<Range> within(double from, double to, double stride) const;

private:
    double step_ = 0;
    double last_ = -1;
};

// The offsets within [from, to], thinned to the lines whose index is a multiple of
// `stride`, in index order.
std::vector<double> linePositions(const LineRule& rule, double from, double to, double stride);

} // namespace overlay

template <> struct std::hash<overlay::GridType> : pictor::Hash {};
