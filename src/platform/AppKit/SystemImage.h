#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace platform {

// A system symbol by name ("plus", "rectangle.fill"): the SVG resources/symbols/<name>.svg of the
// main bundle, drawn in `tint` (by default the palette's button text colour, as template images
// are). A symbol that does not exist gives a null icon.
QIcon systemImage(const QString& name, const QColor& tint = QColor());

} // namespace platform
