#pragma once

#include "Vector.h"

#include <span>
#include <vector>

namespace pictor {

class Rectangle;

// A shape given by its corner points, each once; the side from the last point back to the
// first is implied.
class Polygon {
public:
    virtual ~Polygon() = default;

    virtual std::vector<Vector> points() const = 0;
    // The bounding box of the points.
    virtual Rectangle boundingBox() const;
    // The non-zero winding test of the point against the points.
    virtual bool contains(const Vector& point) const;
    // The point at fraction t of the open chain of points (the closing side is not walked).
    Vector pointOnPerimeter(double t) const;

protected:
    Polygon() = default;
    Polygon(const Polygon&) = default;
    Polygon& operator=(const Polygon&) = default;
};

// Positive when p2 lies left of the directed line p0 → p1 in axes whose y grows upward,
// negative when right, 0 when on it; z is ignored.
double isLeft(const Vector& p0, const Vector& p1, const Vector& p2);

// The even-odd test: whether a ray from p towards +x crosses the polygon's edges an odd number
// of times. A polygon of fewer than 3 points contains nothing; an open one is closed first.
bool crossingNumber(const Vector& p, std::vector<Vector> polygon);

// The non-zero winding test; regions wound twice are inside.
bool windingNumber(const Vector& p, std::vector<Vector> polygon);

// Operations on a list of points.
// The sum of the distances between consecutive points (z included); 0 for fewer than two.
double length(std::span<const Vector> points);
// The point at the fraction `percent` of the list's length, measured along it; before the
// first point for a negative fraction, the last point past 1. An empty list gives the point
// (0, 0, 1).
Vector lerp(std::span<const Vector> points, double percent);
// The rectangle (rotation 0) enclosing the points in x and y. An empty list gives an empty
// rectangle at the point (0, 0, 1).
Rectangle boundingBox(std::span<const Vector> points);

} // namespace pictor
