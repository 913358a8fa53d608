/*
 * Checks the SVG element each drawable produces, compared as compact text through elementText,
 * with "nothing" standing for no element. Rectangles become an unrotated rect at their corner plus
 * a rotate transform about the centre. One-member groups collapse to that member, and a
 * StyledShape rewrites the stroke and fill of the elements it wraps. Every group and style case is
 * checked for both svgElement and debugSVG.
 */
#include "QtPrinters.h"
#include "SVGElementText.h"

#include <Pictor2/BezierPath.h>
#include <Pictor2/Circle.h>
#include <Pictor2/EmptyDrawable.h>
#include <Pictor2/GroupDrawable.h>
#include <Pictor2/Line.h>
#include <Pictor2/Rectangle.h>
#include <Pictor2/StyledShape.h>

#include <gtest/gtest.h>

#include <limits>

using namespace pictor;

namespace {

// A drawable without an SVG form, like the overlay's grid.
class PlainDrawable final : public DrawableBase<PlainDrawable> {};

const Color red(1, 0, 0, 1);

Rectangle rectangle(double degrees = 0) {
    return Rectangle(Vector(50, 25, 1), 100, 50, Angle::degrees(degrees));
}

// The default rectangle's element: the centre (50,25) minus half of 100 by 50 puts the corner at
// the origin, with a black stroke and no fill.
const QString plainRect =
    R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="#000000" fill="none"/>)";

} // namespace

