/*
 * Connects pictor sketches to painting in three independent steps: fitSketch sets up a QPainter's
 * transform for a target size, draw passes the sketch's body to drawCG, and asCGColor converts a
 * pictor colour.
 */
#include "SketchDrawing.h"

#include "CGDrawable.h"

#include <Pictor2/Color.h>
#include <Pictor2/Sketch.h>

#include <QPainter>

namespace cgr {

void fitSketch(QPainter& painter, const pictor::Sketch& sketch, const QSizeF& size) {
    const pictor::Size s = sketch.size();
    // Example: a 100×50 sketch in a 200×200 area gives sx 2 and sy 4, so the scale is 2 and the
    // offsets are 0 and 50.
    const double sx = size.width() / s.width;
    const double sy = size.height() / s.height;
    const double scale = sy < sx ? sy : sx;
    // The translation comes before the scale so that its offsets are in target units, not sketch
    // units.
    painter.translate((size.width() - s.width * scale) * 0.5,
                      (size.height() - s.height * scale) * 0.5);
    painter.scale(scale, scale);
}

void draw(platform::CGContext& context, const pictor::Sketch& sketch) {
    const pictor::AnyDrawable body = sketch.body();
    drawCG(body.get(), context);
}

platform::CGColor asCGColor(const pictor::Color& color) {
    return platform::CGColor::genericRGB(color.red(), color.green(), color.blue(), color.alpha());
}

} // namespace cgr
