#include "CGContext.h"

#include "CGPattern.h"

#include <QColorSpace>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

struct GraphicsState {
    CGColor stroke = CGColor::black();
    CGColor fill = CGColor::black();
    std::shared_ptr<const CGPattern> fillPattern;
    bool fillIsPattern = false;
    CGFloat fillPatternAlpha = 1;
    CGFloat lineWidth = 1;
    QTransform world; // user space to the painter's coordinates
};

struct Layer {
    QImage image;
    std::unique_ptr<QPainter> painter;
};

bool finite(CGFloat v) {
    return std::isfinite(v);
}

bool finiteTransform(const QTransform& t) {
    return finite(t.m11()) && finite(t.m12()) && finite(t.m21()) && finite(t.m22()) &&
           finite(t.dx()) && finite(t.dy());
}

// The device's size in the painter's coordinates: images and pixmaps count physical pixels,
// widgets count in device-independent units already.
QSizeF logicalSize(const QPaintDevice& device) {
    switch (device.devType()) {
    case QInternal::Image:
        return static_cast<const QImage&>(device).deviceIndependentSize();
    case QInternal::Pixmap:
        return static_cast<const QPixmap&>(device).deviceIndependentSize();
    default:
        return {qreal(device.width()), qreal(device.height())};
    }
}

} // namespace

struct CGContext::Private {
    std::unique_ptr<QImage> image;        // bitmap contexts
    std::unique_ptr<QPainter> ownPainter; // bitmap contexts
    QPainter* painter = nullptr;          // the base painter
    QTransform base;                      // base space to the painter's coordinates
    GraphicsState state;
    std::vector<GraphicsState> stack;
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::size_t> layerStackDepth; // saved-state depth at each layer's begin
    QPainterPath path;                        // in the painter's coordinates
    std::optional<QPointF> current;           // current point, painter's coordinates

    QPainter& target() { return layers.empty() ? *painter : *layers.back()->painter; }

    bool strokes() const { return state.lineWidth > 0 && finite(state.lineWidth); }

    // Ends the current path and gives it back when it can be painted: finite points under an
    // invertible, finite transform.
    std::optional<QPainterPath> takePaintablePath() {
        QPainterPath taken = std::exchange(path, QPainterPath());
        current.reset();
        if (!finiteTransform(state.world) || !state.world.isInvertible())
            return std::nullopt;
        for (int i = 0; i < taken.elementCount(); ++i)
            if (!finite(taken.elementAt(i).x) || !finite(taken.elementAt(i).y))
                return std::nullopt;
        return taken;
    }

    void prepare(QPainter& p) {
        p.setTransform(state.world);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(1);
    }

    QPen pen(qreal width) const {
        QPen pen(state.stroke.toQColor());
        pen.setWidthF(width);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(5); // the desktop's miter limit of 10 line widths, in Qt's half widths
        pen.setCosmetic(false);
        return pen;
    }

