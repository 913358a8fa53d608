#include "RatioEditView.h"

#include "CustomColorPicker.h"
#include "FormSection.h"
#include "Formatters.h"
#include "GridTypePicker.h"
#include "OverlayTreeEdits.h"

#include <KXExtensions/LabelledView.h>
#include <overlay/OverlayGen.h>
#include <platform/AppKit/NumberField.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Logging.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace vistrels {

using overlay::AspectRatio;

namespace {

// A binding to the frame line with `found`'s id in the overlay's tree. Every read and write
// finds the first frame line with that id, depth first, and goes through the binding to its
// place, so reads and writes meet the same frame line even when a damaged document repeats the
// id. Once the frame line has left the tree, reads give its last value and writes are dropped.
platform::Binding<AspectRatio> bindingById(overlay::OverlayGen& overlay, const AspectRatio& found) {
    const platform::Binding<std::vector<AspectRatio>> ratios(
        [&overlay] { return overlay.ratios(); },
        [&overlay](const std::vector<AspectRatio>& value) { overlay.setRatios(value); });
    auto last = std::make_shared<AspectRatio>(found);
    const QUuid id = found.id;
    return platform::Binding<AspectRatio>(
        [ratios, last, id] {
            if (auto place = ratios.searchForChild(id, &AspectRatio::children))
                *last = place->get();
            return *last;
        },
        [ratios, id](const AspectRatio& value) {
            if (auto place = ratios.searchForChild(id, &AspectRatio::children))
                place->set(value);
        });
}

QHBoxLayout* sectionRow(QVBoxLayout* form, const QString& title) {
    form->addWidget(sectionHeader(title));
    auto* row = new QHBoxLayout;
    form->addLayout(row);
    return row;
}

} // namespace

RatioEditView::RatioEditView(const std::optional<AspectRatio>& selection,
                             overlay::OverlayGen& overlay, QWidget* parent)
    : QWidget(parent),
      ratio_(platform::Binding<AspectRatio>::constant(AspectRatio::defaultRatio())) {
    std::optional<AspectRatio> found;
    if (selection)
        found = child(overlay, selection->id);
    if (found) {
        ratio_ = bindingById(overlay, *found);
    } else {
        disabled_ = true;
        qCInfo(platform::systemLog, "Ratio edit view for nil is disabled: true");
    }
    build();
    setEnabled(!disabled_);
    if (!disabled_)
        connect(&overlay, &overlay::OverlayGen::ratiosChanged, this, &RatioEditView::refresh);
}

