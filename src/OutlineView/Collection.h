#pragma once

#include "TextForm.h"

#include <QString>

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Operations on a tree held in a vector: every element has an `id` and may hold a child vector of
// its own kind, reached through a member pointer to an optional vector (absent: a leaf that cannot
// take children; present, even empty: it can).
//
// Walking order is always position 0 upwards, each element before its children. Searches match
// by `id`; removeChild matches the whole value. The changing operations change the vector they are
// given in place; they take their element arguments as copies, so an argument may refer into the
// tree being changed.
namespace outline {

template <class E> using ID = std::remove_cvref_t<decltype(std::declval<const E&>().id)>;

template <class E>
concept TreeElement = std::equality_comparable<E> && std::equality_comparable<ID<E>>;

template <class E> using Children = std::optional<std::vector<E>> E::*;

// First element with the ID, depth first, where it lies in the tree; null without one.
template <TreeElement E>
const E* findChild(const std::vector<E>& data, const ID<E>& id, Children<E> children) {
    for (const E& element : data) {
        if (element.id == id)
            return &element;
        if (const auto& sub = element.*children)
            if (const E* found = findChild(*sub, id, children))
                return found;
    }
    return nullptr;
}

// First element with the ID, depth first.
template <TreeElement E>
std::optional<E> searchForChild(const std::vector<E>& data, const ID<E>& id, Children<E> children) {
    if (const E* found = findChild(data, id, children))
        return *found;
    return std::nullopt;
}

template <TreeElement E>
std::optional<E> child(const std::vector<E>& data, const ID<E>& id, Children<E> children) {
    return searchForChild(data, id, children);
}

// Whether any element at any depth, the top level included, has the ID.
template <TreeElement E>
bool isChild(const std::vector<E>& data, const ID<E>& id, Children<E> children) {
    return findChild(data, id, children) != nullptr;
}

// The element whose child vector directly holds the element with the ID; none for a top-level
// element and for an ID that is not in the tree.
template <TreeElement E>
std::optional<E> searchForParent(const std::vector<E>& data, const ID<E>& id,
                                 Children<E> children) {
    for (const E& element : data) {
        const auto& sub = element.*children;
        if (!sub)
            continue;
        for (const E& direct : *sub)
            if (direct.id == id)
                return element;
        if (auto found = searchForParent(*sub, id, children))
            return found;
    }
    return std::nullopt;
}

template <TreeElement E>
std::optional<E> searchForParent(const std::vector<E>& data, const E& element,
                                 Children<E> children) {
    return searchForParent(data, element.id, children);
}

// Every element, depth first, each before its descendants.
template <TreeElement E>
std::vector<E> flatChildren(const std::vector<E>& data, Children<E> children) {
    std::vector<E> result;
    std::function<void(const std::vector<E>&)> walk = [&](const std::vector<E>& level) {
        for (const E& element : level) {
            result.push_back(element);
            if (const auto& sub = element.*children)
                walk(*sub);
        }
    };
    walk(data);
    return result;
}

// Position of the first top-level element with the ID; deeper elements are not looked at.
template <TreeElement E> std::optional<int> rootIndex(const std::vector<E>& data, const ID<E>& id) {
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i].id == id)
            return static_cast<int>(i);
    return std::nullopt;
}

// First top-level element with the ID; deeper elements are not looked at.
template <TreeElement E> std::optional<E> rootElement(const std::vector<E>& data, const ID<E>& id) {
    if (auto position = rootIndex(data, id))
        return data[static_cast<std::size_t>(*position)];
    return std::nullopt;
}

// Inserts at the position when it is below the end, else appends. A negative position inserts in
// front.
template <TreeElement E>
void addChild(std::vector<E>& data, E element, std::optional<int> at = std::nullopt) {
    const auto count = static_cast<long long>(data.size());
    if (at && *at < count) {
        const auto position = *at < 0 ? 0 : *at;
        data.insert(data.begin() + position, std::move(element));
    } else {
        data.push_back(std::move(element));
    }
}

