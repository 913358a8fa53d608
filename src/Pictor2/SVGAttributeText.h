#pragma once

#include "Color.h"

#include <platform/Foundation/XMLElement.h>

#include <QString>

#include <optional>

namespace pictor {

class Vector;

using platform::XMLElement;

// Colour and geometry attribute forms of the SVG writer on a plain XML element.

// No colour writes "none"; a colour writes "#RRGGBB" and, when its alpha is not exactly 1.0, the
// alpha under key + "-opacity".
void addAttribute(XMLElement& element, const std::optional<Color>& color, const QString& key);

// "stroke-width", left out when absent or exactly 1.0.
void strokeWidth(XMLElement& element, std::optional<double> width);
void strokeColor(XMLElement& element, const std::optional<Color>& color);
void fillColor(XMLElement& element, const std::optional<Color>& color);

// "x,y" in number form; z is never written.
QString pointText(const Vector& point);

} // namespace pictor
