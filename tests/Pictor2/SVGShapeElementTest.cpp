/*
 * Checks the SVG elements that circles, paths and Bezier paths produce by printing each one as
 * compact XML through elementText and comparing the whole text. Bezier paths with up to four
 * control points give a path element with Q or C data, while longer ones give a sampled polyline.
 * An empty one gives no element at all. The debug form wraps the control polygon and the curve in
 * a group.
 */
#include "QtPrinters.h"
#include "SVGElementText.h"

#include <Pictor2/BezierPath.h>
#include <Pictor2/Circle.h>
#include <Pictor2/Path.h>

#include <QStringList>

#include <gtest/gtest.h>

using namespace pictor;

// Only x and y reach the output: the circle's z of 7 and each path point's z are dropped. An empty
// path still gives a polyline, with an empty points attribute.
TEST(SVGShapeElement, CircleAndPath) {
    EXPECT_EQ(elementText(Circle(Vector(10, 20.5, 7), 3).svgElement()),
              R"(<circle cx="10.0" cy="20.5" r="3.0" stroke="#000000" fill="none"/>)");
    EXPECT_EQ(elementText(Path{{0, 0, 1}, {10, 20.5, 0}, {-1e-05, 3, 1}}.svgElement()),
              R"(<polyline points="0.0,0.0 10.0,20.5 -1e-05,3.0" stroke="#000000" fill="none"/>)");
    EXPECT_EQ(elementText(Path().svgElement()),
              R"(<polyline points="" stroke="#000000" fill="none"/>)");
}

TEST(SVGShapeElement, BezierPathUpToFourPointsIsPathData) {
    // Three points give Q and four give C. Two points also give Q, with only the end pair after
    // it.
    const std::vector<std::pair<std::vector<Vector>, QString>> cases = {
        {{{0, 0, 1}, {50, 100, 1}, {100, 0, 1}}, "M 0.0,0.0 Q 50.0,100.0 100.0,0.0"},
        {{{0, 0, 1}, {10, 20, 1}, {30, 40, 1}, {50, 0, 1}},
         "M 0.0,0.0 C 10.0,20.0 30.0,40.0 50.0,0.0"},
        {{{1, 2, 1}, {3, 4, 1}}, "M 1.0,2.0 Q 3.0,4.0"},
    };
    for (const auto& [points, d] : cases) {
        // The style plays no part.
        for (auto style : {BezierPath::Style::curve(), BezierPath::Style::sampled(0.5)})
            EXPECT_EQ(elementText(BezierPath(points, style).svgElement()),
                      R"(<path d=")" + d + R"(" stroke="#000000" fill="none"/>)");
    }
}

// Five points exceed the path-data limit, so the curve is sampled at 101 positions 0, 0.01, … 1.
// Entry 37 therefore equals the perimeter point at 0.37.
TEST(SVGShapeElement, BezierPathOfMoreThanFourPointsIsSampled) {
    const BezierPath curve({{0, 0, 1}, {10, 40, 1}, {20, -40, 1}, {30, 40, 1}, {40, 0, 1}},
                           BezierPath::Style::curve());
    const std::optional<XMLElement> element = curve.svgElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->name(), "polyline");
    const QStringList points = element->attribute("points")->split(u' ');
    ASSERT_EQ(points.size(), 101);
    EXPECT_EQ(points.front(), "0.0,0.0");
    EXPECT_EQ(points.back(), "40.0,0.0");
    EXPECT_EQ(points[37], pointText(curve.pointOnPerimeter(37 * 0.01)));
    // The polyline carries the same three attributes, in the same order, as the other shapes.
    EXPECT_EQ(element->attributeNames(), (std::vector<QString>{"points", "stroke", "fill"}));
}

// The group holds the control polygon first and the curve second, both with black stroke and no
// fill.
TEST(SVGShapeElement, BezierDebugFormShowsTheControlPolygon) {
    const BezierPath curve({{0, 0, 1}, {50, 100, 1}, {100, 0, 1}}, BezierPath::Style::curve());
    EXPECT_EQ(elementText(curve.debugSVG()),
              R"(<g><polyline points="0.0,0.0 50.0,100.0 100.0,0.0" stroke="#000000" fill="none"/>)"
              R"(<path d="M 0.0,0.0 Q 50.0,100.0 100.0,0.0" stroke="#000000" fill="none"/></g>)");
}

// Zero control points give no element from either method, printed as nothing. One point gives the
// M part followed by a bare Q.
TEST(SVGShapeElement, BezierPathWithoutControlPointsHasNoElement) {
    const BezierPath none({}, BezierPath::Style::curve());
    EXPECT_EQ(elementText(none.svgElement()), "nothing");
    EXPECT_EQ(elementText(none.debugSVG()), "nothing");
    // A single point follows the path rule.
    EXPECT_EQ(elementText(BezierPath({{1, 2, 1}}, BezierPath::Style::curve()).svgElement()),
              R"(<path d="M 1.0,2.0 Q " stroke="#000000" fill="none"/>)");
}
