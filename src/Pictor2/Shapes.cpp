/*
 * Holds the geometry of polygons, rectangles and lines. Polygon's bounding box, containment test
 * and perimeter point all read the list from points() and pass it to the free list functions here,
 * and Rectangle supplies that list through makePolygon. The containment tests close a copy of the
 * list first, while the list functions measure along the open chain.
 */
#include "Line.h"
#include "Polygon.h"
#include "Rectangle.h"

#include <cmath>
#include <limits>

namespace pictor {

// Polygon

Rectangle Polygon::boundingBox() const {
    const std::vector<Vector> p = points();
    return pictor::boundingBox(p);
}

bool Polygon::contains(const Vector& point) const {
    // Under the non-zero rule, a region wound twice, such as the centre of a five-pointed star,
    // still counts as inside.
    return windingNumber(point, points());
}

Vector Polygon::pointOnPerimeter(double t) const {
    const std::vector<Vector> p = points();
    // The walk follows the open chain, so t = 1 gives the last point, not the first.
    return lerp(p, t);
}

double isLeft(const Vector& p0, const Vector& p1, const Vector& p2) {
    // This is the cross product of p0→p1 and p0→p2: p0 (0,0), p1 (1,0) and p2 (0,1) give 1·1 − 0·0
    // = 1, which means left.
    return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
}

namespace {

// Closed list of a polygon of at least 3 points, or none.
bool close(std::vector<Vector>& v) {
    // Fewer than 3 points enclose no area, so both tests answer false.
    if (v.size() < 3)
        return false;
    // The first point is appended so the loops also visit the closing edge; a list that already
    // ends on its first point is left as it is.
    if (!(v.front() == v.back()))
        v.push_back(v.front());
    return true;
}

} // namespace

bool crossingNumber(const Vector& p, std::vector<Vector> v) {
    if (!close(v))
        return false;
    int count = 0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const Vector& a = v[i];
        const Vector& b = v[i + 1];
        // The test is half-open on y: an edge counts when p.y lies from its lower end up to but
        // not at its upper end. So a vertex at the ray's height counts for only one of its edges,
        // horizontal edges never count, and b.y − a.y is never 0 below.
        if ((a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y)) {
            const double t = (p.y - a.y) / (b.y - a.y);
            // Only crossings strictly to the right of p count, since the ray runs towards +x.
            if (p.x < a.x + t * (b.x - a.x))
                ++count;
        }
    }
    return count % 2 == 1;
}

bool windingNumber(const Vector& p, std::vector<Vector> v) {
    if (!close(v))
        return false;
    int w = 0;
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const Vector& a = v[i];
        const Vector& b = v[i + 1];
        // An upward edge crossing p's height with p on its left adds one; a downward edge with p
        // on its right takes one away. For the unit square (0,0),(1,0),(1,1),(0,1) and p
        // (0.5,0.5), only edge (1,0)→(1,1) counts, so w = 1 and p is inside.
        if (a.y <= p.y) {
            if (p.y < b.y && isLeft(a, b, p) > 0)
                ++w;
        } else if (b.y <= p.y && isLeft(a, b, p) < 0) {
            --w;
        }
    }
    return w != 0;
}

double length(std::span<const Vector> points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += points[i - 1].dist(points[i]);
    return total;
}

Vector lerp(std::span<const Vector> points, double percent) {
    if (points.empty())
        return {0, 0, 1};
    const double target = length(points) * percent;
    double acc = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector& a = points[i - 1];
        const Vector& b = points[i];
        const double d = a.dist(b);
        // Points (0,0),(10,0),(10,10) at 0.75 give length 20 and target 15; the second segment is
        // reached with acc 10, its fraction is 0.5, and the point is (10,5). A negative target
        // stops at the first segment with a negative fraction, which gives a point before it.
        if (acc + d >= target)
            return Vector::lerp((target - acc) / d, a, b);
        acc += d;
    }
    // Reached for a single point, or when the target lies past the total length.
    return points.back();
}

Rectangle boundingBox(std::span<const Vector> points) {
    if (points.empty())
        return {Vector(0, 0, 1), 0, 0, Angle::degrees(0)};
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starting at the infinities lets the first point set all four bounds.
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf;
    for (const Vector& p : points) {
        if (p.x > maxX)
            maxX = p.x;
        if (p.y > maxY)
            maxY = p.y;
        if (p.x < minX)
            minX = p.x;
        if (p.y < minY)
            minY = p.y;
    }
    // The centre is the midpoint of the extremes: points (1,2) and (5,8) give centre (3,5), width
    // 4 and height 6.
    return {Vector(minX + (maxX - minX) * 0.5, minY + (maxY - minY) * 0.5, 1), maxX - minX,
            maxY - minY, Angle::degrees(0)};
}

// Rectangle

std::vector<Vector> Rectangle::makePolygon() const {
    const double c = std::cos(rotation.radians());
    const double s = std::sin(rotation.radians());
    const double ox = origin.x, oy = origin.y;
    const double w = width / 2, h = height / 2;
    std::vector<Vector> corners;
    corners.reserve(4);
    for (auto [dx, dy] : {std::pair{-w, -h}, std::pair{w, -h}, std::pair{w, h}, std::pair{-w, h}})
        corners.emplace_back(ox + c * dx + s * dy, oy - s * dx + c * dy, 1);
    return corners;
}

Rectangle boundingBox(const Size& size) {
    // The centre comes from the full size, the width and height from the size less its margins.
    return {Vector(size.width * 0.5, size.height * 0.5, 1), size.marginWidth(), size.marginHeight(),
            Angle::degrees(0)};
}

// Line

Angle Line::angle() const {
    // atan gives only −90° to 90°, so the two opposite directions along one line give the same
    // angle.
    return Angle::radians(std::atan(slope()));
}

Vector Line::normal() const {
    const Vector u = direction();
    // A quarter turn of the direction: (1,0) gives (0,1).
    return {-u.y, u.x, 1};
}

Vector Line::point(double d) const {
    return start + direction() * d;
}

bool Line::contains(const Vector& p) const {
    const double a = start.dist(p);
    const double l = length();
    // Walks from start towards end by the distance from start to p and compares the result
    // exactly. With start (0,0) and end (10,0), p (3,0) matches, and p (13,0) matches too. p
    // (−3,0) does not match, because the walk goes forward to (3,0).
    const Vector candidate = start + (end - start) * a / l;
    return candidate == p;
}

} // namespace pictor
