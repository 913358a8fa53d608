#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cmath>

namespace platform {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    friend constexpr bool operator==(const CGPoint&, const CGPoint&) = default;
    QPointF toQPointF() const { return {x, y}; }
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    friend constexpr bool operator==(const CGSize&, const CGSize&) = default;
    QSizeF toQSizeF() const { return {width, height}; }
};

// A rectangle by its origin corner and size; a negative width or height extends it to the
// other side of the origin, as the drawing operations read it.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height)
        : origin{x, y}, size{width, height} {}

    friend constexpr bool operator==(const CGRect&, const CGRect&) = default;

    // The same rectangle with a non-negative width and height.
    CGRect standardized() const;
    bool isFinite() const {
        return std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(size.width) &&
               std::isfinite(size.height);
    }
    CGFloat minX() const { return standardized().origin.x; }
    CGFloat minY() const { return standardized().origin.y; }
    CGFloat maxX() const;
    CGFloat maxY() const;
    QRectF toQRectF() const;
};

// The affine map of a row vector (x, y, 1) by [[a b 0] [c d 0] [tx ty 1]]:
// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr CGAffineTransform identity() { return {}; }
    static constexpr CGAffineTransform translation(CGFloat x, CGFloat y) {
        return {1, 0, 0, 1, x, y};
    }
    static constexpr CGAffineTransform scale(CGFloat sx, CGFloat sy) {
        return {sx, 0, 0, sy, 0, 0};
    }
    static CGAffineTransform rotation(CGFloat radians);

    // This map followed by `then`.
    CGAffineTransform concatenating(const CGAffineTransform& then) const;
    CGAffineTransform inverted() const;
    CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend constexpr bool operator==(const CGAffineTransform&, const CGAffineTransform&) = default;

    QTransform toQTransform() const { return QTransform(a, b, c, d, tx, ty); }
    static CGAffineTransform fromQTransform(const QTransform& t) {
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }
};

} // namespace platform
