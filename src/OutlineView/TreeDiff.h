#pragma once

#include "DiffAction.h"
#include "TreeOperations.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace outline {

namespace detail {

// Hashes an identity with the standard library's hash where it has one, else with Qt's.
template <class Id> struct IdHash {
    std::size_t operator()(const Id& id) const {
        if constexpr (std::is_default_constructible_v<std::hash<Id>>)
            return std::hash<Id>{}(id);
        else
            return static_cast<std::size_t>(qHash(id));
    }
};

// Where the elements of one tree lie, found in one walk.
template <TreeElement E> struct TreeIndex {
    using Id = ID<E>;
    // Each ID at its first parent and its first position there, the parent being the one that
    // searchForParent finds (parents in depth-first order, each asked before its descendants).
    std::unordered_map<Id, std::pair<const E*, int>, IdHash<Id>> parents;
    // Each top-level ID at its first position.
    std::unordered_map<Id, int, IdHash<Id>> topLevel;
    // Every element's ID, depth first, each before its descendants (repeats kept).
    std::vector<Id> order;

    TreeIndex(const std::vector<E>& tree, Children<E> children) {
        for (std::size_t i = 0; i < tree.size(); ++i)
            topLevel.try_emplace(tree[i].id, static_cast<int>(i));
        walk(tree, children);
    }

    bool holds(const Id& id) const { return topLevel.contains(id) || parents.contains(id); }

    // The parent of the element with the ID (null: the top level) and its position there.
    std::pair<const E*, int> placeOf(const Id& id) const {
        if (const auto found = parents.find(id); found != parents.end())
            return found->second;
        return {nullptr, topLevel.at(id)};
    }

private:
    void walk(const std::vector<E>& level, Children<E> children) {
        for (const E& element : level) {
            order.push_back(element.id);
            const auto& sub = element.*children;
            if (!sub)
                continue;
            for (std::size_t i = 0; i < sub->size(); ++i)
                parents.try_emplace((*sub)[i].id, &element, static_cast<int>(i));
            walk(*sub, children);
        }
    }
};

// Each ID's first position in `order`.
template <class Id>
std::unordered_map<Id, std::ptrdiff_t, IdHash<Id>> firstPositions(const std::vector<Id>& order) {
    std::unordered_map<Id, std::ptrdiff_t, IdHash<Id>> positions;
    positions.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        positions.try_emplace(order[i], static_cast<std::ptrdiff_t>(i));
    return positions;
}

template <TreeElement E> std::vector<ID<E>> ids(const std::vector<E>& tree, Children<E> children) {
    return TreeIndex<E>(tree, children).order;
}

} // namespace detail

// Compares `old` with `current` per identity: an ID only in the new tree is inserted, one only in
// the old tree is removed, and one in both is moved unless it keeps its position and its parent
// (both none, or equal as whole values). Since a parent's value includes its subtree, any change
// below a parent reports all of its children as moved. The order of the actions is not part of the
// result's meaning: here it is the old tree's order followed by the new IDs in the new tree's
// order.
//
// The trees are each walked once and every parent is copied and compared once, however many
// of its children the actions name.
template <TreeElement E>
std::vector<DiffAction<int, E>> calculateDiff(const std::vector<E>& old,
                                              const std::vector<E>& current, Children<E> children) {
    using Id = ID<E>;
    using Action = DiffAction<int, E>;
    using Parent = typename Action::SharedParent;
    const detail::TreeIndex<E> was(old, children);
    const detail::TreeIndex<E> is(current, children);

    std::vector<Id> all;
    all.reserve(was.order.size() + is.order.size());
    std::unordered_set<Id, detail::IdHash<Id>> listed;
    for (const auto* order : {&was.order, &is.order})
        for (const Id& id : *order)
            if (listed.insert(id).second)
                all.push_back(id);

    Parent noParent = std::make_shared<const std::optional<E>>();
    std::unordered_map<const E*, Parent> copies;
    const auto parentCopy = [&](const E* parent) {
        if (!parent)
            return noParent;
        auto& copy = copies[parent];
        if (!copy)
            copy = std::make_shared<const std::optional<E>>(*parent);
        return copy;
    };
    std::map<std::pair<const E*, const E*>, bool> equalParents;
    const auto sameParent = [&](const E* a, const E* b) {
        if (!a || !b)
            return !a && !b;
        const auto [entry, added] = equalParents.try_emplace({a, b}, false);
        if (added)
            entry->second = *a == *b;
        return entry->second;
    };

    std::vector<Action> actions;
    for (const Id& id : all) {
        const bool inOld = was.holds(id);
        const bool inNew = is.holds(id);
        if (!inOld || !inNew) {
            const auto [parent, index] = inNew ? is.placeOf(id) : was.placeOf(id);
            actions.push_back(inNew ? Action::inserted(id, index, parentCopy(parent))
                                    : Action::removed(id, index, parentCopy(parent)));
            continue;
        }
        const auto [oldParent, oldIndex] = was.placeOf(id);
        const auto [newParent, newIndex] = is.placeOf(id);
        if (oldIndex == newIndex && sameParent(oldParent, newParent))
            continue;
        actions.push_back(
            Action::moved(id, oldIndex, parentCopy(oldParent), newIndex, parentCopy(newParent)));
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
    const auto oldRanks = detail::firstPositions(detail::ids(old, children));
    const auto newRanks = detail::firstPositions(detail::ids(current, children));
    auto rank = [](const auto& ranks, const ID<E>& id) {
        const auto found = ranks.find(id);
        return found != ranks.end() ? found->second : static_cast<std::ptrdiff_t>(ranks.size());
    };
    using Kind = typename DiffAction<int, E>::Kind;
    std::vector<std::pair<std::pair<int, std::ptrdiff_t>, std::size_t>> keys;
    keys.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const auto& action = actions[i];
        switch (action.kind()) {
        case Kind::removed:
            keys.push_back({{0, -rank(oldRanks, action.id())}, i});
            break;
        case Kind::inserted:
            keys.push_back({{1, rank(newRanks, action.id())}, i});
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
