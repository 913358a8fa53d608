#pragma once

#include "Drawable.h"
#include "EmptyDrawable.h"
#include "GroupDrawable.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

namespace pictor {

// A component of a composing block: a concrete drawable or a type-erased one.
template <class T>
concept DrawableComponent = std::derived_from<T, Drawable> || std::same_as<T, AnyDrawable>;

namespace detail {
template <class C, class... Cs>
inline constexpr bool allOfOneConcreteType = std::derived_from<C, Drawable> &&
                                             (std::same_as<C, Cs> && ...);
} // namespace detail

// Two or more components, all of one and the same concrete drawable type.
template <class... Cs>
concept SameConcreteDrawables = (sizeof...(Cs) >= 2) && detail::allOfOneConcreteType<Cs...>;

// Two or more components that are not all of one concrete drawable type.
template <class... Cs>
concept MixedDrawables = (sizeof...(Cs) >= 2) && !SameConcreteDrawables<Cs...>;

// The composition functions that turn a block of drawables into one drawable.
struct SketchBuilder {
    // An empty block.
    static EmptyDrawable buildBlock() { return {}; }

    // One component stays itself, of its own type.
    template <DrawableComponent C> static C buildBlock(C component) { return component; }

    // A function that gives a drawable: its result, called once.
    template <std::invocable F>
    requires std::constructible_from<AnyDrawable, std::invoke_result_t<F>>
    static auto buildBlock(F&& content) { return std::forward<F>(content)(); }

    // Several components of one and the same concrete type: the list of them.
    template <class C, class... Cs>
    requires SameConcreteDrawables<C, Cs...>
    static DrawableList<C> buildBlock(C first, Cs... rest) {
        return DrawableList<C>(std::vector<C>{std::move(first), std::move(rest)...});
    }

    // Several components otherwise (type-erased, or of different types): a group of them.
    template <DrawableComponent... Cs>
    requires MixedDrawables<Cs...>
    static GroupDrawable buildBlock(Cs... components) {
        return GroupDrawable(std::vector<AnyDrawable>{AnyDrawable(std::move(components))...});
    }

    // The results of a loop.
    static GroupDrawable buildArray(std::vector<AnyDrawable> components) {
        return GroupDrawable(std::move(components));
    }
    template <std::derived_from<Drawable> C>
    static GroupDrawable buildArray(const std::vector<C>& components) {
        return GroupDrawable(std::vector<AnyDrawable>(components.begin(), components.end()));
    }
    // An absent list gives a group without elements.
    static GroupDrawable buildArray(std::optional<std::vector<AnyDrawable>> components) {
        return GroupDrawable(components ? std::move(*components) : std::vector<AnyDrawable>{});
    }

    // An `if` without `else`: the component when present, else an EmptyDrawable.
    template <DrawableComponent C> static AnyDrawable buildOptional(std::optional<C> component) {
        if (component)
            return AnyDrawable(std::move(*component));
        return EmptyDrawable();
    }
};

} // namespace pictor
