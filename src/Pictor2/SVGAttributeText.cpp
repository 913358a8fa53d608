/*
 * Writes colour and stroke attributes, and the text of a point, onto XML elements for the SVG
 * writer; strokeColor and fillColor are addAttribute with fixed keys.
 */
#include "SVGAttributeText.h"

#include "Vector.h"

#include <platform/Foundation/NumberText.h>

namespace pictor {

void addAttribute(XMLElement& element, const std::optional<Color>& color, const QString& key) {
    if (!color) {
        element.setAttribute(key, QStringLiteral("none"));
        return;
    }
    element.setAttribute(key, color->toHex());
    // Compared exactly, so alpha 0.5 with key "fill" adds "fill-opacity" 0.5, while an opaque
    // colour adds nothing.
    if (color->alpha() != 1.0)
        element.addAttribute(color->alpha(), key + QStringLiteral("-opacity"));
}

void strokeWidth(XMLElement& element, std::optional<double> width) {
    // 1 is the SVG default stroke width, so writing it would change nothing.
    if (width && *width != 1.0)
        element.addAttribute(*width, QStringLiteral("stroke-width"));
}

void strokeColor(XMLElement& element, const std::optional<Color>& color) {
    addAttribute(element, color, QStringLiteral("stroke"));
}

void fillColor(XMLElement& element, const std::optional<Color>& color) {
    addAttribute(element, color, QStringLiteral("fill"));
}

QString pointText(const Vector& point) {
    // Each coordinate is written in numberText's form and the two are joined by a comma.
    return platform::numberText(point.x) + u',' + platform::numberText(point.y);
}

} // namespace pictor
