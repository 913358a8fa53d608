#include "GridType.h"

#include <array>
#include <cmath>

namespace overlay {

namespace {
const QString& caseKey(GridType::Kind kind) {
    static const std::array<QString, 3> keys = {QStringLiteral("none"), QStringLiteral("pixels"),
                                                QStringLiteral("divisor")};
    return keys[std::size_t(kind)];
}
const QString payloadKey = QStringLiteral("_0");
} // namespace

void GridType::encode(platform::Encoder& encoder) const {
    auto container = encoder.container();
    auto payload = container.nestedContainer(caseKey(kind_));
    if (kind_ != Kind::none)
        payload.encode(payloadKey, n_);
}

GridType GridType::decode(const platform::Decoder& decoder) {
    const auto container = decoder.container();
    std::optional<Kind> found;
    int matches = 0;
    for (const QString& key : container.allKeys()) {
        for (Kind kind : {Kind::none, Kind::pixels, Kind::divisor}) {
            if (key == caseKey(kind)) {
                found = kind;
                ++matches;
            }
        }
    }
    if (matches != 1) {
        throw platform::DecodingError::typeMismatch(
            codingTypeName(),
            {container.codingPath(), QStringLiteral("Invalid number of keys found, expected one."),
             nullptr});
    }
    const auto payload = container.nestedContainer(caseKey(*found));
    if (*found == Kind::none)
        return none();
    return GridType(*found, payload.decode<std::int64_t>(payloadKey));
}

void GridType::hash(pictor::Hasher& hasher) const {
    hasher.combine(int(kind_));
    if (kind_ != Kind::none)
        hasher.combine(n_);
}

namespace {

// The step between lines of `grid` over a side of `length`: 0 when there are no lines at all.
double stepOf(const GridType& grid, double length) {
    double step = 0;
    switch (grid.kind()) {
    case GridType::Kind::none:
        return 0;
    case GridType::Kind::pixels:
        if (grid.count() < 1)
            return 0;
        step = double(grid.count());
        break;
    case GridType::Kind::divisor:
        step = length / double(grid.count());
        if (step == 0 || !std::isfinite(step))
            return 0;
        break;
    }
    if (!std::isfinite(length))
        return 0;
    return step;
}

// The last index a double can step past by one (2^53 - 1): the list of offsets ends there.
constexpr double lastCountable = 9007199254740991.0;

// The first whole number in [low, high] for which `reached` holds, `reached` being false up to
// some point and true from there on; high + 1 when it never holds. Bounds are whole numbers of
// below 2^53, so every value on the way is exact.
template <class Predicate> double firstWhere(double low, double high, Predicate reached) {
    if (low > high || !reached(high))
        return high + 1;
    while (low < high) {
        const double middle = low + std::floor((high - low) / 2);
        if (reached(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

std::vector<double> linePositions(const GridType& grid, double length) {
    const double step = stepOf(grid, length);
    std::vector<double> offsets;
    if (step == 0)
        return offsets;
    for (double k = 0;; ++k) {
        const double offset = std::fma(k, step, step);
        const bool inside = step > 0 ? offset < length : offset > length;
        if (!inside || k > lastCountable)
            break;
        offsets.push_back(offset);
    }
    return offsets;
}

LineRule::LineRule(const GridType& grid, double length) : step_(stepOf(grid, length)) {
    if (step_ == 0)
        return;
    const auto outside = [&](double k) {
        const double o = offset(k);
        return step_ > 0 ? !(o < length) : !(o > length);
    };
    // Offsets move one way with k, so "outside the side" holds from some index on.
    last_ = firstWhere(0, lastCountable, outside) - 1;
}

double LineRule::offset(double k) const {
    return std::fma(k, step_, step_);
}

double LineRule::stride(double minimumGap) const {
    if (isEmpty() || !(minimumGap > 0))
        return 1;
    const double steps = std::ceil(minimumGap / std::abs(step_));
    return steps > 1 ? steps : 1; // NaN cannot come from two positive finite numbers
}

std::optional<LineRule::Range> LineRule::within(double from, double to, double stride) const {
    if (isEmpty() || !(from <= to) || !(stride >= 1))
        return std::nullopt;
    double first = 0;
    double lastIn = 0;
    if (ascending()) {
        first = firstWhere(0, last_, [&](double k) { return offset(k) >= from; });
        lastIn = firstWhere(0, last_, [&](double k) { return offset(k) > to; }) - 1;
    } else {
        first = firstWhere(0, last_, [&](double k) { return offset(k) <= to; });
        lastIn = firstWhere(0, last_, [&](double k) { return offset(k) < from; }) - 1;
    }
    if (first > lastIn)
        return std::nullopt;
    if (stride > last_) // only line 0 is a multiple of the stride
        return first == 0 ? std::optional<Range>(Range{0, 0}) : std::nullopt;
    // The multiples of the stride within [first, lastIn]; the division may round, so settle
    // each end on the exact multiple.
    double low = std::ceil(first / stride) * stride;
    if (low < first)
        low += stride;
    else if (low - stride >= first)
        low -= stride;
    double high = std::floor(lastIn / stride) * stride;
    if (high > lastIn)
        high -= stride;
    else if (high + stride <= lastIn)
        high += stride;
    if (low > high)
        return std::nullopt;
    return Range{low, high};
}

std::vector<double> linePositions(const LineRule& rule, double from, double to, double stride) {
    std::vector<double> offsets;
    const std::optional<LineRule::Range> range = rule.within(from, to, stride);
    if (!range)
        return offsets;
    for (double k = range->first; k <= range->last; k += stride) {
        offsets.push_back(rule.offset(k));
        if (k + stride == k)
            break;
    }
    return offsets;
}

} // namespace overlay
