/*
 * Checks the attribute text that the helpers write onto an XMLElement: points as "x,y", colours as
 * hex with a separate opacity attribute for translucent colours, and stroke widths. Each case
 * applies one helper to a fresh element and compares the resulting attribute list.
 */
#include "QtPrinters.h"
#include "XMLAttributes.h"

#include <Pictor2/SVGAttributeText.h>
#include <Pictor2/Vector.h>

#include <gtest/gtest.h>

using pictor::Color;
using pictor::Vector;
using pictor::XMLElement;
using testsupport::Attributes;
using testsupport::attributes;

TEST(XMLElement, PointsAreWrittenAsXCommaY) {
    // The third component (7) is not written, and whole numbers keep one decimal, so 10 becomes
    // "10.0".
    EXPECT_EQ(pictor::pointText(Vector(10, 20.5, 7)), "10.0,20.5");
}

TEST(XMLElement, ColourAttributesWithOpacityCompanion) {
    struct Case {
        std::optional<Color> color;
        Attributes expected;
    };
    // No colour writes "none". A 0.5 channel comes out as hex 80. Alpha below one adds a
    // fill-opacity companion, and fully transparent black gets "0.0".
    const std::vector<Case> cases = {
        {std::nullopt, {"fill=none"}},
        {Color(1, 0, 0, 1), {"fill=#FF0000"}},
        {Color(1, 0.5, 0, 1), {"fill=#FF8000"}},
        {Color(0, 0, 1, 0.5), {"fill=#0000FF", "fill-opacity=0.5"}},
        {Color(0, 0, 0, 0), {"fill=#000000", "fill-opacity=0.0"}},
    };
    for (const Case& c : cases) {
        // A fresh element for each case keeps attributes from earlier cases out of the comparison.
        XMLElement element(QStringLiteral("e"));
        pictor::addAttribute(element, c.color, "fill");
        EXPECT_EQ(attributes(element), c.expected);
    }
    // The named wrappers write attributes in call order: stroke plus stroke-opacity for alpha
    // 0.25, then fill=none for no colour.
    XMLElement element(QStringLiteral("e"));
    pictor::strokeColor(element, Color(0, 1, 0, 0.25));
    pictor::fillColor(element, std::nullopt);
    EXPECT_EQ(attributes(element),
              (Attributes{"stroke=#00FF00", "stroke-opacity=0.25", "fill=none"}));
}

TEST(XMLElement, StrokeWidthIsLeftOutWhenAbsentOrOne) {
    // Width 1.0 is left out just like an absent width, while 0.0 is still written.
    const std::vector<std::pair<std::optional<double>, Attributes>> cases = {
        {std::nullopt, {}},
        {1.0, {}},
        {2.0, {"stroke-width=2.0"}},
        {0.0, {"stroke-width=0.0"}},
        {0.5, {"stroke-width=0.5"}}};
    for (const auto& [width, expected] : cases) {
        XMLElement element(QStringLiteral("e"));
        pictor::strokeWidth(element, width);
        EXPECT_EQ(attributes(element), expected);
    }
}
