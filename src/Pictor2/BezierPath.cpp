/*
 * Evaluates and splits Bézier curves by repeated linear interpolation between neighbouring control
 * points, and turns them into SVG. svgElement writes a native path command for up to four control
 * points and otherwise samples the curve through pointOnPerimeter into a Path polyline. debugSVG
 * builds on svgElement, so a curve without control points yields no debug group either.
 */
#include "BezierPath.h"

#include "Path.h"

#include <QStringList>

namespace pictor {

namespace {

// What a curve without control points gives, as an empty list of points does.
Vector noPoint() {
    return {0, 0, 1};
}

} // namespace

Vector BezierPath::pointOnPerimeter(double t) const {
    if (controlPoints.empty())
        return noPoint();
    // De Casteljau in place: after pass k, w[i] holds the point at t on the degree-k curve of
    // points i…i+k, so after n−1 passes w[0] is B(t). Example: x values 0, 2, 4 at t = 0.5 become
    // 1, 3 and then 2; a single point is returned unchanged.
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
    // The left curve collects the first point of every pass (p0, then each new w[0]). After the
    // loops each w[i] was last set in pass n−1−i, so w runs from B(t) to the untouched last point
    // and is the right curve; both halves keep n points.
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

namespace pictor {

std::optional<XMLElement> BezierPath::svgElement() const {
    if (controlPoints.empty())
        return std::nullopt;
    if (controlPoints.size() > 4) {
        Path samples;
        // 101 samples from t = 0 to 1; t is computed as i × 0.01 from the index rather than by
        // adding 0.01 repeatedly.
        for (int i = 0; i <= 100; ++i)
            samples.points.push_back(pointOnPerimeter(i * 0.01));
        return samples.svgElement();
    }
    QStringList rest;
    for (std::size_t i = 1; i < controlPoints.size(); ++i)
        rest << pointText(controlPoints[i]);
    // Four points make a cubic "C" command; any smaller count gets "Q".
    const QString letter = controlPoints.size() == 4 ? QStringLiteral("C") : QStringLiteral("Q");
    XMLElement element(QStringLiteral("path"));
    // The start point follows "M" and the remaining points follow the command letter, all
    // separated by spaces, for example "M p0 C p1 p2 p3".
    element.addAttribute(QStringLiteral("M ") + pointText(controlPoints.front()) + u' ' + letter +
                             u' ' + rest.join(u' '),
                         QStringLiteral("d"));
    pictor::strokeColor(element, Color::black());
    element.addAttribute(QStringLiteral("none"), QStringLiteral("fill"));
    return element;
}

std::optional<XMLElement> BezierPath::debugSVG() const {
    const std::optional<XMLElement> curve = svgElement();
    if (!curve)
        return std::nullopt;
    XMLElement group(QStringLiteral("g"));
    // The control polygon is added first, so the curve, as the later child, is painted on top of
    // it.
    group.addChild(*Path(controlPoints).svgElement());
    group.addChild(*curve);
    return group;
}

} // namespace pictor
