#pragma once

#include <QString>

#include <concepts>

namespace platform {

// An integer type other than bool.
template <class T>
concept NonBoolIntegral = std::integral<T> && !std::same_as<T, bool>;

// The shortest decimal text that reads back as the same double, with ".0" on whole numbers
// and exponent form for magnitudes below 0.0001 or from 2^53 up (1e-05, 1e+16):
// 1.0, 0.5, 16.0, 1e-05, -0.0, nan, inf, -inf.
QString numberText(double value);

} // namespace platform