    // Strokes a path given in user space. Qt refuses pen widths from 32768 up, so a wider line
    // is drawn in a space scaled down by its width's excess, which paints the same.
    void stroke(QPainter& p, QPainterPath path) {
        constexpr qreal widest = 16384;
        qreal width = state.lineWidth;
        QTransform world = state.world;
        if (width > widest) {
            const qreal k = width / widest;
            world = QTransform::fromScale(k, k) * world;
            path = QTransform::fromScale(1 / k, 1 / k).map(path);
            width = widest;
        }
        p.setTransform(world);
        if (image) {
            // The stroke reaches at most a miter (five line widths) past its path.
            const qreal scale =
                std::hypot(world.m11(), world.m12()) + std::hypot(world.m21(), world.m22());
            if (offDevice(p, world.mapRect(path.controlPointRect()), 5 * width * scale))
                return;
            // Bitmaps fill the stroke's outline: Qt's own stroking of lines up to a pixel wide
            // gives pixels that depend on where the device's edges lie, and a picture painted in
            // bands must get the pixels it gets when painted whole.
            const QPainterPath outline = QPainterPathStroker(pen(width)).createStroke(path);
            p.setPen(Qt::NoPen);
            p.setBrush(state.stroke.toQColor());
            p.drawPath(outline);
            return;
        }
        p.setPen(pen(width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    // Whether painting within `bounds` (in the device's pixels) widened by `margin` on every side
    // leaves the bitmap's pixels untouched, antialiasing included. Bitmaps painted in bands ask
    // this of every shape for every band, so it skips what lies outside before Qt's work on it.
    bool offDevice(const QPainter& p, const QRectF& bounds, qreal margin) const {
        const QPaintDevice* device = p.device();
        const qreal m = margin + 2;
        // A line's bounds have no height or no width: only what is not finite is left alone.
        if (!device || !std::isfinite(m) || !std::isfinite(bounds.left()) ||
            !std::isfinite(bounds.top()) || !std::isfinite(bounds.right()) ||
            !std::isfinite(bounds.bottom()))
            return false;
        return !bounds.adjusted(-m, -m, m, m)
                    .intersects(QRectF(0, 0, device->width(), device->height()));
    }

    // Fills a rectangle with the painter's brush. Bitmaps fill it as a path: Qt's fast
    // rectangle fill gives edge pixels that depend on where the device's edges lie.
    void drawRect(QPainter& p, const QRectF& rect) const {
        if (!image) {
            p.drawRect(rect);
            return;
        }
        if (offDevice(p, p.transform().mapRect(rect), 0))
            return;
        QPainterPath path;
        path.addRect(rect);
        p.drawPath(path);
    }

    // The brush of the current fill, or none when nothing is to be filled.
    std::optional<QBrush> brush(QPainter& p) const {
        if (!state.fillIsPattern)
            return QBrush(state.fill.toQColor());
        if (!state.fillPattern)
            return std::nullopt;
        const CGPattern& pattern = *state.fillPattern;
        const CGFloat xStep = pattern.xStep(), yStep = pattern.yStep();
        if (!(xStep > 0) || !(yStep > 0) || !finite(xStep) || !finite(yStep))
            return std::nullopt;
        const QTransform m = pattern.matrix().toQTransform();
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const qreal k = dpr * std::sqrt(std::abs(m.determinant()) * std::abs(base.determinant()));
        if (!(k > 0) || !finite(k))
            return std::nullopt;
        const int tw = std::max(1, static_cast<int>(std::ceil(xStep * k)));
        const int th = std::max(1, static_cast<int>(std::ceil(yStep * k)));
        if (tw > 4096 || th > 4096)
            return std::nullopt;
        QImage tile(tw, th, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        {
            QPainter tp(&tile);
            tp.setRenderHint(QPainter::Antialiasing);
            tp.scale(k, k);
            tp.setClipRect(pattern.bounds().toQRectF());
            CGContext cell(tp);
            pattern.drawCell(cell);
        }
        const bool invertible = state.world.isInvertible();
        if (!invertible)
            return std::nullopt;
        QBrush b(tile);
        // A texel t lands at t / k in pattern space, then through the pattern matrix into base
        // space, then into the painter's coordinates; the painter adds the world transform,
        // so the brush transform takes it out again. Tiles are thus anchored to the base space.
        b.setTransform(QTransform::fromScale(1 / k, 1 / k) * m * base * state.world.inverted());
        return b;
    }

    void paintRects(std::span<const CGRect> rects, bool fill, bool stroke) {
        QPainter& p = target();
        if (!finiteTransform(state.world))
            return;
        prepare(p);
        if (fill) {
            const auto b = brush(p);
            if (b) {
                p.setPen(Qt::NoPen);
                p.setBrush(*b);
                if (state.fillIsPattern)
                    p.setOpacity(std::clamp(state.fillPatternAlpha, 0.0, 1.0));
                for (const CGRect& r : rects)
                    if (r.isFinite())
                        drawRect(p, r.toQRectF());
                p.setOpacity(1);
            }
        }
        if (stroke && strokes()) {
            for (const CGRect& r : rects) {
                if (!r.isFinite())
                    continue;
                QPainterPath outline;
                outline.addRect(r.toQRectF());
                this->stroke(p, outline);
            }
        }
    }
};

CGContext::CGContext(std::unique_ptr<Private> priv) : d(std::move(priv)) {}

std::unique_ptr<CGContext> CGContext::overImage(std::unique_ptr<QImage> image,
                                                const QTransform& base) {
    auto priv = std::make_unique<Private>();
    priv->ownPainter = std::make_unique<QPainter>();
    if (!priv->ownPainter->begin(image.get()))
        return nullptr;
    priv->ownPainter->setRenderHint(QPainter::Antialiasing);
    priv->image = std::move(image);
    priv->painter = priv->ownPainter.get();
    priv->base = base;
    priv->state.world = base;
    return std::unique_ptr<CGContext>(new CGContext(std::move(priv)));
}

std::unique_ptr<CGContext> CGContext::makeBitmap(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1 || width > maximumBitmapSide || height > maximumBitmapSide)
        return nullptr;
    const auto bytesPerRow = static_cast<std::size_t>(width) * 4;
    // Zeroed memory from the system: untouched pages cost nothing until they are read.
    auto* pixels = static_cast<uchar*>(std::calloc(static_cast<std::size_t>(height), bytesPerRow));
    if (!pixels)
        return nullptr;
    auto image = std::make_unique<QImage>(pixels, static_cast<int>(width), static_cast<int>(height),
                                          static_cast<qsizetype>(bytesPerRow),
                                          QImage::Format_ARGB32_Premultiplied, &std::free, pixels);
    if (image->isNull()) {
        std::free(pixels);
        return nullptr;
    }
    image->setColorSpace(QColorSpace(QColorSpace::SRgb));
    // The base space is y up from the bottom-left corner, as on the desktop platform.
    return overImage(std::move(image), QTransform(1, 0, 0, -1, 0, static_cast<qreal>(height)));
}

std::unique_ptr<CGContext> CGContext::makeBitmapBand(uchar* pixels, qsizetype bytesPerLine,
                                                     std::int64_t width, std::int64_t rows,
                                                     std::int64_t top, std::int64_t pictureHeight) {
    constexpr std::int64_t most = std::numeric_limits<int>::max();
    if (!pixels || width < 1 || rows < 1 || width > most || rows > most || top < 0 ||
        pictureHeight - top < rows || bytesPerLine < width * 4)
        return nullptr;
    auto image = std::make_unique<QImage>(pixels, static_cast<int>(width), static_cast<int>(rows),
                                          bytesPerLine, QImage::Format_ARGB32_Premultiplied);
    if (image->isNull())
        return nullptr;
    // The whole picture's base space, moved up by the rows above the band.
    return overImage(std::move(image),
                     QTransform(1, 0, 0, -1, 0, static_cast<qreal>(pictureHeight - top)));
}

CGContext::CGContext(QPainter& painter) : d(std::make_unique<Private>()) {
    d->painter = &painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    d->base = QTransform();
    d->state.world = painter.transform();
}

CGContext::~CGContext() {
    while (!d->layers.empty())
        endTransparencyLayer();
    if (d->ownPainter)
        d->ownPainter->end();
    else
        d->painter->restore();
}

void CGContext::saveGState() {
    d->stack.push_back(d->state);
}

void CGContext::restoreGState() {
    const std::size_t floor = d->layerStackDepth.empty() ? 0 : d->layerStackDepth.back();
    if (d->stack.size() <= floor)
        return; // unbalanced restore: nothing to restore
    d->state = d->stack.back();
    d->stack.pop_back();
}

void CGContext::setStrokeColor(const CGColor& color) {
    d->state.stroke = color;
}

void CGContext::setRGBStrokeColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    d->state.stroke = CGColor::genericRGB(red, green, blue, alpha);
}

void CGContext::setFillColor(const CGColor& color) {
    d->state.fill = color;
    d->state.fillIsPattern = false;
    d->state.fillPattern.reset();
}

void CGContext::setRGBFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    setFillColor(CGColor::genericRGB(red, green, blue, alpha));
}

void CGContext::setFillColorSpace(const CGColorSpace& space) {
    switch (space.model()) {
    case CGColorSpace::Model::pattern:
        d->state.fillIsPattern = true;
        d->state.fillPattern.reset();
        d->state.fillPatternAlpha = 1;
        break;
    case CGColorSpace::Model::monochrome:
        setFillColor(CGColor::genericGray(0, 1));
        break;
    case CGColorSpace::Model::rgb:
        setFillColor(CGColor::genericRGB(0, 0, 0, 1));
        break;
    }
}

void CGContext::setFillPattern(std::shared_ptr<const CGPattern> pattern,
                               const std::vector<CGFloat>& components) {
    d->state.fillIsPattern = true;
    d->state.fillPattern = std::move(pattern);
    d->state.fillPatternAlpha = components.empty() ? 1.0 : components.back();
}

void CGContext::setLineWidth(CGFloat width) {
    d->state.lineWidth = width;
}

const CGColor& CGContext::strokeColor() const {
    return d->state.stroke;
}

std::optional<CGColor> CGContext::fillColor() const {
    if (d->state.fillIsPattern)
        return std::nullopt;
    return d->state.fill;
}

CGFloat CGContext::lineWidth() const {
    return d->state.lineWidth;
}

CGAffineTransform CGContext::getCTM() const {
    return CGAffineTransform::fromQTransform(d->state.world * d->base.inverted());
}

CGAffineTransform CGContext::userSpaceToDeviceSpaceTransform() const {
    const QPaintDevice* device = d->target().device();
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    return CGAffineTransform::fromQTransform(d->state.world * QTransform::fromScale(dpr, dpr));
}

CGRect CGContext::clipBoundingBox() const {
    const QTransform& world = d->state.world;
    const QPaintDevice* device = d->target().device();
    if (!device || !finiteTransform(world))
        return {};
    // Inverted here rather than by QTransform, which takes a tiny scale for a singular one.
    const CGAffineTransform forward = CGAffineTransform::fromQTransform(world);
    const CGFloat det = forward.a * forward.d - forward.b * forward.c;
    if (det == 0 || !finite(det))
        return {};
    const CGAffineTransform back = forward.inverted();
    const QSizeF size = logicalSize(*device);
    const CGPoint first = back.apply({0, 0});
    CGFloat minX = first.x, minY = first.y, maxX = first.x, maxY = first.y;
    for (const CGPoint corner : {CGPoint{size.width(), 0}, CGPoint{0, size.height()},
                                 CGPoint{size.width(), size.height()}}) {
        const CGPoint p = back.apply(corner);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const CGRect box(minX, minY, maxX - minX, maxY - minY);
    return box.isFinite() ? box : CGRect();
}

void CGContext::concatCTM(const CGAffineTransform& transform) {
    d->state.world = transform.toQTransform() * d->state.world;
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
    concatCTM(CGAffineTransform::translation(tx, ty));
}

void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
    concatCTM(CGAffineTransform::scale(sx, sy));
}

void CGContext::rotateCTM(CGFloat radians) {
    concatCTM(CGAffineTransform::rotation(radians));
}

void CGContext::fillRect(const CGRect& rect) {
    d->paintRects({&rect, 1}, true, false);
}

void CGContext::fillRects(std::span<const CGRect> rects) {
    d->paintRects(rects, true, false);
}

void CGContext::strokeRect(const CGRect& rect) {
    d->paintRects({&rect, 1}, false, true);
}

void CGContext::clearRect(const CGRect& rect) {
    if (!rect.isFinite() || !finiteTransform(d->state.world))
        return;
    QPainter& p = d->target();
    p.setTransform(d->state.world);
    p.setOpacity(1);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    d->drawRect(p, rect.toQRectF());
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CGContext::beginPath() {
    d->path = QPainterPath();
    d->current.reset();
}

void CGContext::moveTo(CGFloat x, CGFloat y) {
    const QPointF p = d->state.world.map(QPointF(x, y));
    d->path.moveTo(p);
    d->current = p;
}

void CGContext::addLineTo(CGFloat x, CGFloat y) {
    if (!d->current)
        return; // no current point: nothing to draw from
    const QPointF p = d->state.world.map(QPointF(x, y));
    d->path.lineTo(p);
    d->current = p;
}

void CGContext::addRect(const CGRect& rect) {
    const QRectF r = rect.toQRectF();
    d->path.addPolygon(d->state.world.map(QPolygonF(r)));
    d->path.closeSubpath();
    d->current = d->state.world.map(r.topLeft());
}

void CGContext::closePath() {
    if (d->current)
        d->path.closeSubpath();
}

bool CGContext::isPathEmpty() const {
    return d->path.elementCount() == 0;
}

void CGContext::strokePath() {
    const std::optional<QPainterPath> path = d->takePaintablePath();
    if (!path || !d->strokes())
        return;
    QPainter& p = d->target();
    // The path was built in the painter's coordinates; the line width is in user space. A
    // stroke reaches at most a miter (five line widths) past its path.
    const QTransform& w = d->state.world;
    const qreal scale = std::hypot(w.m11(), w.m12()) + std::hypot(w.m21(), w.m22());
    if (d->image && d->offDevice(p, path->controlPointRect(), 5 * d->state.lineWidth * scale))
        return;
    d->prepare(p);
    d->stroke(p, w.inverted().map(*path));
}

void CGContext::fillPath() {
    std::optional<QPainterPath> path = d->takePaintablePath();
    if (!path)
        return;
    QPainter& p = d->target();
    d->prepare(p);
    const auto b = d->brush(p);
    if (!b)
        return;
    if (d->image && d->offDevice(p, path->controlPointRect(), 0))
        return; // the path is built in the bitmap's pixels
    path->setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(*b);
    if (d->state.fillIsPattern)
        p.setOpacity(std::clamp(d->state.fillPatternAlpha, 0.0, 1.0));
    p.drawPath(d->state.world.inverted().map(*path));
    p.setOpacity(1);
}

void CGContext::beginTransparencyLayer() {
    saveGState();
    QPainter& parent = d->target();
    QPaintDevice* device = parent.device();
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const int w = device ? static_cast<int>(std::ceil(device->width() * dpr)) : 1;
    const int h = device ? static_cast<int>(std::ceil(device->height() * dpr)) : 1;
    auto layer = std::make_unique<Layer>();
    layer->image = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    if (layer->image.isNull())
        layer->image = QImage(1, 1, QImage::Format_ARGB32_Premultiplied); // painting is lost
    layer->image.setDevicePixelRatio(dpr);
    layer->image.fill(Qt::transparent);
    layer->painter = std::make_unique<QPainter>(&layer->image);
    layer->painter->setRenderHint(QPainter::Antialiasing);
    d->layers.push_back(std::move(layer));
    d->layerStackDepth.push_back(d->stack.size());
}

void CGContext::endTransparencyLayer() {
    if (d->layers.empty())
        return;
    std::unique_ptr<Layer> layer = std::move(d->layers.back());
    d->layers.pop_back();
    const std::size_t depth = d->layerStackDepth.back();
    d->layerStackDepth.pop_back();
    layer->painter->end();
    QPainter& parent = d->target();
    parent.save();
    parent.resetTransform();
    parent.setOpacity(1);
    parent.setCompositionMode(QPainter::CompositionMode_SourceOver);
    parent.drawImage(QPointF(0, 0), layer->image);
    parent.restore();
    // Back to the state saved when the layer began, dropping any left unrestored within it.
    d->stack.resize(depth);
    restoreGState();
}

const QImage* CGContext::bitmap() const {
    return d->image.get();
}

std::optional<QImage> CGContext::makeImage() const {
    if (!d->image)
        return std::nullopt;
    QImage copy = d->image->copy();
    if (copy.isNull())
        return std::nullopt;
    return copy;
}

} // namespace platform
