/*
 * Checks the text each SVGAttribute case maps to through rawValue, and the reverse lookup
 * svgAttributeFromRawValue. The texts mix hyphenated names, camelCase names, xlink: and xml:
 * prefixes, and keywords whose case names end in an underscore. The tests therefore pin exact
 * texts, the full sets of texts with a hyphen or a colon, uniqueness with a round trip, and
 * rejection of near misses.
 */
#include <Pictor2/SVGAttribute.h>

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

using pictor::SVGAttribute;

namespace {

// Lists every case by converting each int from 0 through zoomAndPan, so it relies on the enum's
// values running without gaps from 0 and on zoomAndPan being the last.
std::vector<SVGAttribute> allAttributes() {
    std::vector<SVGAttribute> all;
    for (int i = 0; i <= int(SVGAttribute::zoomAndPan); ++i)
        all.push_back(SVGAttribute(i));
    return all;
}

} // namespace

TEST(SVGAttribute, TextsFollowTheirOwnGroupNotTheName) {
    // A case name alone does not fix its text: clipPath becomes clip-path but clipPathUnits stays
    // as it is, xHeight is hyphenated while xChannelSelector is not, panose1 gains a hyphen before
    // its digit but k1 does not, and the trailing underscore of class_ and operator_ is dropped.
    const std::vector<std::pair<SVGAttribute, QString>> cases = {
        {SVGAttribute::accentHeight, "accent-height"},
        {SVGAttribute::accumulate, "accumulate"},
        {SVGAttribute::clipPath, "clip-path"},
        {SVGAttribute::clipPathUnits, "clipPathUnits"},
        {SVGAttribute::fontSize, "font-size"},
        {SVGAttribute::baseFrequency, "baseFrequency"},
        {SVGAttribute::xHeight, "x-height"},
        {SVGAttribute::xChannelSelector, "xChannelSelector"},
        {SVGAttribute::horizAdvX, "horiz-adv-x"},
        {SVGAttribute::vAlphabetic, "v-alphabetic"},
        {SVGAttribute::strokeWidth, "stroke-width"},
        {SVGAttribute::viewBox, "viewBox"},
        {SVGAttribute::stdDeviation, "stdDeviation"},
        {SVGAttribute::k1, "k1"},
        {SVGAttribute::panose1, "panose-1"},
        {SVGAttribute::xlinkHref, "xlink:href"},
        {SVGAttribute::xlinkArcrole, "xlink:arcrole"},
        {SVGAttribute::xmlSpace, "xml:space"},
        {SVGAttribute::class_, "class"},
        {SVGAttribute::operator_, "operator"},
        {SVGAttribute::zoomAndPan, "zoomAndPan"},
    };
    for (const auto& [attribute, text] : cases)
        EXPECT_EQ(pictor::rawValue(attribute), text);
}

