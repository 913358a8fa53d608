#pragma once

#include "Color.h"

#include <concepts>
#include <memory>
#include <optional>
#include <typeinfo>

namespace pictor {

class AnyDrawable;
class DrawingContext;
class StyledShape;

// Anything that can hand itself to a drawing context. Back-ends find out at run time whether a
// drawable also has their form (dynamic_cast or their own table); one that has none is skipped.
class Drawable {
public:
    virtual ~Drawable() = default;

    // By default hands a copy of the drawable itself to the context's addShape.
    virtual void draw(DrawingContext& context) const;

    // A shared copy of the concrete value behind this interface.
    virtual std::shared_ptr<const Drawable> copy() const = 0;

    // Style modifiers: on a StyledShape a copy with that field replaced (an absent value clears
    // it); on any other drawable a new StyledShape around a copy of it with only that field set.
    StyledShape strokeColor(std::optional<Color> color) const;
    StyledShape fillColor(std::optional<Color> color) const;
    StyledShape strokeWidth(std::optional<double> width) const;

protected:
    Drawable() = default;
    Drawable(const Drawable&) = default;
    Drawable& operator=(const Drawable&) = default;
};

// Gives a concrete drawable its copy().
template <class Self> class DrawableBase : public Drawable {
public:
    std::shared_ptr<const Drawable> copy() const override {
        return std::make_shared<const Self>(static_cast<const Self&>(*this));
    }

protected:
    DrawableBase() = default;
    DrawableBase(const DrawableBase&) = default;
    DrawableBase& operator=(const DrawableBase&) = default;
};

// A drawable type that can be held by value.
template <class T>
concept ConcreteDrawable = std::derived_from<T, Drawable> && !std::is_abstract_v<T>;

// A type-erased drawable: holds its own (immutable, shared) copy of a concrete drawable and
// answers the drawable operations of that concrete type.
class AnyDrawable {
public:
    template <ConcreteDrawable T>
    AnyDrawable(T value) : value_(std::make_shared<const T>(std::move(value))) {}

    // A copy of whatever concrete drawable `drawable` is.
    static AnyDrawable of(const Drawable& drawable) { return AnyDrawable(drawable.copy()); }

    const Drawable& get() const { return *value_; }
    const Drawable* operator->() const { return value_.get(); }
    const std::type_info& type() const {
        const Drawable& value = *value_;
        return typeid(value);
    }
    // The concrete value when it is a T (or derives from it), else null.
    template <class T> const T* as() const { return dynamic_cast<const T*>(value_.get()); }

    void draw(DrawingContext& context) const { value_->draw(context); }
    StyledShape strokeColor(std::optional<Color> color) const;
    StyledShape fillColor(std::optional<Color> color) const;
    StyledShape strokeWidth(std::optional<double> width) const;

private:
    explicit AnyDrawable(std::shared_ptr<const Drawable> value) : value_(std::move(value)) {}
    std::shared_ptr<const Drawable> value_;
};

// The part of its user space a drawing context shows, and the user units between two lines one
// device pixel apart.
struct VisibleArea {
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double pixel = 1;
};

// The receiver of drawables (the SVG writer is one).
class DrawingContext {
public:
    virtual ~DrawingContext() = default;
    virtual void addShape(const AnyDrawable& shape) = 0;
    // What the context shows. A drawable that could hand on more shapes than a device has
    // pixels (a grid's lines) hands on only those within this area, no two closer than a pixel.
    // By default the largest picture the renderer makes: 32768 units square from the origin,
    // a unit a pixel.
    virtual VisibleArea visibleArea() const;
};

} // namespace pictor
