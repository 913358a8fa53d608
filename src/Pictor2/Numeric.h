#pragma once

#include <concepts>

namespace pictor {

// An integer type other than bool.
template <class T>
concept NonBoolIntegral = std::integral<T> && !std::same_as<T, bool>;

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
