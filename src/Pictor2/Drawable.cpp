/*
 * Defines the default drawing behaviour and the style modifiers shared by all drawables. A plain
 * drawable hands a type-erased copy of itself to the context, while a group hands over each member
 * instead. Every modifier copies an existing StyledShape, or wraps the drawable in a new one,
 * before setting a single field, so chained calls accumulate on one StyledShape.
 */
#include "Drawable.h"

#include "GroupDrawable.h"
#include "StyledShape.h"

namespace pictor {

VisibleArea DrawingContext::visibleArea() const {
    return {0, 0, 32768, 32768, 1};
}

void Drawable::draw(DrawingContext& context) const {
    context.addShape(AnyDrawable::of(*this));
}

namespace {

// The StyledShape a modifier starts from: a copy of this one, or a new one around the drawable.
StyledShape styled(const Drawable& drawable) {
    // Copying an existing StyledShape lets a chained call such as fillColor after strokeColor
    // combine both fields in one StyledShape rather than wrapping one StyledShape in another.
    if (const auto* shape = dynamic_cast<const StyledShape*>(&drawable))
        return *shape;
    return StyledShape(AnyDrawable::of(drawable));
}

} // namespace

StyledShape Drawable::strokeColor(std::optional<Color> color) const {
    StyledShape shape = styled(*this);
    shape.setStrokeColor(color);
    return shape;
}

StyledShape Drawable::fillColor(std::optional<Color> color) const {
    StyledShape shape = styled(*this);
    shape.setFillColor(color);
    return shape;
}

StyledShape Drawable::strokeWidth(std::optional<double> width) const {
    StyledShape shape = styled(*this);
    shape.setStrokeWidth(width);
    return shape;
}

StyledShape AnyDrawable::strokeColor(std::optional<Color> color) const {
    // Forwards to the held concrete drawable, so a held StyledShape is copied and updated rather
    // than wrapped.
    return value_->strokeColor(color);
}

StyledShape AnyDrawable::fillColor(std::optional<Color> color) const {
    return value_->fillColor(color);
}

StyledShape AnyDrawable::strokeWidth(std::optional<double> width) const {
    return value_->strokeWidth(width);
}

void GroupDrawable::draw(DrawingContext& context) const {
    for (const AnyDrawable& shape : shapes_)
        context.addShape(shape);
}

} // namespace pictor
