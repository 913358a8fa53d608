#include "BezierPath.h"

#include <limits>

namespace pictor {

namespace {

Vector noPoint() {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
}

} // namespace

Vector BezierPath::pointOnPerimeter(double t) const {
    if (controlPoints.empty())
        return noPoint();
    std::vector<Vector> w = controlPoints;
    const std::size_t n = w.size();
    for (std::size_t k = 1; k < n; ++k)
        for (std::size_t i = 0; i + k < n; ++i)
            w[i] = w[i] + (w[i + 1] - w[i]) * t;
    return w[0];
}

std::pair<BezierPath, BezierPath> BezierPath::splitCurve(double t) const {
    if (controlPoints.empty())
        return {BezierPath({}, Style::curve()), BezierPath({}, Style::curve())};
    std::vector<Vector> left{controlPoints.front()};
    std::vector<Vector> w = controlPoints;
    const std::size_t n = w.size();
    for (std::size_t k = 1; k < n; ++k) {
        for (std::size_t i = 0; i + k < n; ++i) {
            w[i] = w[i] + (w[i + 1] - w[i]) * t;
            if (i == 0)
                left.push_back(w[0]);
        }
    }
    return {BezierPath(std::move(left), Style::curve()), BezierPath(std::move(w), Style::curve())};
}

} // namespace pictor
