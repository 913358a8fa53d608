#pragma once

#include "Drawable.h"
#include "SVGDrawable.h"

namespace pictor {

// A drawable with an optional stroke colour, fill colour and stroke width. Made by the style
// modifiers of Drawable, which never nest one StyledShape in another.
class StyledShape final : public DrawableBase<StyledShape>, public SVGDrawable {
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

    // The shape's element with "stroke", "stroke-width" (unless absent or 1.0) and "fill"
    // set from the style: on each child element when it has child nodes, else on itself.
    // Nothing when the shape has no SVG form.
    std::optional<XMLElement> svgElement() const override;

private:
    std::optional<Color> strokeColor_;
    std::optional<Color> fillColor_;
    std::optional<double> strokeWidth_;
    AnyDrawable shape_;
};

} // namespace pictor
