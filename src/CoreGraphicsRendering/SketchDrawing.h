#pragma once

#include <platform/CoreGraphics/CGColor.h>
#include <platform/CoreGraphics/CGContext.h>

#include <QSizeF>

class QPainter;

namespace pictor {
class Color;
class Sketch;
} // namespace pictor

namespace cgr {

// Changes the painter's transform so that the sketch's size fits inside `size`, centred, its
// proportions kept: a translation by the spare room's halves, then a uniform scale. Paints
// nothing.
void fitSketch(QPainter& painter, const pictor::Sketch& sketch, const QSizeF& size);

// Paints the sketch's body (read once) into the context under its current transform, when the
// body has a CoreGraphics form; adds no transform and saves, clears or restores nothing.
void draw(platform::CGContext& context, const pictor::Sketch& sketch);

// The colour in the generic RGB colour space, its components unchanged.
platform::CGColor asCGColor(const pictor::Color& color);

} // namespace cgr
