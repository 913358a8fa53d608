/*
 * Vector operations that need <cmath>. Magnitude and distance are square roots of their constexpr
 * squared forms. heading and the rotations work on x and y through atan2, cos and sin, and
 * description formats all three coordinates.
 */
#include "Vector.h"

#include <platform/Foundation/NumberText.h>

#include <cmath>

namespace pictor {

double Vector::mag() const {
    return std::sqrt(lengthSquared());
}

double Vector::dist(const Vector& other) const {
    return std::sqrt(distSquared(other));
}

Angle Vector::heading() const {
    return Angle::radians(std::atan2(y, x));
}

Vector Vector::normalized() const {
    // Scales by the reciprocal instead of dividing each coordinate.
    return *this * (1 / mag());
}

void Vector::rotateTo(Angle angle) {
    const double before = mag();
    x = std::cos(angle.radians()) * before;
    const double after = mag();
    y = std::sin(angle.radians()) * after;
}

void Vector::rotateBy(Angle angle) {
    // The current angle comes from atan2(y, x), so z plays no part.
    rotateTo(Angle::radians(std::atan2(y, x) + angle.radians()));
}

void Vector::matrixRotate(Angle angle) {
    // The row (x, y, z) times MatrixTransformation::rotate(angle).
    const double c = std::cos(angle.radians());
    const double s = std::sin(angle.radians());
    // x is saved because the new y still needs the old x.
    const double oldX = x;
    x = oldX * c - y * s;
    y = oldX * s + y * c;
}

void Vector::rotateBy(Angle angle, const Vector& center) {
    // Shifting to the center, turning and shifting back makes the turn go round `center`. Only x
    // and y are written back, so z stays as it was.
    Vector turned = *this - center;
    turned.matrixRotate(angle);
    x = turned.x + center.x;
    y = turned.y + center.y;
}

QString Vector::description() const {
    return QStringLiteral("Vector (%1, %2, %3)")
        .arg(platform::numberText(x), platform::numberText(y), platform::numberText(z));
}

} // namespace pictor
