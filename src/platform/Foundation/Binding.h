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
//
// A binding may also reach the owner's value where it lies (`current()`, `read()`): the owner
// gives a reference along with its getter, and derived bindings reach into it, so reading one
// field of one element of a large tree copies neither the tree nor the element.
template <class T> class Binding {
public:
    using Value = T;
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    // The owner's value where it lies, or null when it cannot be reached now (the getter then
    // answers).
    using Reference = std::function<const T*()>;

    Binding(Getter getter, Setter setter) : get_(std::move(getter)), set_(std::move(setter)) {}
    Binding(Getter getter, Setter setter, Reference reference)
        : get_(std::move(getter)), set_(std::move(setter)), reference_(std::move(reference)) {}

    // Always reads `value`; writes are dropped.
    static Binding constant(T value) {
        auto held = std::make_shared<const T>(std::move(value));
        return Binding([held] { return *held; }, [](const T&) {},
                       [held]() -> const T* { return held.get(); });
    }

    T get() const {
        if (const T* value = current())
            return *value;
        return get_();
    }
    void set(const T& value) const { set_(value); }

    // The owner's current value where it lies, valid until the owner's value next changes; null
    // when this binding cannot reach it (get() still reads it then).
    const T* current() const { return reference_ ? reference_() : nullptr; }

    // `reader` applied to the current value: in place where the binding reaches it, else to a copy.
    template <class F> auto read(F&& reader) const {
        if (const T* value = current())
            return std::invoke(std::forward<F>(reader), *value);
        const T value = get_();
        return std::invoke(std::forward<F>(reader), value);
    }

    // A binding to one field of the value (a writable key path).
    template <class M, detail::Class C = T> Binding<M> member(M C::*field) const {
        auto base = *this;
        return Binding<M>([base, field] { return base.get().*field; },
                          [base, field](const M& value) {
                              T whole = base.get();
                              whole.*field = value;
                              base.set(whole);
                          },
                          [base, field]() -> const M* {
                              const T* whole = base.current();
                              return whole ? &(whole->*field) : nullptr;
                          });
    }

    // The binding walked as a collection of bindings, one per position.
    template <detail::Vector C = T> std::vector<Binding<typename C::value_type>> elements() const {
        std::vector<Binding<typename C::value_type>> result;
        read([&](const C& now) {
            result.reserve(now.size());
            for (std::size_t i = 0; i < now.size(); ++i)
                result.push_back(elementAt(i, now[i]));
        });
        return result;
    }

    // A binding to an optional value, turned into a binding to the present value: none when the
    // value is absent now. The result reads the value it saw here while the owner's value is
    // absent, and drops writes then.
    template <detail::Optional C = T>
    std::optional<Binding<typename C::value_type>> unwrapped() const {
        using U = typename C::value_type;
        std::shared_ptr<const U> last = read([](const C& now) {
            return now ? std::make_shared<const U>(*now) : std::shared_ptr<const U>();
        });
        if (!last)
            return std::nullopt;
        auto base = *this;
        return Binding<U>(
            [base, last] {
                C value = base.get();
                return value ? *value : *last;
            },
            [base](const U& value) {
                if (base.read([](const C& now) { return now.has_value(); }))
                    base.set(C(value));
            },
            [base, last]() -> const U* {
                const C* value = base.current();
                if (!value)
                    return nullptr;
                return *value ? &**value : last.get();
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
        if (!read([&](const C& tree) { return findPath(tree, id, children, path); }))
            return std::nullopt;
        Binding<C> level = *this;
        for (std::size_t depth = 0;; ++depth) {
            std::optional<Binding<E>> element = level.read([&](const C& levelNow) {
                return path[depth] < levelNow.size()
                           ? std::optional(level.elementAt(path[depth], levelNow[path[depth]]))
                           : std::nullopt;
            });
            if (!element)
                return std::nullopt;
            if (depth + 1 == path.size())
                return element;
            auto present = element->member(children).unwrapped();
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
            if (element.read([&](const typename C::value_type& now) { return now.id == id; }))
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
            },
            [base, position, last]() -> const E* {
                const T* whole = base.current();
                if (!whole)
                    return nullptr;
                return position < whole->size() ? &(*whole)[position] : last.get();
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
    Reference reference_;
};

} // namespace platform
