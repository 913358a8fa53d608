#pragma once

#include <platform/Foundation/NumberText.h>

#include <QString>

#include <concepts>
#include <type_traits>

namespace kx {

// The text of a value for descriptions: QString itself, numbers in decimal (reals as
// the shortest text that reads back, "1.0"), or the value's own
// description().
template <class T>
concept Describable = std::same_as<T, QString> || std::is_arithmetic_v<T> || requires(const T& t) {
    { t.description() } -> std::convertible_to<QString>;
};

template <Describable T> QString describe(const T& value) {
    if constexpr (std::same_as<T, QString>)
        return value;
    else if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_floating_point_v<T>)
        return platform::numberText(double(value));
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else
        return value.description();
}

} // namespace kx
