#pragma once

#include <platform/Foundation/Describe.h>
#include <platform/Foundation/UUID.h>

#include <QString>
#include <QUuid>

#include <optional>
#include <string>
#include <type_traits>

namespace outline {

using platform::printLine;

// The text form of an identity: a UUID in its 36-character upper-case form, other values as
// they are described everywhere else.
template <class Id> QString idText(const Id& id) {
    if constexpr (std::is_same_v<Id, QUuid>)
        return platform::uuidString(id);
    else if constexpr (std::is_same_v<Id, std::string>)
        return QString::fromStdString(id);
    else
        return platform::describe(id);
}

// The text description of an element.
template <class E> QString elementText(const E& element) {
    return QString(element.description());
}

// An optional element written as an optional value: nil, or Optional(<description>).
template <class E> QString optionalText(const std::optional<E>& element) {
    return platform::optionalText(element ? std::optional(elementText(*element)) : std::nullopt);
}

} // namespace outline
