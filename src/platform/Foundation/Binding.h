#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

template <class T> class Binding;

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class U> struct IsOptional<std::optional<U>> : std::true_type {};

template <class T>
concept Class = std::is_class_v<T>;
template <class T>
concept Vector = IsVector<T>::value;
template <class T>
concept Optional = IsOptional<T>::value;
template <class C, class E>
concept VectorOf = std::is_same_v<C, std::vector<E>>;
// Maps a binding to an element of the vector C to an optional binding to its child collection.
template <class C> using ElementBinding = Binding<typename C::value_type>;
template <class F, class C>
concept ChildrenAccessor = requires(const F& children, const ElementBinding<C>& element) {
    children(element);
};
} // namespace detail

// A getter and setter pair onto a value that someone else owns. Writing through a binding
// changes the owner's value; every read gives the owner's current value.
//
// Derived bindings (a field, an element at a position, the value inside an optional) read and
// write through the binding they come from, so an edit reaches the owner in one write.
template <class T> class Binding {
public:
    using Value = T;
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    Binding(Getter getter, Setter setter) : get_(std::move(getter)), set_(std::move(setter)) {}

    // Always reads `value`; writes are dropped.
    static Binding constant(T value) {
        auto held = std::make_shared<const T>(std::move(value));
        return Binding([held] { return *held; }, [](const T&) {});
    }

    T get() const { return get_(); }
    void set(const T& value) const { set_(value); }

    // A binding to one field of the value (a writable key path).
    template <class M, detail::Class C = T> Binding<M> member(M C::*field) const {
        auto base = *this;
        return Binding<M>([base, field] { return base.get().*field; },
                          [base, field](const M& value) {
                              T whole = base.get();
                              whole.*field = value;
                              base.set(whole);
                          });
    }

    // The binding walked as a collection of bindings, one per position.
    template <detail::Vector C = T> std::vector<Binding<typename C::value_type>> elements() const {
        std::vector<Binding<typename C::value_type>> result;
        const auto now = get();
        result.reserve(now.size());
        for (std::size_t i = 0; i < now.size(); ++i)
            result.push_back(elementAt(i, now[i]));
        return result;
    }

    // A binding to an optional value, turned into a binding to the present value: none when the
    // value is absent now. The result reads the value it saw here while the owner's value is
    // absent, and drops writes then.
    template <detail::Optional C = T>
    std::optional<Binding<typename C::value_type>> unwrapped() const {
        using U = typename C::value_type;
        C now = get();
        if (!now)
            return std::nullopt;
        auto base = *this;
        auto last = std::make_shared<const U>(std::move(*now));
        return Binding<U>(
            [base, last] {
                C value = base.get();
                return value ? *value : *last;
            },
            [base](const U& value) {
                if (base.get())
                    base.set(C(value));
            });
    }

    // Depth-first search of a tree held in a vector, each element reaching its optional child
    // collection through `children`: the binding to the first element whose `id` equals `id`,
    // parents before their children. The binding addresses the element by its position path
    // from this binding, and reads and writes it in place through this binding.
    template <class Id, class E, detail::VectorOf<E> C = T>
    std::optional<Binding<E>> searchForChild(const Id& id,
                                             std::optional<std::vector<E>> E::*children) const {
        std::vector<std::size_t> path;
        const C tree = get();
        if (!findPath(tree, id, children, path))
            return std::nullopt;
        Binding<C> level = *this;
        for (std::size_t depth = 0;; ++depth) {
            const C levelNow = level.get();
            Binding<E> element = level.elementAt(path[depth], levelNow[path[depth]]);
            if (depth + 1 == path.size())
                return element;
            auto present = element.member(children).unwrapped();
            if (!present)
                return std::nullopt;
            level = *present;
        }
    }

    // The same search with an accessor that maps a binding to an element to an optional binding
    // to its child collection.
    template <class Id, detail::Vector C = T, detail::ChildrenAccessor<C> F>
    std::optional<Binding<typename C::value_type>> searchForChild(const Id& id,
                                                                  const F& children) const {
        for (const auto& element : elements()) {
            if (element.get().id == id)
                return element;
            std::optional<Binding<C>> childCollection = children(element);
            if (!childCollection)
                continue;
            if (auto found = childCollection->searchForChild(id, children))
                return found;
        }
        return std::nullopt;
    }

private:
    template <class U> friend class Binding;

    // A binding to the element at `position` of a vector, whose value there is `current` now.
    // When the vector has become shorter than that, reads give the element as it was when this
    // binding was made and writes are dropped.
    template <class E> Binding<E> elementAt(std::size_t position, const E& current) const {
        auto base = *this;
        auto last = std::make_shared<const E>(current);
        return Binding<E>(
            [base, position, last] {
                T whole = base.get();
                return position < whole.size() ? whole[position] : *last;
            },
            [base, position](const E& value) {
                T whole = base.get();
                if (position >= whole.size())
                    return;
                whole[position] = value;
                base.set(whole);
            });
    }

    template <class Id, class E>
    static bool findPath(const std::vector<E>& level, const Id& id,
                         std::optional<std::vector<E>> E::*children,
                         std::vector<std::size_t>& path) {
        for (std::size_t i = 0; i < level.size(); ++i) {
            path.push_back(i);
            if (level[i].id == id)
                return true;
            const auto& sub = level[i].*children;
            if (sub && findPath(*sub, id, children, path))
                return true;
            path.pop_back();
        }
        return false;
    }

    Getter get_;
    Setter set_;
};

} // namespace platform
