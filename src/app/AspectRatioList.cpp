#include "AspectRatioList.h"

#include "RatioRowView.h"
#include "TableViewStyling.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Logging.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vistrels {

using overlay::AspectRatio;
using overlay::OverlayGen;

AspectRatioList::AspectRatioList(OverlayGen& overlay,
                                 platform::Binding<std::optional<AspectRatio>> selection,
                                 QWidget* parent)
    : QWidget(parent), overlay_(&overlay), selection_(std::move(selection)),
      title_(new QLabel(tr("Frame Lines"))), menu_(new QMenu(this)) {
    installTableViewStyling();

    QPointer<OverlayGen> model(&overlay);
    platform::Binding<std::vector<AspectRatio>> ratios(
        [model] { return model ? model->ratios() : std::vector<AspectRatio>(); },
        [model](const std::vector<AspectRatio>& value) {
            if (model)
                model->setRatios(value);
        });
    outline_ = std::make_unique<outline::OutlineView<AspectRatio>>(
        ratios, &AspectRatio::children, selection_,
        [this](platform::Binding<AspectRatio> ratio) -> QWidget* {
            return ratioRowContent(std::move(ratio));
        });

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setForegroundRole(QPalette::PlaceholderText);
    auto* header = new QHBoxLayout;
    header->addWidget(title_);
    header->addStretch(1);
    layout->addLayout(header);

    outline::UIOutlineView* container = outline_->makeNSView();
    layout->addWidget(container, 1);

    addFrameLineAction_ =
        menu_->addAction(platform::systemImage(QStringLiteral("plus")), tr("Add Frame Line"));
    connect(addFrameLineAction_, &QAction::triggered, this, &AspectRatioList::addFrameLine);
    QTreeView* tree = outlineView();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { menu_->popup(tree->viewport()->mapToGlobal(at)); });

    connect(&overlay, &OverlayGen::ratiosChanged, this, &AspectRatioList::scheduleUpdate);
}

AspectRatioList::~AspectRatioList() = default;

RatioRowView* AspectRatioList::ratioRowContent(platform::Binding<AspectRatio> ratio) const {
    return new RatioRowView(std::move(ratio), overlay_.data());
}

QTreeView* AspectRatioList::outlineView() const {
    return outline_->container() ? outline_->container()->outlineView.data() : nullptr;
}

void AspectRatioList::addFrameLine() {
    qCInfo(platform::systemLog).noquote() << "1. Context Menu Add Frame Line";
    if (!overlay_)
        return;
    const AspectRatio ratio = AspectRatio::defaultRatio();
    overlay_->modifyRatios([&](std::vector<AspectRatio>& ratios) { ratios.push_back(ratio); });
}

void AspectRatioList::updateOutline() {
    updatePending_ = false;
    if (overlay_ && outline_->container())
        outline_->updateNSView();
}

void AspectRatioList::scheduleUpdate() {
    if (updatePending_)
        return;
    updatePending_ = true;
    QTimer::singleShot(0, this, &AspectRatioList::updateOutline);
}

} // namespace vistrels
