#pragma once

#include "Angle.h"
#include "Drawable.h"
#include "Polygon.h"
#include "SVGDrawable.h"
#include "Size.h"
#include "Vector.h"

#include <vector>

namespace pictor {

// A rectangle given by its centre (`origin`), its width and height along its own axes, and its
// turn about the centre.
class Rectangle final : public DrawableBase<Rectangle>, public Polygon, public SVGDrawable {
public:
    Vector origin;
    double width;
    double height;
    Angle rotation;

    Rectangle(const Vector& center, double width, double height, Angle rotation)
        : origin(center), width(width), height(height), rotation(rotation) {}
    static Rectangle centerX(double centerX, double y, double width, double height,
                             Angle rotation) {
        return {Vector(centerX, y, 1), width, height, rotation};
    }
    // The whole size, centred on its middle; the margin is not used.
    Rectangle(const Size& size, Angle rotation)
        : Rectangle(Vector(size.width * 0.5, size.height * 0.5, 1), size.width, size.height,
                    rotation) {}

    // The four corners: top-left, top-right, bottom-right, bottom-left on a y-down screen at
    // rotation 0; a positive rotation turns them counter-clockwise on such a screen.
    std::vector<Vector> makePolygon() const;
    std::vector<Vector> points() const override { return makePolygon(); }

    // "rect" from the centre, size and angle: "x", "y" (the corner before the turn), "width",
    // "height", "transform" rotate(degrees,cx,cy) when turned, a black "stroke", "fill" none.
    std::optional<XMLElement> svgElement() const override;
};

// The inner box of a size: centred on its middle, the width and height less the margin on
// both sides, rotation 0.
Rectangle boundingBox(const Size& size);

} // namespace pictor
