/*
 * Checks XMLElement: attributes keep the order they were first added in, numbers are written in
 * fixed text forms, and children are copied into the tree. Elements taken back out of the tree act
 * as handles that change the tree's own nodes.
 */
#include "XMLAttributes.h"

#include <platform/Foundation/XMLElement.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using platform::XMLElement;
using testsupport::Attributes;
using testsupport::attributes;

TEST(XMLElement, SettingAnAttributeReplacesInPlaceOrAppends) {
    XMLElement element(QStringLiteral("rect"));
    element.setAttribute("x", "1");
    element.setAttribute("stroke", "#000000");
    element.setAttribute("fill", "none");
    // Replacing "stroke" keeps it in second place instead of moving it to the end.
    element.setAttribute("stroke", "#FF0000");
    EXPECT_EQ(element.name(), "rect");
    EXPECT_EQ(attributes(element), (Attributes{"x=1", "stroke=#FF0000", "fill=none"}));
    EXPECT_EQ(element.attribute("y"), std::nullopt);
}

TEST(XMLElement, NumberForms) {
    const double inf = std::numeric_limits<double>::infinity();
    // Doubles use the shortest text that reads back to the same value. Whole numbers keep ".0",
    // small and large values switch to exponent form with a two-digit exponent, and infinities and
    // NaN become "inf", "-inf" and "nan".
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
    // Integer overloads write no ".0", unlike the double forms above.
    element.addAttribute(3000, "width");
    element.addAttribute(std::int64_t(-42), "dx");
    element.addAttribute(QStringLiteral("text"), "id");
    EXPECT_EQ(attributes(element), (Attributes{"width=3000", "dx=-42", "id=text"}));
}

TEST(XMLElement, AppendedChildrenAreCopiedIntoTheTree) {
    XMLElement group(QStringLiteral("g"));
    XMLElement child(QStringLiteral("rect"));
    child.setAttribute("x", "1");
    group.addChild(child);
    // Changing the original after addChild does not reach the copy in the tree, as the check for
    // "1" below shows.
    child.setAttribute("x", "2");
    EXPECT_TRUE(group.hasChildNodes());
    const std::vector<XMLElement> children = group.childElements();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0].name(), "rect");
    EXPECT_EQ(children[0].attribute("x"), "1");
    // A handle from the same tree refers to the element itself.
    XMLElement handle = children[0];
    // A change made through the copied handle is seen through group, so both refer to the same
    // node.
    handle.setAttribute("y", "3");
    EXPECT_EQ(group.childElements()[0].attribute("y"), "3");
    EXPECT_FALSE(child.hasChildNodes());
}
