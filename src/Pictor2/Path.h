#pragma once

#include "Drawable.h"
#include "SVGDrawable.h"
#include "Stride.h"
#include "Vector.h"

#include <optional>
#include <utility>
#include <vector>

namespace pictor {

class Rectangle;

// An open polyline through its points; the last point is not joined back to the first.
class Path final : public DrawableBase<Path>, public SVGDrawable {
public:
    Path() = default;
    explicit Path(std::vector<Vector> points) : points(std::move(points)) {}
    Path(std::initializer_list<Vector> points) : points(points) {}

    // The path through transform(v) for each v of the stride from `from` towards `to`, `to`
    // excluded. A step of 0 gives an empty path.
    template <class Transform>
    static Path strideFromTo(double from, double to, double by, Transform&& transform) {
        return mapped(strideTo(from, to, by), transform);
    }
    // The same, with `through` itself when the stride lands on it exactly.
    template <class Transform>
    static Path strideFromThrough(double from, double through, double by, Transform&& transform) {
        return mapped(strideThrough(from, through, by), transform);
    }

    bool isEmpty() const { return points.empty(); }
    // The sum of the distances between consecutive points (z included).
    double length() const;
    // The point at the fraction t of the length, measured along the points; an empty path
    // gives (0, 0, 1).
    Vector pointOnPerimeter(double t) const;
    Vector lerp(double t) const { return pointOnPerimeter(t); }
    // The rectangle (rotation 0) enclosing the points in x and y; an empty path gives an empty
    // rectangle at (0, 0, 1).
    Rectangle boundingBox() const;

    // "polyline" with "points" ("x,y" joined by blanks), a black "stroke" and "fill" none.
    std::optional<XMLElement> svgElement() const override;

    // Exact comparison of every coordinate, z included.
    friend bool operator==(const Path& a, const Path& b) { return a.points == b.points; }

    std::vector<Vector> points;

private:
    template <class Transform>
    static Path mapped(const std::vector<double>& values, Transform& transform) {
        Path path;
        path.points.reserve(values.size());
        for (double value : values)
            path.points.push_back(transform(value));
        return path;
    }
};

} // namespace pictor
