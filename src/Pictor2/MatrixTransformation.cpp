/*
 * Fills the rotation and translation matrices as m(column, row); rotate starts from an all-zero
 * matrix and sets each nonzero entry, while translate starts from the identity.
 */
#include "MatrixTransformation.h"

#include "Angle.h"
#include "Vector.h"

#include <cmath>

namespace pictor::MatrixTransformation {

Double3x3 rotate(Angle angle) {
    const double c = std::cos(angle.radians());
    const double s = std::sin(angle.radians());
    Double3x3 m;
    m(0, 0) = c;
    m(1, 0) = s;
    m(0, 1) = -s;
    m(1, 1) = c;
    m(2, 2) = 1;
    return m;
}

Double3x3 translate(double x, double y) {
    Double3x3 m = Double3x3::identity();
    m(2, 0) = x;
    m(2, 1) = y;
    return m;
}

Double3x3 translate(const Vector& vector) {
    return translate(vector.x, vector.y);
}

} // namespace pictor::MatrixTransformation
