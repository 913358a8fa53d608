#pragma once

namespace pictor {

constexpr double squared(double x) {
    return x * x;
}
constexpr void square(double& x) {
    x = x * x;
}

// A pen weight in points scaled to drawing units.
constexpr double penWeight(double weight) {
    return weight * 2.8;
}

} // namespace pictor
