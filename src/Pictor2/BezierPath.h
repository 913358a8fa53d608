#pragma once

#include "Drawable.h"
#include "SVGDrawable.h"
#include "Vector.h"

#include <optional>
#include <utility>
#include <vector>

namespace pictor {

// A Bézier curve of any degree, given by its control points (two make a segment, three a
// quadratic curve, four a cubic one), evaluated by De Casteljau's construction.
// Without control points there is no curve: its point is (0, 0, 1), as for an empty list of
// points, and a split gives two curves without control points.
class BezierPath final : public DrawableBase<BezierPath>, public SVGDrawable {
public:
    // How the curve was made; evaluation and splitting never read it.
    class Style {
    public:
        enum class Kind { sampled, curve };

        static constexpr Style sampled(double value) { return Style(Kind::sampled, value); }
        static constexpr Style curve() { return Style(Kind::curve, 0); }

        constexpr Kind kind() const { return kind_; }
        // The payload of `sampled`; 0 for `curve`.
        constexpr double value() const { return value_; }

        friend constexpr bool operator==(const Style&, const Style&) = default;

    private:
        constexpr Style(Kind kind, double value) : kind_(kind), value_(value) {}
        Kind kind_;
        double value_;
    };

    BezierPath(std::vector<Vector> controlPoints, Style style)
        : controlPoints(std::move(controlPoints)), style(style) {}

    // B(t) on all three coordinates; t is not clamped.
    Vector pointOnPerimeter(double t) const;
    Vector bezier(double t) const { return pointOnPerimeter(t); }

    // Two curves of the same degree that together trace this one, meeting at B(t); both have
    // the style `curve`.
    std::pair<BezierPath, BezierPath> splitCurve(double t) const;

    // Up to four control points: a "path" whose "d" is "M p0 Q p1 p2" ("C" for four points);
    // more: the "polyline" of the curve sampled at t = 0, 0.01, …, 1. Black stroke, no fill.
    // A curve without control points has no element.
    std::optional<XMLElement> svgElement() const override;
    // A "g" of the control polygon (a "polyline") and the element above.
    std::optional<XMLElement> debugSVG() const override;

    std::vector<Vector> controlPoints;
    Style style;
};

} // namespace pictor
