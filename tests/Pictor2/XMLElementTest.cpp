/*
 * Tests XMLElement, the attribute-building element behind the SVG output. It checks how attributes
 * are set and ordered, and how doubles, integers and colours become attribute text. It also checks
 * when stroke width is written and how child elements join a tree. The attributes helper lists
 * name=value pairs in document order so that whole sets compare in one check.
 */
#include "QtPrinters.h"

#include <Pictor2/Vector.h>
#include <Pictor2/XMLElement.h>

#include <gtest/gtest.h>

#include <limits>

using pictor::Color;
using pictor::Vector;
using pictor::XMLElement;

namespace {

// Attributes as "name=value" in document order.
std::vector<QString> attributes(const XMLElement& element) {
    std::vector<QString> list;
    for (const QString& name : element.attributeNames())
        list.push_back(name + u'=' + *element.attribute(name));
    return list;
}

using Attributes = std::vector<QString>;

} // namespace

// Setting an existing name keeps its first position and replaces only the value, and an absent
// name reads back as nullopt.
TEST(XMLElement, SettingAnAttributeReplacesInPlaceOrAppends) {
    XMLElement element(QStringLiteral("rect"));
    element.setAttribute("x", "1");
    element.setAttribute("stroke", "#000000");
    element.setAttribute("fill", "none");
    element.setAttribute("stroke", "#FF0000");
    EXPECT_EQ(element.name(), "rect");
    EXPECT_EQ(attributes(element), (Attributes{"x=1", "stroke=#FF0000", "fill=none"}));
    EXPECT_EQ(element.attribute("y"), std::nullopt);
}

// Doubles print in shortest round-trip form, with .0 on whole values, a two-digit lowercase
// exponent, and inf, -inf and nan spelt out. Integers print without a decimal point, and pointText
// joins x and y with a comma, dropping z.
TEST(XMLElement, NumberForms) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, QString>> doubles = {
        {1500, "1500.0"},
        {-3, "-3.0"},
        {0.5, "0.5"},
        {100.0 / 3, "33.333333333333336"},
        {1e-05, "1e-05"},
        {2.5e-07, "2.5e-07"},
        {0, "0.0"},
        {-0.0, "-0.0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::nan(""), "nan"},
        {18014398509481984.0, "1.8014398509481984e+16"}};
    for (const auto& [value, text] : doubles) {
        XMLElement element(QStringLiteral("e"));
        element.addAttribute(value, "v");
        EXPECT_EQ(element.attribute("v"), text) << value;
    }
    XMLElement element(QStringLiteral("e"));
    element.addAttribute(3000, "width");
    element.addAttribute(std::int64_t(-42), "dx");
    element.addAttribute(QStringLiteral("text"), "id");
    EXPECT_EQ(attributes(element), (Attributes{"width=3000", "dx=-42", "id=text"}));
    EXPECT_EQ(pictor::pointText(Vector(10, 20.5, 7)), "10.0,20.5");
}

// Colours become uppercase #RRGGBB with each channel scaled by 255 and rounded, so 0.5 gives 80.
// An alpha below 1 adds a name-opacity attribute, and no colour writes none.
TEST(XMLElement, ColourAttributesWithOpacityCompanion) {
    struct Case {
        std::optional<Color> color;
        Attributes expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"fill=none"}},
        {Color(1, 0, 0, 1), {"fill=#FF0000"}},
        {Color(1, 0.5, 0, 1), {"fill=#FF8000"}},
        {Color(0, 0, 1, 0.5), {"fill=#0000FF", "fill-opacity=0.5"}},
        {Color(0, 0, 0, 0), {"fill=#000000", "fill-opacity=0.0"}},
    };
    for (const Case& c : cases) {
        XMLElement element(QStringLiteral("e"));
        element.addAttribute(c.color, "fill");
        EXPECT_EQ(attributes(element), c.expected);
    }
    // strokeColor and fillColor write the same forms under the stroke and fill names.
    XMLElement element(QStringLiteral("e"));
    element.strokeColor(Color(0, 1, 0, 0.25));
    element.fillColor(std::nullopt);
    EXPECT_EQ(attributes(element),
              (Attributes{"stroke=#00FF00", "stroke-opacity=0.25", "fill=none"}));
}

// A width that is absent or exactly 1 is left out; zero and every other width is written.
TEST(XMLElement, StrokeWidthIsLeftOutWhenAbsentOrOne) {
    const std::vector<std::pair<std::optional<double>, Attributes>> cases = {
        {std::nullopt, {}},
        {1.0, {}},
        {2.0, {"stroke-width=2.0"}},
        {0.0, {"stroke-width=0.0"}},
        {0.5, {"stroke-width=0.5"}}};
    for (const auto& [width, expected] : cases) {
        XMLElement element(QStringLiteral("e"));
        element.strokeWidth(width);
        EXPECT_EQ(attributes(element), expected);
    }
}

// addChild stores a copy, so the later change to child never reaches the group.
TEST(XMLElement, AppendedChildrenAreCopiedIntoTheTree) {
    XMLElement group(QStringLiteral("g"));
    XMLElement child(QStringLiteral("rect"));
    child.setAttribute("x", "1");
    group.addChild(child);
    child.setAttribute("x", "2");
    EXPECT_TRUE(group.hasChildNodes());
    const std::vector<XMLElement> children = group.childElements();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].name(), "rect");
    EXPECT_EQ(children[0].attribute("x"), "1");
    // A handle from the same tree refers to the element itself.
    XMLElement handle = children[0];
    handle.setAttribute("y", "3");
    EXPECT_EQ(group.childElements()[0].attribute("y"), "3");
    // Adding a copy to the group gives child no children of its own.
    EXPECT_FALSE(child.hasChildNodes());
}
