/*
 * Builds one list row: a label bound to the frame line and a context menu whose actions read the
 * binding when triggered and edit the tree through the overlay. popoverGeometry cuts a requested
 * size to the screen and places it below, above or flush with the screen's bottom. getInfo builds
 * a fresh RatioEditView in a scrolling popup, places it with that rule and widens it for a scroll
 * bar when its height was cut. The overlay is held through a QPointer, so each tree edit and the
 * popup first check that it still exists.
 */
#include "RatioRowView.h"

#include "FrameLineLabel.h"
#include "OverlayTreeEdits.h"
#include "RatioEditView.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/SystemImage.h>

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vistrels {

using overlay::AspectRatio;

namespace {

// An empty symbol or help leaves the action without an icon or a tooltip.
QAction* addItem(QMenu* menu, const QString& title, const QString& symbol, const QString& help) {
    QAction* action = menu->addAction(title);
    if (!symbol.isEmpty())
        action->setIcon(platform::systemImage(symbol));
    if (!help.isEmpty())
        action->setToolTip(help);
    return action;
}

} // namespace

QRect popoverGeometry(const QRect& anchor, const QSize& size, const QRect& screen) {
    // Cutting the size first means width and height never exceed the screen, which keeps the clamp
    // below well ordered.
    const int width = std::min(size.width(), screen.width());
    const int height = std::min(size.height(), screen.height());
    const int screenBottom = screen.top() + screen.height();
    int y = anchor.top() + anchor.height(); // below the anchor
    // Example: screen top 0 and height 800, row top 700 and height 20, popup height 300: below
    // would end at 1020, past 800; above is 400, not under 0, so y is 400. Were above negative,
    // the popup would end at the screen's bottom.
    if (y + height > screenBottom) {
        const int above = anchor.top() - height;
        y = above >= screen.top() ? above : screenBottom - height;
    }
    // The row's left edge, moved right to the screen's left edge or left so the popup's right edge
    // stays on the screen.
    const int x = std::clamp(anchor.left(), screen.left(), screen.left() + screen.width() - width);
    return {x, y, width, height};
}

RatioRowView::RatioRowView(platform::Binding<AspectRatio> ratio, overlay::OverlayGen* overlay,
                           QWidget* parent)
    : QWidget(parent), ratio_(std::move(ratio)), overlay_(overlay),
      label_(new FrameLineLabel(ratio_, this)), menu_(new QMenu(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addStretch(1);

    menu_->setToolTipsVisible(true);
    getInfoAction_ =
        addItem(menu_, tr("&Get Info"), QStringLiteral("info.circle"), tr("Edit the frame line."));
    rotateAction_ = addItem(menu_, tr("&Rotate Frame Line"), {}, {});
    menu_->addSeparator();
    addNestedAction_ = addItem(menu_, tr("Add &Nested Frame Line"), QStringLiteral("plus"),
                               tr("Add a new nested frame line."));
    deleteAction_ =
        addItem(menu_, tr("&Delete"), QStringLiteral("trash"), tr("Remove the frame line."));
    // The list deletes the selected row on this key; the menu shows it. The item itself takes no
    // key: every row has one.
    deleteAction_->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteAction_->setShortcutContext(Qt::WidgetShortcut);
    deleteAction_->setShortcutVisibleInContextMenu(true);
    menu_->installEventFilter(this);
    connect(getInfoAction_, &QAction::triggered, this, &RatioRowView::getInfo);
    connect(rotateAction_, &QAction::triggered, this, &RatioRowView::rotate);
    connect(addNestedAction_, &QAction::triggered, this, &RatioRowView::addNested);
    connect(deleteAction_, &QAction::triggered, this, &RatioRowView::remove);

    // Without an overlay the label does not follow changes to the frame lines.
    if (overlay)
        connect(overlay, &overlay::OverlayGen::ratiosChanged, label_, &FrameLineLabel::refresh);
}

void RatioRowView::getInfo() {
    // Set before the overlay check, so it turns true even when no popup can be shown.
    presentPopover_ = true;
    if (!overlay_)
        return;
    // The QPointer is null once a shown popup has closed and deleted itself, so this deletes only
    // a popup still open; deleting null does nothing.
    delete popover_;
    // Made afresh each time, so the form looks the frame line up by id as it stands now.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form scrolls when the screen is too short for the whole of it.
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the form, which is built from the frame line as the
    // binding reads it now.
    auto* form = new RatioEditView(ratio_.get(), *overlay_);
    scroll->setWidget(form);
    layout->addWidget(scroll);
    // The panel's frame is counted on both sides in each direction.
    const int frame = 2 * popup->frameWidth();
    QSize wanted = form->sizeHint() + QSize(frame, frame);
    const QRect row(mapToGlobal(QPoint(0, 0)), size());
    const QScreen* shownOn = screen();
    // Without a screen the free area is exactly the wanted size at the origin, so the popup keeps
    // its full size there.
    const QRect available = shownOn ? shownOn->availableGeometry() : QRect(QPoint(0, 0), wanted);
    QRect placed = popoverGeometry(row, wanted, available);
    // When the height was cut the vertical scroll bar will show, and with horizontal scrolling off
    // the form would be squeezed, so the width grows by the bar's width and the placement is
    // worked out again.
    if (placed.height() < wanted.height()) {
        wanted.rwidth() += scroll->verticalScrollBar()->sizeHint().width();
        placed = popoverGeometry(row, wanted, available);
    }
    popup->setGeometry(placed);
    popup->show();
    popover_ = popup;
}

void RatioRowView::rotate() {
    AspectRatio ratio = ratio_.get();
    ratio.rotate();
    ratio_.set(ratio);
}

void RatioRowView::addNested() {
    if (!overlay_)
        return;
    // The new frame line's parent is found by the id of the value read now.
    addChild(*overlay_, AspectRatio::defaultRatio(), ratio_.get());
}

void RatioRowView::remove() {
    if (!overlay_)
        return;
    // Removal matches the whole current value, so the binding is read at this moment rather than
    // any earlier copy.
    removeChild(*overlay_, ratio_.get());
}

void RatioRowView::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

bool RatioRowView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The key is matched against the action's own shortcut; the menu hides before the action
        // runs, and returning true keeps the menu from handling the key.
        if (QKeySequence(key->keyCombination()) == deleteAction_->shortcut()) {
            menu_->hide();
            deleteAction_->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vistrels
