/*
 * Path's measurements hand its point list to free functions, and svgElement writes the points out
 * as one "polyline" attribute.
 */
#include "Path.h"

#include "Polygon.h"
#include "Rectangle.h"

#include <QStringList>

namespace pictor {

double Path::length() const {
    return pictor::length(points);
}

Vector Path::pointOnPerimeter(double t) const {
    return pictor::lerp(points, t);
}

Rectangle Path::boundingBox() const {
    return pictor::boundingBox(points);
}

std::optional<XMLElement> Path::svgElement() const {
    QStringList texts;
    for (const Vector& point : points)
        texts << pointText(point);
    XMLElement element(QStringLiteral("polyline"));
    // An empty path gives an empty "points" value, since joining an empty list yields an empty
    // string.
    element.addAttribute(texts.join(u' '), QStringLiteral("points"));
    pictor::strokeColor(element, Color::black());
    element.addAttribute(QStringLiteral("none"), QStringLiteral("fill"));
    return element;
}

} // namespace pictor
