/*
 * Paints the overlay fitted into the widget's contents over a checkerboard. The overlay itself is
 * drawn into a cached Picture keyed by revision, pixel size and device pixel ratio. Each
 * objectWillChange bumps revision_, so the next paint sees a stale key and redraws. Small, fast
 * overlays are drawn inline during paint. Large or slow ones are drawn on the thread pool from a
 * snapshot, with at most one job at a time; the result comes back through takePicture, and the
 * repaint it asks for starts another job if the overlay changed meanwhile.
 */
#include "OverlayCanvas.h"

#include "AlphaGrid.h"

#include <CoreGraphicsRendering/SketchDrawing.h>
#include <Pictor2/Size.h>
#include <overlay/OverlayGen.h>
#include <platform/CoreGraphics/CGContext.h>
#include <platform/Foundation/ErrorTexts.h>
#include <platform/Foundation/Logging.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <cmath>
#include <exception>
#include <vector>

namespace vistrels {

namespace {

// Overlays with more frame lines than this are drawn off the main thread, and so is any
// overlay whose last picture took longer than this.
constexpr std::size_t backgroundFrameLines = 64;
// Compared against lastMilliseconds_, the duration of the most recent draw, inline or in the
// background.
constexpr double backgroundMilliseconds = 50;

// Counts frame lines at every nesting depth, walking nested lists from an explicit stack rather
// than by recursion.
std::size_t frameLineCount(const std::vector<overlay::AspectRatio>& ratios) {
    std::size_t count = 0;
    std::vector<const std::vector<overlay::AspectRatio>*> pending{&ratios};
    while (!pending.empty()) {
        const auto* list = pending.back();
        pending.pop_back();
        count += list->size();
        for (const overlay::AspectRatio& ratio : *list)
            if (ratio.children)
                pending.push_back(&*ratio.children);
    }
    return count;
}

// The overlay alone, fitted into a canvas of `pixels` as the canvas fits it, on a transparent
// picture. What cannot be drawn is left out and named in `failure`.
QImage drawPicture(const overlay::OverlayGen& overlay, QSize pixels, qreal devicePixelRatio,
                   QString& failure) {
    // A null image means the allocation failed, for example at an extreme size; the caller then
    // keeps its previous picture.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        failure = QStringLiteral("not enough memory for a picture of %1 × %2 pixels")
                      .arg(pixels.width())
                      .arg(pixels.height());
        return image;
    }
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    try {
        // Fits the sketch in device-independent units: 1200×800 pixels at ratio 2 gives a 600×400
        // area.
        cgr::fitSketch(painter, overlay, QSizeF(pixels) / devicePixelRatio);
        platform::CGContext context(painter);
        cgr::draw(context, overlay);
    } catch (...) {
        // A throw partway through leaves whatever was already drawn in the image, and the image is
        // still returned.
        failure = platform::ErrorTexts::of(std::current_exception()).summary();
    }
    return image;
}

} // namespace

OverlayCanvas::OverlayCanvas(overlay::OverlayGen& overlay, QWidget* parent)
    : QWidget(parent), overlay_(overlay) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setContentsMargins(16, 16, 16, 16);
    setMinimumSize(100, 100);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The revision is bumped before the change lands; the paint it schedules happens later, in the
    // event loop.
    connect(&overlay_, &overlay::OverlayGen::objectWillChange, this, [this] {
        ++revision_;
        update();
    });
}

OverlayCanvas::~OverlayCanvas() = default;

// Scales by the smaller of the two ratios and centres the result. A 3000×2000 size in a 600×600
// canvas gives s = min(0.2, 0.3) = 0.2, dx = 0, dy = 200, so the rect is (0, 100, 600, 400).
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
    // Judged from the window colour's lightness, so the checkerboard follows the palette, not a
    // separate setting.
    return palette().color(QPalette::Window).lightness() < 128;
}

// Rounds up to whole device pixels: a 301×200 area at ratio 1.5 gives 452×300.
OverlayCanvas::Key OverlayCanvas::currentKey() const {
    const qreal ratio = devicePixelRatioF();
    const QSize area = contentsRect().size();
    return {revision_,
            QSize(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))),
            ratio};
}

// Either condition alone sends drawing to the background; the count walks every nesting level on
// each call.
bool OverlayCanvas::drawsInBackground() const {
    return lastMilliseconds_ > backgroundMilliseconds ||
           frameLineCount(overlay_.ratios()) > backgroundFrameLines;
}

