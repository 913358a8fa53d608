/*
 * Builds the frame-line form and ties each control to one member of a binding that finds the
 * selected frame line by id on every access. The constructor looks the selection up once: when
 * found, bindingById gives the live binding; otherwise the form keeps a constant default binding
 * and is disabled. build lays out the four sections and records the grid types it first reads.
 * refresh runs on every ratiosChanged: it re-reads the fields, syncs the erase switch and then
 * runs the grid link, which compares against those recorded types to tell which side changed.
 */
#include "RatioEditView.h"

#include "CustomColorPicker.h"
#include "FormSection.h"
#include "Formatters.h"
#include "GridTypePicker.h"
#include "OverlayTreeEdits.h"

#include <KXExtensions/LabelledView.h>
#include <OutlineView/TreeOperations.h>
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
// id. Reads reach the frame line where it lies in the tree, copying nothing. Once the frame line
// has left the tree, reads give its last value and writes are dropped: `form` keeps that value,
// taken before each change of the overlay.
platform::Binding<AspectRatio> bindingById(overlay::OverlayGen& overlay, const AspectRatio& found,
                                           QObject& form) {
    // Binding over the whole vector: writing it replaces all frame lines through setRatios, and
    // its third function exposes the live vector so lookups need no copy.
    const platform::Binding<std::vector<AspectRatio>> ratios(
        [&overlay] { return overlay.ratios(); },
        [&overlay](const std::vector<AspectRatio>& value) { overlay.setRatios(value); },
        [&overlay] { return &overlay.ratios(); });
    // Shared by the signal handler and the getter and pointer lambdas, so all of them see the same
    // snapshot; it starts as the value found at construction.
    auto last = std::make_shared<AspectRatio>(found);
    const QUuid id = found.id;
    // `form` is the connection's context, so the handler ends with the form; it refreshes `last`
    // only while the id can still be found, so once a change removes the frame line the snapshot
    // keeps its value from just before that change.
    QObject::connect(&overlay, &overlay::OverlayGen::objectWillChange, &form, [&overlay, last, id] {
        if (const AspectRatio* now =
                outline::findChild(overlay.ratios(), id, &AspectRatio::children))
            *last = *now;
    });
    // All three lambdas hold the overlay by reference, so the binding must not be read or written
    // after the overlay is destroyed.
    return platform::Binding<AspectRatio>(
        [&overlay, last, id] {
            const AspectRatio* now =
                outline::findChild(overlay.ratios(), id, &AspectRatio::children);
            return now ? *now : *last;
        },
        [ratios, id](const AspectRatio& value) {
            if (auto place = ratios.searchForChild(id, &AspectRatio::children))
                place->set(value);
        },
        [&overlay, last, id]() -> const AspectRatio* {
            const AspectRatio* now =
                outline::findChild(overlay.ratios(), id, &AspectRatio::children);
            // The snapshot's address stays valid as long as any copy of this binding keeps `last`
            // alive.
            return now ? now : last.get();
        });
}

// Adds the section header and an empty row below it, and returns the row for the caller to fill;
// the form layout owns the row.
QHBoxLayout* sectionRow(QVBoxLayout* form, const QString& title) {
    form->addWidget(sectionHeader(title));
    auto* row = new QHBoxLayout;
    form->addLayout(row);
    return row;
}

} // namespace

// The constant default gives build something to read when no frame line is found.
RatioEditView::RatioEditView(const std::optional<AspectRatio>& selection,
                             overlay::OverlayGen& overlay, QWidget* parent)
    : QWidget(parent),
      ratio_(platform::Binding<AspectRatio>::constant(AspectRatio::defaultRatio())) {
    std::optional<AspectRatio> found;
    // Only the selection's id is used: the current value is read from the tree, so a selection
    // older than the latest edits still binds to the frame line that now has that id.
    if (selection)
        found = child(overlay, selection->id);
    if (found) {
        ratio_ = bindingById(overlay, *found, *this);
    } else {
        disabled_ = true;
        qCInfo(platform::systemLog, "Ratio edit view for nil is disabled: true");
    }
    build();
    setEnabled(!disabled_);
    // Only an enabled form follows the overlay; the disabled form shows the default and never
    // refreshes.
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
    // The copy is rotated and written back in one set, and refresh runs at once so the fields and
    // the grid link see the swapped values.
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
    const auto clearParent = ratio_.member(&AspectRatio::clearParent);
    erase_->setChecked(clearParent.get());
    // The guard skips the write when refresh sets the switch to the value already stored, so
    // syncing the display never causes an overlay change of its own.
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
    // A 14-point bottom margin with vertical centring lifts the button by half of it, 7 points.
    liftedLayout->setContentsMargins(0, 0, 0, 14);
    liftedLayout->addWidget(link_);
    grid->addWidget(lifted, 0, Qt::AlignVCenter);
    grid->addStretch();
    form->addStretch();

    // Seeding the observed types means the first refresh sees no change and the link copies
    // nothing straight away.
    observedRows_ = ratio_.member(&AspectRatio::rowType).get();
    observedColumns_ = ratio_.member(&AspectRatio::columnType).get();
}

void RatioEditView::setLinkGridSettings(bool link) {
    linkGridSettings_ = link;
    // When the button's own toggle called this, the states already match, so no second toggled
    // signal is sent.
    if (link_->isChecked() != link)
        link_->setChecked(link);
}

void RatioEditView::refresh() {
    width_->refresh();
    height_->refresh();
    weight_->refresh();
    const bool clearParent = ratio_.member(&AspectRatio::clearParent).get();
    if (erase_->isChecked() != clearParent)
        erase_->setChecked(clearParent);
    rows_->refresh();
    columns_->refresh();
    followGridChanges();
}

void RatioEditView::followGridChanges() {
    const overlay::GridType rows = ratio_.member(&AspectRatio::rowType).get();
    const overlay::GridType columns = ratio_.member(&AspectRatio::columnType).get();
    // Example: rows go from A to B while columns stay A; rowsChanged is true and columns differ,
    // so columns become B. The refresh after that write sees columns changed to B but equal to
    // rows, so nothing more is written.
    const bool rowsChanged = rows != observedRows_;
    const bool columnsChanged = columns != observedColumns_;
    observedRows_ = rows;
    observedColumns_ = columns;
    // The observed types are updated even while unlinked, so turning the link on copies nothing
    // until the next change.
    if (!linkGridSettings_)
        return;
    // Copying one to the other changes the other, which copies back the value already there.
    if (rowsChanged && columns != rows) {
        AspectRatio value = ratio_.get();
        value.columnType = rows;
        ratio_.set(value);
    } else if (columnsChanged && rows != columns) {
        AspectRatio value = ratio_.get();
        value.rowType = columns;
        ratio_.set(value);
    }
}

} // namespace vistrels
