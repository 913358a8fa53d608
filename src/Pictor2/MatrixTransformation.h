#pragma once

#include <array>

namespace pictor {

class Angle;
class Vector;

// A 3 × 3 matrix of doubles stored as three columns; m(c, r) is column c, row r.
struct Double3x3 {
    std::array<std::array<double, 3>, 3> columns{};

    static constexpr Double3x3 identity() { return {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}}; }
    constexpr double operator()(int column, int row) const { return columns[column][row]; }
    constexpr double& operator()(int column, int row) { return columns[column][row]; }
    friend constexpr bool operator==(const Double3x3&, const Double3x3&) = default;
};

// Builders of rotation and translation matrices. A translation sits in the third column and
// moves points whose third coordinate is 1.
namespace MatrixTransformation {

// Rows (cos θ, sin θ, 0), (−sin θ, cos θ, 0), (0, 0, 1). Applied to a column vector
// (Vector(x, y, z, m)) it turns by −θ; a row vector times it (Vector::matrixRotate) turns by +θ.
Double3x3 rotate(Angle angle);
Double3x3 translate(double x, double y);
// The vector's z is ignored.
Double3x3 translate(const Vector& vector);

} // namespace MatrixTransformation
} // namespace pictor
