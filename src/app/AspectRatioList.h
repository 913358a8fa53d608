#pragma once

#include <OutlineView/OutlineView.h>
#include <overlay/AspectRatio.h>
#include <overlay/OverlayGen.h>
#include <platform/Foundation/Binding.h>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTreeView;

namespace vistrels {

class RatioRowView;

// The frame-line list of the editor window: the section "Frame Lines" holding the outline of the
// overlay's frame lines, one row per frame line, nested ones under the frame line holding them.
// Selecting a row writes the selection; the outline's context menu adds a frame line at the top
// level. The selected row is drawn emphasised while the list has the keyboard focus, and the
// current row is ringed. After each change of the overlay's frame lines the outline follows, at the
// next turn of the event loop.
class AspectRatioList : public QWidget {
    Q_OBJECT

public:
    AspectRatioList(overlay::OverlayGen& overlay,
                    platform::Binding<std::optional<overlay::AspectRatio>> selection,
                    QWidget* parent = nullptr);
    ~AspectRatioList() override;

    overlay::OverlayGen& overlay() const { return *overlay_; }

    // The row builder: a row for the frame line, given this list's overlay.
    RatioRowView* ratioRowContent(platform::Binding<overlay::AspectRatio> ratio) const;

    QLabel* sectionTitle() const { return title_; }
    QTreeView* outlineView() const;
    QMenu* contextMenu() const { return menu_; }
    QAction* addFrameLineAction() const { return addFrameLineAction_; }
    // The row of the selected frame line; none without a selection.
    RatioRowView* selectedRow() const;

    // Tall enough for the title and about ten rows.
    QSize sizeHint() const override;

public slots:
    // "Add Frame Line": a new default frame line at the end of the top level.
    void addFrameLine();
    // Brings the outline to the overlay's frame lines now.
    void updateOutline();

protected:
    // The outline's keys: Delete and Backspace do the selected row's "Delete", the menu key
    // opens the selected row's menu.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleUpdate();

    QPointer<overlay::OverlayGen> overlay_;
    platform::Binding<std::optional<overlay::AspectRatio>> selection_;
    std::unique_ptr<outline::OutlineView<overlay::AspectRatio>> outline_;
    QLabel* title_;
    QMenu* menu_;
    QAction* addFrameLineAction_;
    bool updatePending_ = false;
};

} // namespace vistrels
