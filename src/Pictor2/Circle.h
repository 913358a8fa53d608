#pragma once

#include "Drawable.h"
#include "SVGDrawable.h"
#include "Vector.h"

#include <optional>

namespace pictor {

class Angle;
class Rectangle;

// A circle by its radius and centre. Its perimeter parameter covers half the circle from
// 0 to 1 (the angle is t × π): the lower half on a y-down canvas; 1 to 2 is the other half.
class Circle final : public DrawableBase<Circle>, public SVGDrawable {
public:
    Circle(const Vector& center, double radius) : radius(radius), center(center) {}
    // The circle about the point (x, y, 1).
    Circle(double x, double y, double radius) : radius(radius), center(x, y, 1) {}

    double diameter() const { return radius + radius; }
    // Centred on the centre (z as stored), 2r wide and high, rotation 0.
    Rectangle boundingBox() const;

    // (cx + r·cos(t·π), cy + r·sin(t·π), 1), whatever the centre's z.
    Vector pointOnPerimeter(double t) const;
    // (cx + r·cos a, cy + r·sin a, 1) for the angle's radians a.
    Vector point(Angle angle) const;

    // "circle" with "cx", "cy", "r", a black "stroke" and "fill" none.
    std::optional<XMLElement> svgElement() const override;

    double radius;
    Vector center;
};

} // namespace pictor