void OverlayCanvas::startRendering(const Key& key) {
    // The worker draws a copy of the overlay as it is now; edits made meanwhile start another
    // picture when this one is done.
    struct Snapshot {
        pictor::Size size;
        pictor::Color background;
        std::vector<overlay::AspectRatio> ratios;
    };
    // Copied on the main thread, so the worker never reads overlay_ while it is being edited.
    auto snapshot = std::make_shared<const Snapshot>(
        Snapshot{overlay_.size(), overlay_.backgroundColor(), overlay_.ratios()});
    // QPointer lets the queued callback tell whether the canvas was deleted while the worker ran.
    QPointer<OverlayCanvas> self(this);
    // Stays true until takePicture, which keeps paintOverlay from starting a second job.
    rendering_ = true;
    QThreadPool::globalInstance()->start([self, snapshot, key] {
        QElapsedTimer timer;
        timer.start();
        QString failure;
        Picture picture{key, {}};
        try {
            // Building the copy can throw too, so it sits inside the same try as the drawing.
            const overlay::OverlayGen copy(snapshot->size, snapshot->background, snapshot->ratios);
            picture.image = drawPicture(copy, key.pixels, key.devicePixelRatio, failure);
        } catch (...) {
            failure = platform::ErrorTexts::of(std::current_exception()).summary();
        }
        const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
        // Back on the main thread, where the canvas lives and is deleted.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, picture = std::move(picture), failure, milliseconds]() mutable {
                if (self)
                    self->takePicture(std::move(picture), failure, milliseconds);
            },
            Qt::QueuedConnection);
    });
}

void OverlayCanvas::keepPicture(Picture picture, const QString& failure, double milliseconds) {
    lastMilliseconds_ = milliseconds;
    // Only a new, non-empty failure is logged, so the same failure repeated on every paint appears
    // once.
    if (!failure.isEmpty() && failure != lastFailure_)
        qCWarning(platform::systemLog).noquote()
            << QStringLiteral("Could not draw the whole overlay: ") + failure;
    lastFailure_ = failure;
    // A null image, for example when allocation fails, keeps the last good picture on screen.
    if (!picture.image.isNull())
        picture_ = std::move(picture);
}

void OverlayCanvas::takePicture(Picture picture, const QString& failure, double milliseconds) {
    // Cleared before update(), so the repaint it triggers may start the next background job.
    rendering_ = false;
    keepPicture(std::move(picture), failure, milliseconds);
    // Emitted whether or not the picture succeeded.
    emit overlayRendered();
    update();
}

void OverlayCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The canvas is opaque: what the overlay does not cover shows the window's background.
    painter.fillRect(rect(), palette().window());
    const QRect area = contentsRect();
    if (area.isEmpty())
        return;
    try {
        paintOverlay(painter, area);
    } catch (...) {
        // Nothing may leave a paint event: the canvas keeps what it painted.
        qCWarning(platform::systemLog).noquote()
            << QStringLiteral("Could not draw the canvas: ") +
                   platform::ErrorTexts::of(std::current_exception()).summary();
    }
}

void OverlayCanvas::paintOverlay(QPainter& painter, const QRect& area) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    const QSizeF canvas(area.size());
    // The checkerboard covers only the fitted rect, the part of the canvas the overlay occupies.
    const QRectF fitted = fittedRect(overlay_.size(), canvas);

    const AlphaGrid& grid = isDarkAppearance() ? darkAlphaGrid() : lightAlphaGrid();
    {
        platform::CGContext context(painter);
        // The pattern fill is wrapped in save and restore, so it does not carry over to the
        // drawImage call below.
        context.saveGState();
        context.setFillColorSpace(grid.patternSpace());
        context.setFillPattern(grid.pattern(), {grid.alpha()});
        const platform::CGRect rects[] = {
            {fitted.x(), fitted.y(), fitted.width(), fitted.height()}};
        context.fillRects(rects);
        context.restoreGState();
    }

    const Key key = currentKey();
    // A missing picture or any key difference (revision, pixels or ratio) asks for a new one.
    if (!picture_ || !(picture_->key == key)) {
        if (drawsInBackground()) {
            // While a job runs, the stale picture keeps being shown; the job's completion repaints
            // and retries with the then-current key.
            if (!rendering_)
                startRendering(key);
        } else {
            QElapsedTimer timer;
            timer.start();
            QString failure;
            // Drawn inline, so this paint already shows the new picture, and its duration decides
            // whether later ones move to the background.
            Picture picture{key, drawPicture(overlay_, key.pixels, key.devicePixelRatio, failure)};
            keepPicture(std::move(picture), failure, double(timer.nsecsElapsed()) / 1e6);
        }
    }
    // The overlay's picture over the checkerboard; a picture of an earlier size is scaled.
    if (picture_)
        painter.drawImage(QRectF(QPointF(0, 0), canvas), picture_->image);
}

} // namespace vistrels
