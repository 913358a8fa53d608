#pragma once

// A general tree node carrying one value. Nodes are shared (std::shared_ptr); a node owns its
// children and also holds its parent, so a node added with addChildren and its parent keep each
// other alive until the link is broken by removeChildren or by assigning parent or children.

#include <platform/Foundation/Coding.h>
#include <platform/Foundation/Describe.h>

#include <QString>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace kx {

// Values ordered by their own <.
template <class T>
concept LessThanComparable = requires(const T& x) {
    x < x;
};

template <class T>
requires std::equality_comparable<T>
class TreeItem : public std::enable_shared_from_this<TreeItem<T>> {
public:
    using Ptr = std::shared_ptr<TreeItem>;

    // A node carrying `value`, with no parent and no children.
    static Ptr make(T value) { return Ptr(new TreeItem(std::move(value))); }

    TreeItem(const TreeItem&) = delete;
    TreeItem& operator=(const TreeItem&) = delete;

    // Releases the value and the children, then the chain of ancestors that only this node
    // held, one after another, so long parent chains never nest their destruction.
    ~TreeItem() {
        children.clear();
        Ptr ancestor = std::move(parent);
        while (ancestor && ancestor.use_count() == 1) {
            Ptr next = std::move(ancestor->parent);
            ancestor.reset();
            ancestor = std::move(next);
        }
    }

    T object;
    Ptr parent;
    std::vector<Ptr> children;

    // The number of ancestors.
    std::int64_t depth() const {
        std::int64_t count = 0;
        for (const TreeItem* node = parent.get(); node; node = node->parent.get())
            ++count;
        return count;
    }

    bool isLeaf() const { return children.empty(); }

    // All descendants in pre-order, without this node.
    std::vector<Ptr> flatChildren() const {
        std::vector<Ptr> result;
        std::vector<const Ptr*> stack;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&*it);
        while (!stack.empty()) {
            const Ptr& node = *stack.back();
            stack.pop_back();
            result.push_back(node);
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                stack.push_back(&*it);
        }
        return result;
    }

    // The first descendant (pre-order) carrying a value equal to `value`; never this node.
    Ptr search(const T& value) const {
        for (const Ptr& node : flatChildren())
            if (node->object == value)
                return node;
        return nullptr;
    }
    Ptr child(const T& value) const { return search(value); }

    // Adds the nodes in order: appended, or inserted from position min(index, count) on (a
    // negative index counts as 0). Each node's parent becomes this node, except for a node
    // carrying a value equal to this node's, whose parent stays as it was; an old parent keeps
    // listing the node.
    void addChildren(std::vector<Ptr> nodes, std::optional<std::int64_t> index = std::nullopt) {
        std::optional<std::size_t> position;
        if (index)
            position = std::size_t(std::max<std::int64_t>(*index, 0));
        for (const Ptr& node : nodes) {
            if (!node)
                continue;
            if (!(*node == *this))
                node->parent = self();
            if (!position) {
                children.push_back(node);
            } else {
                const std::size_t at = std::min(*position, children.size());
                children.insert(children.begin() + std::ptrdiff_t(at), node);
                position = at + 1;
            }
        }
    }
    // Adds a new node for each value, in order.
    void addChildren(const std::vector<T>& values,
                     std::optional<std::int64_t> index = std::nullopt) {
        std::vector<Ptr> nodes;
        nodes.reserve(values.size());
        for (const T& value : values)
            nodes.push_back(make(value));
        addChildren(std::move(nodes), index);
    }

    // For each node, removes the first child equal to it and clears the node's parent; a node
    // without an equal child changes nothing.
    void removeChildren(std::vector<Ptr> nodes) { // a copy: `nodes` may be `children` itself
        for (const Ptr& node : nodes) {
            if (!node)
                continue;
            const auto found = std::find_if(children.begin(), children.end(),
                                            [&](const Ptr& c) { return *c == *node; });
            if (found == children.end())
                continue;
            node->parent.reset();
            children.erase(found);
        }
    }

    // Nodes are equal when their values are; parents and children are not compared.
    friend bool operator==(const TreeItem& a, const TreeItem& b) { return a.object == b.object; }
    friend bool operator<(const TreeItem& a, const TreeItem& b) requires LessThanComparable<T> {
        return a.object < b.object;
    }
    friend bool operator>(const TreeItem& a, const TreeItem& b) requires LessThanComparable<T> {
        return b < a;
    }
    friend bool operator<=(const TreeItem& a, const TreeItem& b) requires LessThanComparable<T> {
        return !(b < a);
    }
    friend bool operator>=(const TreeItem& a, const TreeItem& b) requires LessThanComparable<T> {
        return !(a < b);
    }

    // "<TreeItem value depth>"
    QString description() const requires platform::Describable<T> {
        return QStringLiteral("<TreeItem %1 %2>").arg(platform::describe(object)).arg(depth());
    }

    // Keyed: "object", then "children" (always written, empty for a leaf). The parent link is
    // not written; decoded nodes have no parent.
    void encode(platform::Encoder& encoder) const {
        auto container = encoder.container();
        container.encode(QStringLiteral("object"), object);
        container.encode(QStringLiteral("children"), children);
    }
    static Ptr decode(const platform::Decoder& decoder) {
        const auto container = decoder.container();
        T value = container.template decode<T>(QStringLiteral("object"));
        Ptr node = make(std::move(value));
        node->children = container.template decode<std::vector<Ptr>>(QStringLiteral("children"));
        return node;
    }
    static QString codingTypeName() { return QStringLiteral("TreeItem"); }

private:
    explicit TreeItem(T value) : object(std::move(value)) {}

    Ptr self() { return this->shared_from_this(); }
};

} // namespace kx

namespace platform {

// Nodes are coded through their shared handles, so lists of children code like any list.
template <class T> struct Coding<std::shared_ptr<kx::TreeItem<T>>> {
    static void encode(const std::shared_ptr<kx::TreeItem<T>>& node, Encoder& encoder) {
        if (node)
            node->encode(encoder);
        else
            encoder.singleValueContainer().encodeNil();
    }
    static std::shared_ptr<kx::TreeItem<T>> decode(const Decoder& decoder) {
        return kx::TreeItem<T>::decode(decoder);
    }
    static QString typeName() { return kx::TreeItem<T>::codingTypeName(); }
};

} // namespace platform