TEST(SVGAttribute, ExactlyTheListedNamesAreHyphenated) {
    // Every text holding a hyphen must be in this list, and every listed text must occur, so a new
    // hyphenated text, or one that loses its hyphen, changes the set and fails the test.
    const QStringList hyphenated = {"accent-height",
                                    "alignment-baseline",
                                    "arabic-form",
                                    "baseline-shift",
                                    "cap-height",
                                    "clip-path",
                                    "clip-rule",
                                    "color-interpolation",
                                    "color-interpolation-filters",
                                    "color-profile",
                                    "color-rendering",
                                    "dominant-baseline",
                                    "enable-background",
                                    "fill-opacity",
                                    "fill-rule",
                                    "flood-color",
                                    "flood-opacity",
                                    "font-family",
                                    "font-size",
                                    "font-size-adjust",
                                    "font-stretch",
                                    "font-style",
                                    "font-variant",
                                    "font-weight",
                                    "glyph-name",
                                    "glyph-orientation-horizontal",
                                    "glyph-orientation-vertical",
                                    "horiz-adv-x",
                                    "horiz-origin-x",
                                    "image-rendering",
                                    "letter-spacing",
                                    "lighting-color",
                                    "marker-end",
                                    "marker-mid",
                                    "marker-start",
                                    "overline-position",
                                    "overline-thickness",
                                    "paint-order",
                                    "pointer-events",
                                    "rendering-intent",
                                    "shape-rendering",
                                    "stop-color",
                                    "stop-opacity",
                                    "strikethrough-position",
                                    "strikethrough-thickness",
                                    "stroke-dasharray",
                                    "stroke-dashoffset",
                                    "stroke-linecap",
                                    "stroke-linejoin",
                                    "stroke-miterlimit",
                                    "stroke-opacity",
                                    "stroke-width",
                                    "text-anchor",
                                    "text-decoration",
                                    "text-rendering",
                                    "transform-origin",
                                    "underline-position",
                                    "underline-thickness",
                                    "unicode-bidi",
                                    "unicode-range",
                                    "units-per-em",
                                    "v-alphabetic",
                                    "v-hanging",
                                    "v-ideographic",
                                    "v-mathematical",
                                    "vector-effect",
                                    "vert-adv-y",
                                    "vert-origin-x",
                                    "vert-origin-y",
                                    "word-spacing",
                                    "writing-mode",
                                    "x-height",
                                    "panose-1"};
    // The only texts with a colon are the seven xlink: names and the three xml: names.
    const QStringList colon = {"xlink:actuate", "xlink:arcrole", "xlink:href", "xlink:role",
                               "xlink:show",    "xlink:title",   "xlink:type", "xml:base",
                               "xml:lang",      "xml:space"};
    // Sets ignore order and repeats, so these comparisons check membership only; repeated texts
    // are caught by the uniqueness test below.
    QSet<QString> withHyphen, withColon;
    for (SVGAttribute attribute : allAttributes()) {
        const QString text = pictor::rawValue(attribute);
        // A text could land in both sets, though none of the listed texts has both a hyphen and a
        // colon.
        if (text.contains('-'))
            withHyphen.insert(text);
        if (text.contains(':'))
            withColon.insert(text);
    }
    EXPECT_EQ(withHyphen, QSet<QString>(hyphenated.begin(), hyphenated.end()));
    EXPECT_EQ(withColon, QSet<QString>(colon.begin(), colon.end()));
}

// Each text must be unseen when it first appears and must parse back to the case that produced it,
// so no two cases share a text and svgAttributeFromRawValue undoes rawValue.
TEST(SVGAttribute, EveryTextIsUniqueAndReadsBack) {
    QSet<QString> texts;
    for (SVGAttribute attribute : allAttributes()) {
        const QString text = pictor::rawValue(attribute);
        EXPECT_FALSE(texts.contains(text)) << text.toStdString();
        texts.insert(text);
        EXPECT_EQ(pictor::svgAttributeFromRawValue(text), attribute) << text.toStdString();
    }
    // 258 distinct texts, one for each case from 0 through zoomAndPan.
    EXPECT_EQ(texts.size(), 258);
}

// Only the exact text is accepted: the camelCase case name, a changed letter case, a missing
// hyphen, a trailing space, the empty string, and the C++ names class_ and xlinkHref all give
// nullopt.
TEST(SVGAttribute, OnlyExactTextsMakeACase) {
    EXPECT_EQ(pictor::svgAttributeFromRawValue(u"stroke-width"), SVGAttribute::strokeWidth);
    EXPECT_EQ(pictor::svgAttributeFromRawValue(u"xlink:href"), SVGAttribute::xlinkHref);
    for (const char16_t* text : {u"strokeWidth", u"Stroke-Width", u"panose1", u"clipPathUnits ",
                                 u"", u"class_", u"xlinkHref"})
        EXPECT_EQ(pictor::svgAttributeFromRawValue(text), std::nullopt)
            << QString::fromUtf16(text).toStdString();
}
