#pragma once

#include "Drawable.h"
#include "SVGDrawable.h"

#include <concepts>
#include <type_traits>
#include <vector>

namespace pictor {

// An ordered group of drawables, drawn one after the other.
class GroupDrawable final : public DrawableBase<GroupDrawable>, public SVGDrawable {
public:
    explicit GroupDrawable(std::vector<AnyDrawable> shapes) : shapes_(std::move(shapes)) {}
    // Calls `content` once; the group holds exactly its result. A group is not invocable, so this
    // never stands in for copying or moving one.
    template <std::invocable F>
    requires std::constructible_from<AnyDrawable, std::invoke_result_t<F>>
    explicit GroupDrawable(F&& content) // NOLINT(bugprone-forwarding-reference-overload)
        : shapes_{AnyDrawable(std::forward<F>(content)())} {}

    const std::vector<AnyDrawable>& shapes() const { return shapes_; }

    // addShape for each element, first to last; the elements' own draw is not called.
    void draw(DrawingContext& context) const override;

    // Nothing for no members; a single member's own element; otherwise a "g" of the members'
    // elements (members without one are passed over). Members are never asked for their debug
    // form.
    std::optional<XMLElement> svgElement() const override;

private:
    std::vector<AnyDrawable> shapes_;
};

// A list of drawables of one concrete type is itself a drawable: it reaches a context as one
// item, and no back-end has a form for it.
template <class T>
requires std::derived_from<T, Drawable>
class DrawableList final : public DrawableBase<DrawableList<T>> {
public:
    explicit DrawableList(std::vector<T> elements) : elements_(std::move(elements)) {}
    const std::vector<T>& elements() const { return elements_; }

private:
    std::vector<T> elements_;
};

} // namespace pictor
