#pragma once

#include <Pictor2/SVGAttributeText.h>

#include <QString>

#include <optional>
#include <sstream>

// An element as compact XML text ("<rect x=\"0.0\" .../>"), or "nothing" for no element.
inline QString elementText(const std::optional<pictor::XMLElement>& element) {
    if (!element)
        return QStringLiteral("nothing");
    std::ostringstream out;
    element->node().print(out, "", pugi::format_raw);
    return QString::fromStdString(out.str());
}
