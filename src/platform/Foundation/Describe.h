#pragma once

#include "NumberText.h"

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace platform {

// The text of a value in descriptions: text as it is, booleans as true/false, integers in
// decimal, reals as the shortest text that reads back ("1.0"), anything else through its own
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
        return numberText(double(value));
    else if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else
        return QString(value.description());
}

// An optional value as the debugging text of an optional: "nil", or "Optional(<text>)".
inline QString optionalText(const std::optional<QString>& text) {
    return text ? QStringLiteral("Optional(") + *text + QLatin1Char(')') : QStringLiteral("nil");
}

// Writes one line to standard output (debugging lines of the program), flushed at once.
void printLine(const QString& line);

} // namespace platform
