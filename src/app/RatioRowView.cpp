#include "RatioRowView.h"

#include "FrameLineLabel.h"
#include "RatioEditView.h"

#include <OutlineView/Collection.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/SystemImage.h>

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace vistrels {

using overlay::AspectRatio;

namespace {

QAction* addItem(QMenu* menu, const QString& title, const QString& symbol, const QString& help) {
    QAction* action = menu->addAction(title);
    if (!symbol.isEmpty())
        action->setIcon(platform::systemImage(symbol));
    if (!help.isEmpty())
        action->setToolTip(help);
    return action;
}

} // namespace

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
        addItem(menu_, tr("Get Info"), QStringLiteral("info.circle"), tr("Edit the frame line."));
    rotateAction_ = addItem(menu_, tr("Rotate Frame Line"), {}, {});
    menu_->addSeparator();
    addNestedAction_ = addItem(menu_, tr("Add Nested Frame Line"), QStringLiteral("plus"),
                               tr("Add a new nested frame line."));
    deleteAction_ =
        addItem(menu_, tr("Delete"), QStringLiteral("trash"), tr("Remove the frame line."));
    connect(getInfoAction_, &QAction::triggered, this, &RatioRowView::getInfo);
    connect(rotateAction_, &QAction::triggered, this, &RatioRowView::rotate);
    connect(addNestedAction_, &QAction::triggered, this, &RatioRowView::addNested);
    connect(deleteAction_, &QAction::triggered, this, &RatioRowView::remove);

    if (overlay)
        connect(overlay, &overlay::OverlayGen::ratiosChanged, label_, &FrameLineLabel::refresh);
}

void RatioRowView::getInfo() {
    presentPopover_ = true;
    if (!overlay_)
        return;
    delete popover_;
    // Made afresh each time, so the form looks the frame line up by id as it stands now.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RatioEditView(ratio_.get(), *overlay_, popup));
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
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
    const AspectRatio child = AspectRatio::defaultRatio();
    const AspectRatio parent = ratio_.get();
    overlay_->modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::addChild(ratios, child, parent, std::nullopt, &AspectRatio::children);
    });
}

void RatioRowView::remove() {
    if (!overlay_)
        return;
    const AspectRatio ratio = ratio_.get();
    overlay_->modifyRatios([&](std::vector<AspectRatio>& ratios) {
        outline::removeChild(ratios, ratio, &AspectRatio::children);
    });
}

void RatioRowView::contextMenuEvent(QContextMenuEvent* event) {
    menu_->popup(event->globalPos());
    event->accept();
}

} // namespace vistrels