TEST(SVGDrawable, RectangleFromCentreSizeAndAngle) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -0 degrees gives no transform, like 0, while a NaN angle is still written into the transform
    // as "nan". The 3 by 1 rectangle at the origin has its corner at (-1.5,-0.5).
    const std::vector<std::pair<Rectangle, QString>> cases = {
        {rectangle(), plainRect},
        {rectangle(-0.0), plainRect},
        {rectangle(30), R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" )"
                        R"x(transform="rotate(30.0,50.0,25.0)" stroke="#000000" fill="none"/>)x"},
        {rectangle(-90), R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" )"
                         R"x(transform="rotate(-90.0,50.0,25.0)" stroke="#000000" fill="none"/>)x"},
        {Rectangle(Vector(0, 0, 1), 3, 1, Angle::degrees(nan)),
         R"x(<rect x="-1.5" y="-0.5" width="3.0" height="1.0" transform="rotate(nan,0.0,0.0)" )x"
         R"(stroke="#000000" fill="none"/>)"},
    };
    for (const auto& [shape, text] : cases)
        EXPECT_EQ(elementText(shape.svgElement()), text);
}

TEST(SVGDrawable, LineHasNoFill) {
    EXPECT_EQ(elementText(Line(1, 2.5, 3, -4).svgElement()),
              R"(<line x1="1.0" y1="2.5" x2="3.0" y2="-4.0" stroke="#000000"/>)");
}

TEST(SVGDrawable, GroupForms) {
    // An empty group, or a group whose only member has no form, gives nothing. A one-member group
    // gives that member's form directly, even through nesting. Two or more members always give a
    // g, even when some or all of them produce no element.
    const std::vector<std::pair<GroupDrawable, QString>> cases = {
        {GroupDrawable({}), "nothing"},
        {GroupDrawable({EmptyDrawable()}), "nothing"},
        {GroupDrawable({rectangle()}), plainRect},
        {GroupDrawable({rectangle(), EmptyDrawable()}), "<g>" + plainRect + "</g>"},
        {GroupDrawable({EmptyDrawable(), PlainDrawable()}), "<g/>"},
        {GroupDrawable({rectangle(), GroupDrawable({Line(0, 0, 1, 1), rectangle()})}),
         "<g>" + plainRect + R"(<g><line x1="0.0" y1="0.0" x2="1.0" y2="1.0" stroke="#000000"/>)" +
             plainRect + "</g></g>"},
        {GroupDrawable({GroupDrawable({rectangle()})}), plainRect},
    };
    for (const auto& [group, text] : cases) {
        EXPECT_EQ(elementText(group.svgElement()), text);
        EXPECT_EQ(elementText(group.debugSVG()), text);
    }
}

// The style's colours replace the shape's own: a style without a stroke colour writes
// stroke="none", one without a fill writes fill="none", and width 1 is omitted. Styling Empty or
// Plain drawables still yields no element.
TEST(SVGDrawable, StyleTakesThePlaceOfTheShapesOwnAttributes) {
    const std::vector<std::pair<StyledShape, QString>> cases = {
        {rectangle().strokeColor(red).strokeWidth(4),
         R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="#FF0000" fill="none" )"
         R"(stroke-width="4.0"/>)"},
        {rectangle().fillColor(Color(0, 0, 1, 0.5)).strokeColor(red.withAlpha(0.25)).strokeWidth(1),
         R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="#FF0000" fill="#0000FF" )"
         R"(stroke-opacity="0.25" fill-opacity="0.5"/>)"},
        {rectangle().fillColor(red),
         R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="none" fill="#FF0000"/>)"},
        {Line(0, 0, 1, 1).strokeWidth(0),
         R"(<line x1="0.0" y1="0.0" x2="1.0" y2="1.0" stroke="none" stroke-width="0.0" )"
         R"(fill="none"/>)"},
        {GroupDrawable({rectangle(), rectangle()}).strokeColor(red),
         R"(<g><rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="#FF0000" fill="none"/>)"
         R"(<rect x="0.0" y="0.0" width="100.0" height="50.0" stroke="#FF0000" fill="none"/></g>)"},
        {BezierPath({{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}, BezierPath::Style::curve()).fillColor(red),
         R"(<path d="M 0.0,0.0 Q 1.0,1.0 2.0,0.0" stroke="none" fill="#FF0000"/>)"},
        {EmptyDrawable().strokeColor(red), "nothing"},
        {PlainDrawable().strokeColor(red).fillColor(red).strokeWidth(3), "nothing"},
    };
    for (const auto& [styled, text] : cases) {
        EXPECT_EQ(elementText(styled.svgElement()), text);
        EXPECT_EQ(elementText(styled.debugSVG()), text);
    }
}

TEST(SVGDrawable, StyleReachesOnlyTheDirectChildren) {
    // The debug form of a Bézier path has children, but a style asks for the plain form.
    const BezierPath curve({{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}, BezierPath::Style::curve());
    // The inner group is a direct child, so it receives stroke and fill on its own g while its
    // members keep their black stroke. The circle is restyled directly.
    const StyledShape styledGroup =
        GroupDrawable({GroupDrawable({rectangle(), curve}), Circle(0, 0, 1)}).strokeColor(red);
    EXPECT_EQ(elementText(styledGroup.svgElement()),
              "<g><g stroke=\"#FF0000\" fill=\"none\">" + plainRect +
                  R"(<path d="M 0.0,0.0 Q 1.0,1.0 2.0,0.0" stroke="#000000" fill="none"/></g>)"
                  R"(<circle cx="0.0" cy="0.0" r="1.0" stroke="#FF0000" fill="none"/></g>)");
}

TEST(SVGDrawable, DrawablesWithoutSVGFormHaveNoElement) {
    // The free svgElement gives nothing for drawables without an SVG form, also works on the
    // drawable held by an AnyDrawable, and with true as second argument gives the debug form.
    EXPECT_EQ(elementText(svgElement(EmptyDrawable())), "nothing");
    EXPECT_EQ(elementText(svgElement(PlainDrawable())), "nothing");
    EXPECT_EQ(elementText(svgElement(DrawableList<Line>({Line(0, 0, 1, 1)}))), "nothing");
    EXPECT_EQ(elementText(svgElement(AnyDrawable(rectangle()).get())), plainRect);
    const BezierPath curve({{0, 0, 1}, {1, 1, 1}, {2, 0, 1}}, BezierPath::Style::curve());
    EXPECT_EQ(elementText(svgElement(curve, true)), elementText(curve.debugSVG()));
}
