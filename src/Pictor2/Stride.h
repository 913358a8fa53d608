#pragma once

#include <vector>

namespace pictor {

// The values from + n × by for n = 0, 1, 2, … (each with a single rounding, a fused
// multiply-add), taken while they lie before `to` in the direction of the step.
// A step of 0 or NaN gives no values.
std::vector<double> strideTo(double from, double to, double by);

// The same; in addition the first value that fails is taken, once, when it equals `to`
// exactly. A step that does not land on `to` leaves it out.
std::vector<double> strideThrough(double from, double through, double by);

} // namespace pictor