void RatioEditView::build() {
    auto* form = new QVBoxLayout(this);

    auto* aspect = sectionRow(form, tr("Aspect Ratio"));
    width_ = numberField(ratioFormatter(), ratio_.member(&AspectRatio::width),
                         tr("Set the width of the frame line."));
    height_ = numberField(ratioFormatter(), ratio_.member(&AspectRatio::height),
                          tr("Set the height of the frame line."));
    auto* rotate = new QToolButton;
    rotate->setIcon(platform::systemImage(QStringLiteral("rotate.right")));
    rotate->setAccessibleName(tr("Rotate"));
    rotate->setAutoRaise(true);
    connect(rotate, &QToolButton::clicked, this, [this] {
        AspectRatio value = ratio_.get();
        value.rotate();
        ratio_.set(value);
        refresh();
    });
    rotate_ = rotate;
    aspect->addWidget(kx::labelled(width_, tr("Width")), 0, Qt::AlignTop);
    aspect->addWidget(new QLabel(QStringLiteral("\u2236")), 0, Qt::AlignTop);
    aspect->addWidget(kx::labelled(height_, tr("Height")), 0, Qt::AlignTop);
    aspect->addWidget(rotate_, 0, Qt::AlignTop);
    aspect->addStretch();
    form->addWidget(divider());

    auto* line = sectionRow(form, tr("Line Style"));
    weight_ = numberField(pixelFormatter(), ratio_.member(&AspectRatio::weight),
                          tr("Set the line width of the frame line."));
    color_ = new CustomColorPicker(ratio_.member(&AspectRatio::color));
    color_->setToolTip(tr("Set the line color of the frame line."));
    line->addWidget(kx::labelled(weight_, tr("Weight")), 0, Qt::AlignTop);
    line->addWidget(kx::labelled(color_, tr("Color")), 0, Qt::AlignTop);
    line->addStretch();
    form->addWidget(divider());

    auto* fill = sectionRow(form, tr("Fill Style"));
    fillColor_ = new CustomColorPicker(ratio_.member(&AspectRatio::fillColor));
    fillColor_->setToolTip(tr("Set the fill color of the frame line."));
    erase_ = new QCheckBox;
    erase_->setAccessibleName(tr("Erase"));
    erase_->setToolTip(tr("Whether or not to blend this frame line with previous layers."));
    erase_->setChecked(ratio_.get().clearParent);
    const auto clearParent = ratio_.member(&AspectRatio::clearParent);
    connect(erase_, &QCheckBox::toggled, this, [clearParent](bool on) {
        if (clearParent.get() != on)
            clearParent.set(on);
    });
    fill->addWidget(kx::labelled(fillColor_, tr("Color")), 0, Qt::AlignTop);
    fill->addWidget(kx::labelled(erase_, tr("Erase")), 0, Qt::AlignTop);
    fill->addStretch();
    form->addWidget(divider());

    form->addWidget(sectionHeader(tr("Grid Options")));
    auto* grid = new QHBoxLayout;
    form->addLayout(grid);
    auto* pickers = new QVBoxLayout;
    rows_ = new GridTypePicker(tr("Rows"), ratio_.member(&AspectRatio::rowType));
    columns_ = new GridTypePicker(tr("Columns"), ratio_.member(&AspectRatio::columnType));
    pickers->addWidget(rows_);
    pickers->addWidget(columns_);
    grid->addLayout(pickers);
    auto* link = new QToolButton;
    link->setIcon(platform::systemImage(QStringLiteral("link")));
    link->setAccessibleName(tr("Link"));
    link->setCheckable(true);
    link->setAutoRaise(true);
    connect(link, &QToolButton::toggled, this, &RatioEditView::setLinkGridSettings);
    link_ = link;
    // Drawn 7 points above the place the layout gives it.
    auto* lifted = new QWidget;
    auto* liftedLayout = new QVBoxLayout(lifted);
    liftedLayout->setContentsMargins(0, 0, 0, 14);
    liftedLayout->addWidget(link_);
    grid->addWidget(lifted, 0, Qt::AlignVCenter);
    grid->addStretch();
    form->addStretch();

    const AspectRatio now = ratio_.get();
    observedRows_ = now.rowType;
    observedColumns_ = now.columnType;
}

void RatioEditView::setLinkGridSettings(bool link) {
    linkGridSettings_ = link;
    if (link_->isChecked() != link)
        link_->setChecked(link);
}

void RatioEditView::refresh() {
    width_->refresh();
    height_->refresh();
    weight_->refresh();
    const AspectRatio now = ratio_.get();
    if (erase_->isChecked() != now.clearParent)
        erase_->setChecked(now.clearParent);
    rows_->refresh();
    columns_->refresh();
    followGridChanges();
}

void RatioEditView::followGridChanges() {
    const AspectRatio now = ratio_.get();
    const bool rowsChanged = now.rowType != observedRows_;
    const bool columnsChanged = now.columnType != observedColumns_;
    observedRows_ = now.rowType;
    observedColumns_ = now.columnType;
    if (!linkGridSettings_)
        return;
    // Copying one to the other changes the other, which copies back the value already there.
    if (rowsChanged && now.columnType != now.rowType) {
        AspectRatio value = now;
        value.columnType = now.rowType;
        ratio_.set(value);
    } else if (columnsChanged && now.rowType != now.columnType) {
        AspectRatio value = now;
        value.rowType = now.columnType;
        ratio_.set(value);
    }
}

} // namespace vistrels
