#include "GridType.h"

#include <algorithm>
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

std::vector<double> linePositions(const GridType& grid, double length) {
    return linePositions(grid, length, 0);
}

std::vector<double> linePositions(const GridType& grid, double length, double minimumGap) {
    double step = 0;
    switch (grid.kind()) {
    case GridType::Kind::none:
        return {};
    case GridType::Kind::pixels:
        if (grid.count() < 1)
            return {};
        step = double(grid.count());
        break;
    case GridType::Kind::divisor:
        step = length / double(grid.count());
        if (step == 0 || !std::isfinite(step))
            return {};
        break;
    }
    if (!std::isfinite(length))
        return {};
    // Offsets at least minimumGap apart are at least this many steps apart.
    const double stride =
        minimumGap > 0 ? std::max(1.0, std::ceil(minimumGap / std::abs(step))) : 1;
    std::vector<double> offsets;
    for (double k = 0;;) {
        const double offset = std::fma(k, step, step);
        const bool inside = step > 0 ? offset < length : offset > length;
        if (!inside)
            break;
        offsets.push_back(offset);
        const double next = k + stride;
        if (!(next > k)) // beyond the integers a double counts exactly
            break;
        k = next;
    }
    return offsets;
}

} // namespace overlay
