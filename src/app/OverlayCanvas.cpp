#include "OverlayCanvas.h"

#include "AlphaGrid.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <Pictor2/Size.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>

#include <QPainter>

namespace vistrels {

OverlayCanvas::OverlayCanvas(overlay::OverlayGen& overlay, QWidget* parent)
    : QWidget(parent), overlay_(overlay) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContentsMargins(16, 16, 16, 16);
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&overlay_, &overlay::OverlayGen::objectWillChange, this, qOverload<>(&QWidget::update));
}

QRectF OverlayCanvas::fittedRect(const pictor::Size& size, const QSizeF& canvas) {
    const double w = size.width;
    const double h = size.height;
    const double W = canvas.width();
    const double H = canvas.height();
    const double sx = W / w;
    const double sy = H / h;
    const double s = sy < sx ? sy : sx;
    const double dx = W - w * s;
    const double dy = H - s * h;
    return {dx / 2, dy / 2, W - dx, H - dy};
}

bool OverlayCanvas::isDarkAppearance() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

void OverlayCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The canvas is opaque: what the overlay does not cover shows the window's background.
    painter.fillRect(rect(), palette().window());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    painter.translate(area.topLeft());
    const QSizeF canvas(area.size());
    const QRectF fitted = fittedRect(overlay_.size(), canvas);

    const AlphaGrid& grid = isDarkAppearance() ? darkAlphaGrid() : lightAlphaGrid();
    {
        platform::CGContext context(painter);
        context.saveGState();
        context.setFillColorSpace(grid.patternSpace());
        context.setFillPattern(grid.pattern(), {grid.alpha()});
        const platform::CGRect rects[] = {
            {fitted.x(), fitted.y(), fitted.width(), fitted.height()}};
        context.fillRects(rects);
        context.restoreGState();
    }

    cgr::fitSketch(painter, overlay_, canvas);
    platform::CGContext context(painter);
    context.beginTransparencyLayer();
    cgr::draw(context, overlay_);
    context.endTransparencyLayer();
}

} // namespace vistrels
