#pragma once

#include "Angle.h"
#include "MatrixTransformation.h"

#include <QString>

namespace pictor {

// A point or direction with homogeneous coordinates: points carry z = 1 so that the third
// column of a translation moves them. Every operation treats x, y and z alike (adding a number
// adds it to z too, the magnitude counts z); plain 2-D callers read x and y only.
class Vector {
public:
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr Vector(double x, double y, double z) : x(x), y(y), z(z) {}
    // The matrix times the column (x, y, z).
    constexpr Vector(double x, double y, double z, const Double3x3& m)
        : x(m(0, 0) * x + m(1, 0) * y + m(2, 0) * z), y(m(0, 1) * x + m(1, 1) * y + m(2, 1) * z),
          z(m(0, 2) * x + m(1, 2) * y + m(2, 2) * z) {}

    // start + (end − start) × percent for each coordinate; percent is not clamped.
    static constexpr Vector lerp(double percent, const Vector& start, const Vector& end) {
        return start + (end - start) * percent;
    }

    double mag() const;
    double length() const { return mag(); }
    constexpr double lengthSquared() const { return x * x + y * y + z * z; }
    constexpr double magSq() const { return lengthSquared(); }
    double dist(const Vector& other) const;
    double distance(const Vector& other) const { return dist(other); }
    constexpr double distSquared(const Vector& other) const {
        return (*this - other).lengthSquared();
    }
    constexpr double distanceSquared(const Vector& other) const { return distSquared(other); }
    constexpr double dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vector cross(const Vector& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr Vector cross2(const Vector& o) const { return cross(o); }
    // 1, −1 or 0 per coordinate; both zeros and NaN give 0.
    constexpr Vector sign() const { return {signOf(x), signOf(y), signOf(z)}; }
    // atan2(y, x) in radians from −π to π; z is ignored.
    Angle heading() const;
    // Multiplied by 1 / mag(), z included; the zero vector gives NaN.
    Vector normalized() const;
    void normalize() { *this = normalized(); }

    // Sets x to cos(a)·|v| and then y to sin(a)·|v′|, where v′ already has the new x: neither
    // the magnitude nor, in general, the angle is kept. z is unchanged.
    void rotateTo(Angle angle);
    // rotateTo(heading + angle).
    void rotateBy(Angle angle);
    // The row (x, y, z) times MatrixTransformation::rotate(angle): a turn by +angle; z is kept.
    void matrixRotate(Angle angle);
    // Turns (self − center) as matrixRotate does, then adds the center back; z is kept.
    void rotateBy(Angle angle, const Vector& center);

    // "Vector (1500.0, 1000.0, 1.0)"
    QString description() const;

    friend constexpr Vector operator+(const Vector& v, const Vector& w) {
        return {v.x + w.x, v.y + w.y, v.z + w.z};
    }
    friend constexpr Vector operator-(const Vector& v, const Vector& w) {
        return {v.x - w.x, v.y - w.y, v.z - w.z};
    }
    friend constexpr Vector operator+(const Vector& v, double s) {
        return {v.x + s, v.y + s, v.z + s};
    }
    friend constexpr Vector operator-(const Vector& v, double s) {
        return {v.x - s, v.y - s, v.z - s};
    }
    friend constexpr Vector operator*(const Vector& v, double s) {
        return {v.x * s, v.y * s, v.z * s};
    }
    friend constexpr Vector operator*(double s, const Vector& v) { return v * s; }
    friend constexpr Vector operator/(const Vector& v, double s) {
        return {v.x / s, v.y / s, v.z / s};
    }
    friend constexpr Vector operator/(double s, const Vector& v) {
        return {s / v.x, s / v.y, s / v.z};
    }
    friend constexpr Vector operator-(const Vector& v) { return {0 - v.x, 0 - v.y, 0 - v.z}; }
    // The dot product.
    friend constexpr double operator*(const Vector& v, const Vector& w) { return v.dot(w); }

    constexpr Vector& operator+=(const Vector& w) { return *this = *this + w; }
    constexpr Vector& operator-=(const Vector& w) { return *this = *this - w; }
    constexpr Vector& operator+=(double s) { return *this = *this + s; }
    constexpr Vector& operator-=(double s) { return *this = *this - s; }
    constexpr Vector& operator*=(double s) { return *this = *this * s; }
    constexpr Vector& operator/=(double s) { return *this = *this / s; }

    // Exact floating-point comparison of the three coordinates.
    friend constexpr bool operator==(const Vector&, const Vector&) = default;

private:
    static constexpr double signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
};

} // namespace pictor
