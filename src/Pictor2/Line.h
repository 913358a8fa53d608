#pragma once

#include "Angle.h"
#include "Drawable.h"
#include "SVGDrawable.h"
#include "Vector.h"

namespace pictor {

// A straight segment from `start` to `end`.
class Line final : public DrawableBase<Line>, public SVGDrawable {
public:
    Vector start;
    Vector end;

    Line(const Vector& start, const Vector& end) : start(start), end(end) {}
    Line(double x1, double y1, double x2, double y2) : start(x1, y1, 1), end(x2, y2, 1) {}

    // Over all three coordinates.
    double length() const { return start.dist(end); }
    // The middle in x and y, z = 1.
    Vector center() const { return {(start.x + end.x) * 0.5, (start.y + end.y) * 0.5, 1}; }
    double slope() const { return (end.y - start.y) / (end.x - start.x); }
    // From −90 to +90 degrees: a line and its reverse have the same angle.
    Angle angle() const;
    // (−u.y, u.x, 1) for the unit direction u.
    Vector normal() const;
    // The point at distance d from start towards end.
    Vector point(double d) const;
    // start + (end − start) × t; t is not clamped.
    Vector pointOnPerimeter(double t) const { return Vector::lerp(t, start, end); }
    Vector lerp(double t) const { return pointOnPerimeter(t); }
    // Exactly on the ray from start through end, as the arithmetic comes out; a line whose
    // ends are equal contains nothing.
    bool contains(const Vector& p) const;

    // "line" with "x1", "y1", "x2", "y2" and a black "stroke".
    std::optional<XMLElement> svgElement() const override;

private:
    Vector direction() const { return (end - start) / length(); }
};

} // namespace pictor
