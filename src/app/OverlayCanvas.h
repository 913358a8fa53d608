#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <optional>

class QPainter;

namespace overlay {
class OverlayGen;
}
namespace pictor {
struct Size;
}

namespace vistrels {

// The editor's drawing area: the overlay scaled to fit and centred, over the transparency
// checkerboard of the current appearance, redrawn on every change of the overlay. The
// checkerboard covers only the overlay's rectangle, so what the overlay erases shows it.
// The canvas keeps a padding of its own (its contents margins), 16 on every side.
//
// The overlay is drawn as one transparent picture over the checkerboard. An overlay of many
// frame lines, or one whose last picture took long, is drawn off the main thread: the canvas
// keeps showing the last picture (scaled to fit) until the new one is ready, so the window
// stays responsive whatever the document holds. A picture that fails to draw is logged; the
// canvas then shows what was drawn.
class OverlayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit OverlayCanvas(overlay::OverlayGen& overlay, QWidget* parent = nullptr);
    ~OverlayCanvas() override;

    overlay::OverlayGen& overlay() const { return overlay_; }

    // The rectangle an overlay of `size` covers in a canvas of `canvas`: scaled by the smaller
    // of the two ratios (the width's on a tie) and centred.
    static QRectF fittedRect(const pictor::Size& size, const QSizeF& canvas);

    // Whether the dark checkerboard is used: the palette's window colour is dark.
    bool isDarkAppearance() const;

    // Whether a picture is being drawn off the main thread.
    bool isRendering() const { return rendering_; }

signals:
    // A picture drawn off the main thread is ready; the canvas repaints with it.
    void overlayRendered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What a picture shows: the overlay as it was at one change, at one size.
    struct Key {
        std::uint64_t revision = 0;
        QSize pixels;
        qreal devicePixelRatio = 1;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Picture {
        Key key;
        QImage image;
    };

    Key currentKey() const;
    bool drawsInBackground() const;
    void startRendering(const Key& key);
    void paintOverlay(QPainter& painter, const QRect& area);
    // Keeps a picture drawn here or off the main thread, logging a failure once.
    void keepPicture(Picture picture, const QString& failure, double milliseconds);
    void takePicture(Picture picture, const QString& failure, double milliseconds);

    overlay::OverlayGen& overlay_;
    std::uint64_t revision_ = 0;
    std::optional<Picture> picture_;
    bool rendering_ = false;
    double lastMilliseconds_ = 0;
    QString lastFailure_;
};

} // namespace vistrels
