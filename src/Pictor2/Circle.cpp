/*
 * Gives a circle its bounding rectangle, points on its perimeter by angle or by parameter, and an
 * SVG "circle" element with a black stroke and no fill.
 */
#include "Circle.h"

#include "Angle.h"
#include "Rectangle.h"

#include <cmath>

namespace pictor {

Rectangle Circle::boundingBox() const {
    return {center, radius + radius, radius + radius, Angle::degrees(0)};
}

Vector Circle::pointOnPerimeter(double t) const {
    // The parameter is scaled by π, so one unit of t is half a turn: t = 0.5 gives about (cx, cy +
    // r).
    return point(Angle::radians(t * 3.141592653589793));
}

Vector Circle::point(Angle angle) const {
    const double a = angle.radians();
    return {center.x + radius * std::cos(a), center.y + radius * std::sin(a), 1};
}

} // namespace pictor

namespace pictor {

std::optional<XMLElement> Circle::svgElement() const {
    XMLElement element(QStringLiteral("circle"));
    element.addAttribute(center.x, QStringLiteral("cx"));
    element.addAttribute(center.y, QStringLiteral("cy"));
    element.addAttribute(radius, QStringLiteral("r"));
    pictor::strokeColor(element, Color::black());
    element.addAttribute(QStringLiteral("none"), QStringLiteral("fill"));
    return element;
}

} // namespace pictor
