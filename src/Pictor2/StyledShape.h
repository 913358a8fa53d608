#pragma once

#include "Drawable.h"

namespace pictor {

// A drawable with an optional stroke colour, fill colour and stroke width. Made by the style
// modifiers of Drawable, which never nest one StyledShape in another.
class StyledShape final : public DrawableBase<StyledShape> {
public:
    explicit StyledShape(AnyDrawable shape) : shape_(std::move(shape)) {}

    std::optional<Color> strokeColor() const { return strokeColor_; }
    std::optional<Color> fillColor() const { return fillColor_; }
    std::optional<double> strokeWidth() const { return strokeWidth_; }
    const AnyDrawable& shape() const { return shape_; }

    void setStrokeColor(std::optional<Color> color) { strokeColor_ = color; }
    void setFillColor(std::optional<Color> color) { fillColor_ = color; }
    void setStrokeWidth(std::optional<double> width) { strokeWidth_ = width; }
    void setShape(AnyDrawable shape) { shape_ = std::move(shape); }

    // The modifiers, beside the getters of the same name.
    using Drawable::fillColor;
    using Drawable::strokeColor;
    using Drawable::strokeWidth;

private:
    std::optional<Color> strokeColor_;
    std::optional<Color> fillColor_;
    std::optional<double> strokeWidth_;
    AnyDrawable shape_;
};

} // namespace pictor
