#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace pictor {

// SVG attribute names, by which elements can be sorted into layers. Each case stands for one
// attribute; rawValue() gives its text. `class` and `operator` are spelt with a trailing
// underscore.
enum class SVGAttribute {
#define SVG_ATTRIBUTE(name, text) name,
#include "SVGAttributes.def"
#undef SVG_ATTRIBUTE
};

// The attribute text of a case ("stroke-width" for strokeWidth, "xlink:href" for xlinkHref).
QString rawValue(SVGAttribute attribute);

// The case whose text is exactly `text` (case-sensitive); nothing for any other text.
std::optional<SVGAttribute> svgAttributeFromRawValue(QStringView text);

} // namespace pictor
