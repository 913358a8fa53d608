#include "Path.h"

#include <QStringList>

namespace pictor {

std::optional<XMLElement> Path::svgElement() const {
    QStringList texts;
    for (const Vector& point : points)
        texts << pointText(point);
    XMLElement element(QStringLiteral("polyline"));
    element.addAttribute(texts.join(u' '), QStringLiteral("points"));
    element.strokeColor(Color::black());
    element.addAttribute(QStringLiteral("none"), QStringLiteral("fill"));
    return element;
}

} // namespace pictor
