#pragma once

#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/Foundation/Binding.h>

#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;
class QMenu;

namespace vistrels {

class FrameLineLabel;

// Where a popup of `size` goes for a row at `anchor` (both in screen coordinates) on a screen
// whose free area is `screen`: below the row when it fits there, else above it, else as low as
// the screen allows; moved left as far as needed to stay on the screen, and cut to the screen's
// size.
QRect popoverGeometry(const QRect& anchor, const QSize& size, const QRect& screen);

// One row of the frame-line list: the frame line's label across the row, and the row's context
// menu ("Get Info", "Rotate Frame Line", "Add Nested Frame Line", "Delete"), which opens on a
// secondary click anywhere in the row. Each action works on the frame line as the binding reads
// it at that moment, and edits the tree through the overlay. The row follows every change of
// the overlay's frame lines.
class RatioRowView : public QWidget {
    Q_OBJECT

public:
    RatioRowView(platform::Binding<overlay::AspectRatio> ratio, overlay::OverlayGen* overlay,
                 QWidget* parent = nullptr);

    const platform::Binding<overlay::AspectRatio>& ratio() const { return ratio_; }
    overlay::OverlayGen* overlay() const { return overlay_; }
    FrameLineLabel* label() const { return label_; }

    QMenu* contextMenu() const { return menu_; }
    QAction* getInfoAction() const { return getInfoAction_; }
    QAction* rotateAction() const { return rotateAction_; }
    QAction* addNestedAction() const { return addNestedAction_; }
    QAction* deleteAction() const { return deleteAction_; }

    // Set by "Get Info" and never cleared.
    bool presentPopover() const { return presentPopover_; }
    // The popup that "Get Info" shows: the frame-line form for this row's frame line. None
    // before "Get Info" and after the popup has closed.
    QWidget* popover() const { return popover_; }

public slots:
    // "Get Info": shows the frame-line form for this frame line in a popup under the row, or
    // wherever it fits on the screen (popoverGeometry).
    void getInfo();
    // "Rotate Frame Line": width and height swap places.
    void rotate();
    // "Add Nested Frame Line": a new default frame line, last under this one.
    void addNested();
    // "Delete": this frame line goes, with everything nested in it.
    void remove();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The open menu takes the Delete key it shows beside "Delete".
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Binding<overlay::AspectRatio> ratio_;
    QPointer<overlay::OverlayGen> overlay_;
    FrameLineLabel* label_;
    QMenu* menu_;
    QAction* getInfoAction_;
    QAction* rotateAction_;
    QAction* addNestedAction_;
    QAction* deleteAction_;
    bool presentPopover_ = false;
    QPointer<QWidget> popover_;
};

} // namespace vistrels
