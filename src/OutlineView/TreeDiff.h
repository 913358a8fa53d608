#pragma once

#include "Collection.h"
#include "DiffAction.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace outline {

namespace detail {

template <class E> struct Place {
    std::optional<E> parent;
    std::optional<int> index;
};

// The parent of the element with the ID and its position in the parent's child vector, or in the
// top level when it has no parent.
template <TreeElement E>
Place<E> placeOf(const std::vector<E>& tree, const ID<E>& id, Children<E> children) {
    Place<E> place{searchForParent(tree, id, children), std::nullopt};
    if (place.parent)
        if (const auto& sub = (*place.parent).*children)
            place.index = rootIndex(*sub, id);
    if (!place.index)
        place.index = rootIndex(tree, id);
    return place;
}

template <TreeElement E> std::vector<ID<E>> ids(const std::vector<E>& tree, Children<E> children) {
    std::vector<ID<E>> result;
    for (const E& element : flatChildren(tree, children))
        result.push_back(element.id);
    return result;
}

} // namespace detail

// Compares `old` with `current` per identity: an ID only in the new tree is inserted, one only in
// the old tree is removed, and one in both is moved unless it keeps its position and its parent
// (both none, or equal as whole values). Since a parent's value includes its subtree, any change
// below a parent reports all of its children as moved. The order of the actions is not part of the
// result's meaning: here it is the old tree's order followed by the new IDs in the new tree's
// order.
template <TreeElement E>
std::vector<DiffAction<int, E>> calculateDiff(const std::vector<E>& old,
                                              const std::vector<E>& current, Children<E> children) {
    std::vector<ID<E>> all;
    for (auto&& id : detail::ids(old, children))
        if (std::find(all.begin(), all.end(), id) == all.end())
            all.push_back(std::move(id));
    for (auto&& id : detail::ids(current, children))
        if (std::find(all.begin(), all.end(), id) == all.end())
            all.push_back(std::move(id));

    std::vector<DiffAction<int, E>> actions;
    for (const ID<E>& id : all) {
        const bool inOld = isChild(old, id, children);
        const bool inNew = isChild(current, id, children);
        const QByteArray text = idText(id).toUtf8();
        if (!inOld && !inNew)
            qFatal("%s does not appear in either data source", text.constData());
        if (!inOld || !inNew) {
            auto place = detail::placeOf(inNew ? current : old, id, children);
            if (!place.index)
                qFatal("Could not get index for %s", text.constData());
            actions.push_back(
                inNew ? DiffAction<int, E>::inserted(id, *place.index, std::move(place.parent))
                      : DiffAction<int, E>::removed(id, *place.index, std::move(place.parent)));
            continue;
        }
        auto was = detail::placeOf(old, id, children);
        auto is = detail::placeOf(current, id, children);
        if (!was.index || !is.index)
            qFatal("Could not get indices for %s", text.constData());
        const bool sameParent =
            (!was.parent && !is.parent) || (was.parent && is.parent && *was.parent == *is.parent);
        if (sameParent && *was.index == *is.index)
            continue;
        actions.push_back(DiffAction<int, E>::moved(id, *was.index, std::move(was.parent),
                                                    *is.index, std::move(is.parent)));
    }
    return actions;
}

// The actions in an order in which they can be applied one by one to the old tree's shape:
// removals from the deepest and last positions of the old tree first, so that each removal's
// position is still valid when it comes, then insertions in the new tree's order, parents before
// children and earlier siblings first, then the moves as given. When the two trees differ only by
// insertions and removals, applying the removals and insertions in this order turns the old
// tree's shape into the new one's.
template <TreeElement E>
std::vector<DiffAction<int, E>> applyingOrder(std::vector<DiffAction<int, E>> actions,
                                              const std::vector<E>& old,
                                              const std::vector<E>& current, Children<E> children) {
    const auto oldIds = detail::ids(old, children);
    const auto newIds = detail::ids(current, children);
    auto rank = [](const std::vector<ID<E>>& order, const ID<E>& id) {
        return static_cast<std::ptrdiff_t>(std::find(order.begin(), order.end(), id) -
                                           order.begin());
    };
    using Kind = typename DiffAction<int, E>::Kind;
    std::vector<std::pair<std::pair<int, std::ptrdiff_t>, std::size_t>> keys;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto& action = actions[i];
        switch (action.kind()) {
        case Kind::removed:
            keys.push_back({{0, -rank(oldIds, action.id())}, i});
            break;
        case Kind::inserted:
            keys.push_back({{1, rank(newIds, action.id())}, i});
            break;
        case Kind::moved:
            keys.push_back({{2, static_cast<std::ptrdiff_t>(i)}, i});
            break;
        }
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DiffAction<int, E>> ordered;
    ordered.reserve(actions.size());
    for (const auto& key : keys)
        ordered.push_back(std::move(actions[key.second]));
    return ordered;
}

} // namespace outline
