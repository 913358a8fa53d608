/*
 * Keeps a grid-kind menu and a size field in step with a bound grid type. The widgets edit
 * gridSelection_ and gridSize_; applyControls turns that pair into a GridType and writes it to the
 * binding. refresh() compares the bound value with observed_ and, only when it differs, passes it
 * to syncControls, which maps it back into the pair through controlsFor. Because applyControls
 * ends with refresh(), the picker's own write is recorded in observed_. Replaying that value
 * leaves the pair unchanged, so the round trip stops there.
 */
#include "GridTypePicker.h"

#include <KXExtensions/LabelledView.h>
#include <platform/AppKit/NumberField.h>

#include <QComboBox>
#include <QHBoxLayout>

#include <cmath>
#include <limits>
#include <tuple>

namespace vistrels {

using overlay::GridType;

namespace {

// Ties each menu kind to its stored item data and its untranslated menu title.
struct KindInfo {
    GridTypePicker::ControlGridType kind;
    const char* raw;
    const char* title;
};

// info() indexes this table by the enum's integer value, so the rows must stay in the enum's
// declaration order.
constexpr KindInfo kinds[] = {
    {GridTypePicker::ControlGridType::none, "none",
     QT_TRANSLATE_NOOP("vistrels::GridTypePicker", "No Grid")},
    {GridTypePicker::ControlGridType::pixels, "pixels",
     QT_TRANSLATE_NOOP("vistrels::GridTypePicker", "Pixel")},
    {GridTypePicker::ControlGridType::divisor, "divisor",
     QT_TRANSLATE_NOOP("vistrels::GridTypePicker", "Divided")},
};

const KindInfo& info(GridTypePicker::ControlGridType kind) {
    return kinds[int(kind)];
}

// The menu's kind and the size field's number for a grid type; none keeps the given size.
std::pair<GridTypePicker::ControlGridType, std::int64_t> controlsFor(const GridType& grid,
                                                                     std::int64_t keptSize) {
    // None has no count of its own. The caller's size is passed through, so switching a "Pixel,
    // 10" grid to none still shows 10 in the field, and switching back restores it.
    switch (grid.kind()) {
    case GridType::Kind::pixels:
        return {GridTypePicker::ControlGridType::pixels, grid.count()};
    case GridType::Kind::divisor:
        return {GridTypePicker::ControlGridType::divisor, grid.count()};
    case GridType::Kind::none:
        break;
    }
    return {GridTypePicker::ControlGridType::none, keptSize};
}

} // namespace

QString GridTypePicker::rawValue(ControlGridType kind) {
    return QString::fromLatin1(info(kind).raw);
}

// Returns nullopt for any string that matches no row, including an empty one.
std::optional<GridTypePicker::ControlGridType> GridTypePicker::fromRawValue(const QString& raw) {
    for (const KindInfo& k : kinds)
        if (raw == QLatin1String(k.raw))
            return k.kind;
    return std::nullopt;
}

QString GridTypePicker::menuTitle(ControlGridType kind) {
    // Translated at call time within the class's context, the same context the QT_TRANSLATE_NOOP
    // entries were marked with.
    return tr(info(kind).title);
}

GridTypePicker::GridTypePicker(QString title, platform::Binding<GridType> gridType, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), gridType_(std::move(gridType)) {
    // The state starts from the bound value; none starts with size 0.
    observed_ = gridType_.get();
    // A grid that starts as none gets size 0; later switches to none keep whatever size is
    // current.
    std::tie(gridSelection_, gridSize_) = controlsFor(observed_, 0);

    // Whole numbers in the user's locale, with grouping.
    sizeFormatter_.allowsFloats = false;
    sizeFormatter_.numberStyle = platform::NumberFormatter::NumberStyle::decimal;
    sizeFormatter_.lenient = true;
    // The range spans the int64 values. The upper bound of 9.2e18 sits just below 2^63 (about
    // 9.223e18), so a parsed maximum still fits when it is cast back to std::int64_t.
    sizeFormatter_.minimum = double(std::numeric_limits<std::int64_t>::min());
    sizeFormatter_.maximum = 9.2e18;

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    menu_ = new QComboBox;
    // Each item stores its raw value as data; the activation handler and updateWidgets find items
    // by that value, not by row.
    for (ControlGridType kind : allCases)
        menu_->addItem(menuTitle(kind), rawValue(kind));
    sizeField_ =
        new platform::NumberField(sizeFormatter_, {[this] { return double(gridSize_); },
                                                   [this](double value) {
                                                       // The double is truncated toward zero, and a value
                                                       // whose truncation equals the current size writes
                                                       // nothing to the binding.
                                                       if (std::int64_t(value) == gridSize_)
                                                           return;
                                                       gridSize_ = std::int64_t(value);
                                                       applyControls();
                                                   }});
    sizeField_->setAccessibleName(tr("Size"));
    sizeField_->setFixedWidth(100);
    layout->addWidget(menu_);
    layout->addWidget(sizeField_);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(kx::labelled(row, title_));

    updateWidgets();
    // activated fires only on user choice, not on setCurrentIndex, so updateWidgets setting the
    // index programmatically does not come back here.
    connect(menu_, &QComboBox::activated, this, [this](int index) {
        const auto kind = fromRawValue(menu_->itemData(index).toString());
        // Picking the kind already selected, or an item with unknown data, writes nothing.
        if (!kind || *kind == gridSelection_)
            return;
        gridSelection_ = *kind;
        updateWidgets();
        applyControls();
    });
}

void GridTypePicker::applyControls() {
    // The size is passed to pixels and divisor as it stands; any checks on it are GridType's.
    switch (gridSelection_) {
    case ControlGridType::none:
        gridType_.set(GridType::none());
        break;
    case ControlGridType::pixels:
        gridType_.set(GridType::pixels(gridSize_));
        break;
    case ControlGridType::divisor:
        gridType_.set(GridType::divisor(gridSize_));
        break;
    }
    refresh();
}

void GridTypePicker::syncControls(const GridType& gridType) {
    // gridSize_ is the size kept when the incoming grid is none.
    const auto [selection, size] = controlsFor(gridType, gridSize_);
    setState(selection, size);
}

// Both fields are assigned before updateWidgets, so the menu and the field show the new pair
// before anything is written back.
void GridTypePicker::setState(ControlGridType selection, std::int64_t size) {
    const bool selectionChanged = selection != gridSelection_;
    const bool sizeChanged = size != gridSize_;
    gridSelection_ = selection;
    gridSize_ = size;
    updateWidgets();
    // Each state value that changed writes the controls' grid type back, as a user edit would.
    if (selectionChanged)
        applyControls();
    if (sizeChanged)
        applyControls();
}

void GridTypePicker::refresh() {
    const GridType now = gridType_.get();
    // Equal values return early. This ends the loop started when applyControls calls back into
    // refresh.
    if (now == observed_)
        return;
    observed_ = now;
    syncControls(now);
}

void GridTypePicker::updateWidgets() {
    // findData returns -1 when no item has the raw value, which clears the menu's selection.
    const int index = menu_->findData(rawValue(gridSelection_));
    if (menu_->currentIndex() != index)
        menu_->setCurrentIndex(index);
    // The field stays visible but disabled for none, still showing the kept size.
    sizeField_->setEnabled(gridSelection_ != ControlGridType::none);
    // Makes the field read gridSize_ again through its getter.
    sizeField_->refresh();
}

} // namespace vistrels
