#pragma once

#include "SVGAttributeText.h"

#include <optional>

namespace pictor {

class Drawable;

// A drawable with an SVG form. Every call builds new elements, which belong to the caller;
// nothing means the drawable leaves no trace in a document.
class SVGDrawable {
public:
    virtual ~SVGDrawable() = default;

    virtual std::optional<XMLElement> svgElement() const = 0;
    // The form a context in debug mode asks for.
    virtual std::optional<XMLElement> debugSVG() const { return svgElement(); }

protected:
    SVGDrawable() = default;
    SVGDrawable(const SVGDrawable&) = default;
    SVGDrawable& operator=(const SVGDrawable&) = default;
};

// The element of a drawable that has an SVG form (its debug form when `debug`); nothing for a
// drawable without one.
std::optional<XMLElement> svgElement(const Drawable& drawable, bool debug = false);

} // namespace pictor
