#pragma once

#include <QRectF>
#include <QWidget>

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
class OverlayCanvas : public QWidget {
    Q_OBJECT
public:
    explicit OverlayCanvas(overlay::OverlayGen& overlay, QWidget* parent = nullptr);

    overlay::OverlayGen& overlay() const { return overlay_; }

    // The rectangle an overlay of `size` covers in a canvas of `canvas`: scaled by the smaller
    // of the two ratios (the width's on a tie) and centred.
    static QRectF fittedRect(const pictor::Size& size, const QSizeF& canvas);

    // Whether the dark checkerboard is used: the palette's window colour is dark.
    bool isDarkAppearance() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    overlay::OverlayGen& overlay_;
};

} // namespace vistrels
