/*
 * One loop serves both strideTo and strideThrough. It stops at the first value that is not before
 * the end, and only the through form may keep that value.
 */
#include "Stride.h"

#include <cmath>
#include <cstdint>

namespace pictor {

namespace {

std::vector<double> stride(double from, double end, double by, bool through) {
    std::vector<double> values;
    // Written as two negated comparisons so that a NaN step, which fails both, is rejected along
    // with 0.
    if (!(by > 0) && !(by < 0))
        return values;
    for (std::int64_t n = 0;; ++n) {
        // Each value comes from n directly rather than from repeated addition, so rounding errors
        // do not add up along the sequence.
        const double value = std::fma(double(n), by, from);
        const bool before = by > 0 ? value < end : value > end;
        if (!before) {
            // Only an exact match counts, so strideThrough(0, 1, 0.3) gives 0, 0.3, 0.6 and 0.9.
            if (through && value == end)
                values.push_back(value);
            break;
        }
        values.push_back(value);
    }
    return values;
}

} // namespace

std::vector<double> strideTo(double from, double to, double by) {
    return stride(from, to, by, false);
}

std::vector<double> strideThrough(double from, double through, double by) {
    return stride(from, through, by, true);
}

} // namespace pictor