// Replaces the first element with `element`'s ID by `newElement`, subtree and all; each level is
// searched before the levels below it. True when the two values are equal (nothing is searched
// then) or an element was replaced.
template <TreeElement E>
bool replaceChild(std::vector<E>& data, const E element, const E newElement, Children<E> children) {
    if (element == newElement)
        return true;
    std::function<bool(std::vector<E>&)> replaceIn = [&](std::vector<E>& level) {
        for (E& candidate : level) {
            if (candidate.id == element.id) {
                candidate = newElement;
                return true;
            }
        }
        for (E& candidate : level) {
            auto& sub = candidate.*children;
            if (sub && replaceIn(*sub))
                return true;
        }
        return false;
    };
    return replaceIn(data);
}

// Adds `child` under the tree's element with `parent`'s ID (only the ID of `parent` is used). A
// parent without a child vector gets one holding just the child, whatever the position. Nothing
// changes when no element has that ID.
template <TreeElement E>
void addChild(std::vector<E>& data, const E child, const E parent, std::optional<int> at,
              Children<E> children) {
    auto found = searchForChild(data, parent.id, children);
    if (!found)
        return;
    E changed = *found;
    auto& sub = changed.*children;
    if (!sub)
        sub = std::vector<E>{child};
    else
        addChild(*sub, child, at);
    replaceChild(data, *found, changed, children);
}

namespace detail {

// removeChild, telling whether anything was removed.
template <TreeElement E>
bool removeChild(std::vector<E>& data, const E& element, Children<E> children) {
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (*it == element) {
            data.erase(it);
            return true;
        }
    }
    bool removed = false;
    for (E& candidate : data) {
        auto& sub = candidate.*children;
        if (!sub)
            continue;
        if (removeChild(*sub, element, children))
            removed = true;
        if (sub->empty())
            sub.reset();
    }
    return removed;
}

} // namespace detail

// Removes the first element equal to `element` as a whole value, with its subtree. Where the walk
// goes below a level, every child vector it leaves empty is made absent, so a parent that loses
// its last child becomes a leaf, as does every other visited element whose child vector was empty.
template <TreeElement E>
void removeChild(std::vector<E>& data, const E element, Children<E> children) {
    detail::removeChild(data, element, children);
}

// removeChild of `child`, then addChild of it under `newParent`; the position counts places after
// the removal. Nothing changes unless `child` is in the tree as it stands and `newParent` is
// still in it once the child is out (so not the child itself, nor inside its subtree).
template <TreeElement E>
void moveChild(std::vector<E>& data, const E child, const E newParent, std::optional<int> at,
               Children<E> children) {
    std::vector<E> changed = data;
    if (!detail::removeChild(changed, child, children))
        return;
    if (!isChild(changed, newParent.id, children))
        return;
    addChild(changed, child, newParent, at, children);
    data = std::move(changed);
}

// removeChild of `child`, then addChild of it at the top level. Nothing changes unless `child` is
// in the tree as it stands.
template <TreeElement E>
void moveChildToRoot(std::vector<E>& data, const E child, std::optional<int> at,
                     Children<E> children) {
    std::vector<E> changed = data;
    if (!detail::removeChild(changed, child, children))
        return;
    addChild(changed, child, at);
    data = std::move(changed);
}

// Writes the tree to standard output, one element a line: `level` spaces, one more space and the
// element's description; children one level deeper. `children` may be any read accessor.
template <class E, class Accessor>
requires std::is_invocable_v<Accessor, const E&>
void printTree(const std::vector<E>& data, const Accessor& children, int level = 0) {
    for (const E& element : data) {
        printLine(QString(level + 1, QLatin1Char(' ')) + elementText(element));
        const auto& sub = std::invoke(children, element);
        if (sub)
            printTree(*sub, children, level + 1);
    }
}

} // namespace outline
