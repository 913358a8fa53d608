/*
 * Out-of-line geometry helpers: rectangle edges and conversions all read the standardized
 * rectangle, so a negative width or height counts from the far side of the origin, and transforms
 * compose and invert as row-vector matrices.
 */
#include "CGGeometry.h"

namespace platform {

CGRect CGRect::standardized() const {
    CGRect r = *this;
    if (r.size.width < 0) {
        // Moves the origin to the other edge, e.g. x 10 with width -4 becomes x 6 with width 4.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRect::maxX() const {
    const CGRect r = standardized();
    return r.origin.x + r.size.width;
}

CGFloat CGRect::maxY() const {
    const CGRect r = standardized();
    return r.origin.y + r.size.height;
}

QRectF CGRect::toQRectF() const {
    const CGRect r = standardized();
    return {r.origin.x, r.origin.y, r.size.width, r.size.height};
}

CGAffineTransform CGAffineTransform::rotation(CGFloat radians) {
    const CGFloat c = std::cos(radians);
    const CGFloat s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransform::concatenating(const CGAffineTransform& t) const {
    // Row-vector product: this map is applied first, then t; e.g. translation(1, 0) concatenating
    // scale(2, 1) gives tx 2.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

CGAffineTransform CGAffineTransform::inverted() const {
    const CGFloat det = a * d - b * c;
    // A singular or non-finite determinant gives back the map unchanged rather than an inverse.
    if (det == 0 || !std::isfinite(det))
        return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

} // namespace platform
