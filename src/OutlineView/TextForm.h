#pragma once

#include <platform/Foundation/UUID.h>

#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>

namespace outline {

// Writes one line to standard output.
void printLine(const QString& line);

// The text form of an identity: a UUID in its 36-character upper-case form, numbers in decimal,
// text as it is, anything else through its own description().
template <class Id> QString idText(const Id& id) {
    if constexpr (std::is_same_v<Id, QUuid>)
        return platform::uuidString(id);
    else if constexpr (std::is_same_v<Id, QString>)
        return id;
    else if constexpr (std::is_same_v<Id, std::string>)
        return QString::fromStdString(id);
    else if constexpr (std::is_arithmetic_v<Id>)
        return QString::number(id);
    else
        return QString(id.description());
}

// The text description of an element.
template <class E> QString elementText(const E& element) {
    return QString(element.description());
}

// An optional element written as an optional value: nil, or Optional(<description>).
template <class E> QString optionalText(const std::optional<E>& element) {
    return element ? QStringLiteral("Optional(") + elementText(*element) + QLatin1Char(')')
                   : QStringLiteral("nil");
}

} // namespace outline
