/*
 * Builds the SVG elements of the built-in drawables. A free function tells whether a drawable has
 * an SVG form, and groups wrap their members' elements. Styled shapes take their inner shape's
 * element and set stroke and fill on it, while rectangles and lines make their own elements with a
 * black stroke. Groups and styled shapes call the free function with its default, so their members
 * always give their normal form, not the debug one.
 */
#include "SVGDrawable.h"

#include "GroupDrawable.h"
#include "Line.h"
#include "Rectangle.h"
#include "StyledShape.h"

#include <platform/Foundation/NumberText.h>

namespace pictor {

std::optional<XMLElement> svgElement(const Drawable& drawable, bool debug) {
    // Drawable and SVGDrawable are separate bases, so a cast across them is needed; a drawable
    // that is not also an SVGDrawable gives nothing.
    const auto* svg = dynamic_cast<const SVGDrawable*>(&drawable);
    if (!svg)
        return std::nullopt;
    return debug ? svg->debugSVG() : svg->svgElement();
}

std::optional<XMLElement> GroupDrawable::svgElement() const {
    if (shapes_.empty())
        return std::nullopt;
    // A single member's element is returned bare, with no "g" around it.
    if (shapes_.size() == 1)
        return pictor::svgElement(shapes_.front().get());
    XMLElement group(QStringLiteral("g"));
    // Members without an element are skipped; when none gives one, an empty "g" is still returned.
    for (const AnyDrawable& shape : shapes_)
        if (const std::optional<XMLElement> element = pictor::svgElement(shape.get()))
            group.addChild(*element);
    return group;
}

std::optional<XMLElement> StyledShape::svgElement() const {
    std::optional<XMLElement> element = pictor::svgElement(shape_.get());
    if (!element)
        return std::nullopt;
    const auto style = [this](XMLElement target) {
        pictor::strokeColor(target, strokeColor_);
        pictor::strokeWidth(target, strokeWidth_);
        pictor::fillColor(target, fillColor_);
    };
    // When the element has children, as a group's "g" does, each direct child is styled instead of
    // the element itself; deeper descendants are not reached.
    if (element->hasChildNodes()) {
        for (const XMLElement& child : element->childElements())
            style(child);
    } else {
        style(*element);
    }
    return element;
}

std::optional<XMLElement> Rectangle::svgElement() const {
    XMLElement element(QStringLiteral("rect"));
    // x and y are the top-left corner before the turn: origin (50, 40), width 20 and height 10
    // give x 40 and y 35, and a rotation of 30 adds rotate(30,50,40) about the centre.
    element.addAttribute(origin.x + -0.5 * width, QStringLiteral("x"));
    element.addAttribute(origin.y + -0.5 * height, QStringLiteral("y"));
    element.addAttribute(width, QStringLiteral("width"));
    element.addAttribute(height, QStringLiteral("height"));
    // Zero degrees, −0 included, writes no transform.
    if (!(rotation.degrees() == 0))
        element.addAttribute(QStringLiteral("rotate(") + platform::numberText(rotation.degrees()) +
                                 u',' + platform::numberText(origin.x) + u',' +
                                 platform::numberText(origin.y) + u')',
                             QStringLiteral("transform"));
    pictor::strokeColor(element, Color::black());
    element.addAttribute(QStringLiteral("none"), QStringLiteral("fill"));
    return element;
}

std::optional<XMLElement> Line::svgElement() const {
    XMLElement element(QStringLiteral("line"));
    element.addAttribute(start.x, QStringLiteral("x1"));
    element.addAttribute(start.y, QStringLiteral("y1"));
    element.addAttribute(end.x, QStringLiteral("x2"));
    element.addAttribute(end.y, QStringLiteral("y2"));
    // A line gets a black stroke but no fill attribute.
    pictor::strokeColor(element, Color::black());
    return element;
}

} // namespace pictor
