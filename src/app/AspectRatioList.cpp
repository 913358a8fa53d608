/*
 * Builds the frame-line list of the editor sidebar: a bold title above an outline view whose rows
 * are RatioRowView widgets, one per frame line, nested by AspectRatio::children. The outline reads
 * and writes the overlay's frame lines through a binding that goes through a QPointer, so it never
 * touches an overlay that has been destroyed. Keys and keyboard context menus on the tree are
 * routed by the event filter to the selected row's own actions, and the mouse context menu offers
 * adding a frame line. Each ratiosChanged from the overlay is folded into at most one
 * updateOutline per event-loop turn through updatePending_.
 */
#include "AspectRatioList.h"

#include "RatioRowView.h"
#include "TableViewStyling.h"

#include <overlay/OverlayGen.h>
#include <platform/AppKit/SystemImage.h>
#include <platform/Foundation/Logging.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace vistrels {

using overlay::AspectRatio;
using overlay::OverlayGen;

namespace {

// Shows whether the list has the keyboard focus, whatever the style draws: the selected row in
// the highlight colour while it has, in a muted colour while it has not, and the current row
// ringed in the highlight colour while it has.
class FocusMarkDelegate : public QStyledItemDelegate {
public:
    // Parented to the view, which deletes it; the view is kept to read its focus and current index
    // at paint time, since the style option carries neither.
    explicit FocusMarkDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool focused = view_->hasFocus();
        // A copy, so the caller's option keeps its colours for the other columns and rows.
        QStyleOptionViewItem muted = option;
        if ((option.state & QStyle::State_Selected) && !focused) {
            muted.palette.setColor(QPalette::Highlight, option.palette.color(QPalette::Mid));
            muted.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Text));
        }
        QStyledItemDelegate::paint(painter, muted, index);
        // The ring goes only on a current row that is not also selected, since a selected row is
        // already highlighted, and only while the tree has the focus.
        if (focused && index == view_->currentIndex() && !(option.state & QStyle::State_Selected)) {
            // Saved and restored so the pen, brush and render hint do not leak into the painting
            // of later rows.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), ringWidth));
            painter->setBrush(Qt::NoBrush);
            // Inset by one pixel so the two-pixel pen, centred on the rectangle's edge, stays
            // inside the row's own rectangle.
            painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }

private:
    static constexpr int ringWidth = 2;
    QTreeView* view_;
};

// Rows the list makes room for before its divider is dragged.
constexpr int roomyRowCount = 10;

} // namespace

AspectRatioList::AspectRatioList(OverlayGen& overlay,
                                 platform::Binding<std::optional<AspectRatio>> selection,
                                 QWidget* parent)
    : QWidget(parent), overlay_(&overlay), selection_(std::move(selection)),
      title_(new QLabel(tr("Frame Lines"))), menu_(new QMenu(this)) {
    installTableViewStyling();

    // The binding's three functions may outlive the overlay: then reads give an empty list or a
    // null pointer, and writes are dropped.
    QPointer<OverlayGen> model(&overlay);
    platform::Binding<std::vector<AspectRatio>> ratios(
        [model] { return model ? model->ratios() : std::vector<AspectRatio>(); },
        [model](const std::vector<AspectRatio>& value) {
            if (model)
                model->setRatios(value);
        },
        [model]() -> const std::vector<AspectRatio>* {
            return model ? &model->ratios() : nullptr;
        });
    // The row builder captures this, so every row widget is made by ratioRowContent with this
    // list's overlay.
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
    // Stretch 1 gives the outline all the height the title does not need.
    layout->addWidget(container, 1);

    addFrameLineAction_ =
        menu_->addAction(platform::systemImage(QStringLiteral("plus")), tr("&Add Frame Line"));
    connect(addFrameLineAction_, &QAction::triggered, this, &AspectRatioList::addFrameLine);
    QTreeView* tree = outlineView();
    tree->setItemDelegate(new FocusMarkDelegate(tree));
    tree->installEventFilter(this);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in viewport coordinates, so it is mapped from the viewport, not the
    // tree, to place the menu under the cursor.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree](const QPoint& at) { menu_->popup(tree->viewport()->mapToGlobal(at)); });

    // Not connected to updateOutline directly: several changes in one turn lead to a single
    // outline update.
    connect(&overlay, &OverlayGen::ratiosChanged, this, &AspectRatioList::scheduleUpdate);
}

AspectRatioList::~AspectRatioList() = default;

RatioRowView* AspectRatioList::ratioRowContent(platform::Binding<AspectRatio> ratio) const {
    return new RatioRowView(std::move(ratio), overlay_.data());
}

QTreeView* AspectRatioList::outlineView() const {
    // Null until the outline has made its container; callers check for that.
    return outline_->container() ? outline_->container()->outlineView.data() : nullptr;
}

RatioRowView* AspectRatioList::selectedRow() const {
    QTreeView* tree = outlineView();
    if (!tree || !tree->selectionModel())
        return nullptr;
    const QModelIndexList selected = tree->selectionModel()->selectedRows();
    // A row scrolled far from the view gets its widget again.
    QWidget* cell = selected.isEmpty() || !outline_->coordinator()
                        ? nullptr
                        : outline_->coordinator()->rowView(selected.constFirst());
    // Only the first selected row counts; the row view is looked up inside the cell widget the
    // coordinator holds for that index.
    return cell ? cell->findChild<RatioRowView*>() : nullptr;
}

QSize AspectRatioList::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    const QTreeView* tree = outlineView();
    // With an empty tree the font height stands in for a row. Example: a title 18 high and rows 22
    // high give 18 + 10 × 22 = 238, unless the layout's own hint is taller.
    const int row = tree && tree->model() && tree->model()->rowCount() > 0 ? tree->sizeHintForRow(0)
                                                                           : fontMetrics().height();
    hint.setHeight(std::max(hint.height(), title_->sizeHint().height() + roomyRowCount * row));
    return hint;
}

bool AspectRatioList::eventFilter(QObject* watched, QEvent* event) {
    // Events of other watched objects go to the base filter unchanged.
    if (watched != outlineView())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning false lets every other key reach the tree as usual.
        if (key->key() != Qt::Key_Delete && key->key() != Qt::Key_Backspace)
            return false;
        if (RatioRowView* row = selectedRow()) {
            row->deleteAction()->trigger();
            return true;
        }
        // Without a selected row the key goes on to the tree.
        return false;
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        // Only menus opened from the keyboard are redirected; a mouse click falls through to the
        // tree, whose custom policy opens this list's menu.
        RatioRowView* row = menu->reason() == QContextMenuEvent::Keyboard ? selectedRow() : nullptr;
        if (!row)
            return false;
        // Opened at the row's bottom-left corner, just below it.
        row->contextMenu()->popup(row->mapToGlobal(QPoint(0, row->height())));
        return true;
    }
    return false;
}

void AspectRatioList::addFrameLine() {
    qCInfo(platform::systemLog).noquote() << "1. Context Menu Add Frame Line";
    // The overlay may already be gone; then nothing is added.
    if (!overlay_)
        return;
    const AspectRatio ratio = AspectRatio::defaultRatio();
    // Appended at the end of the top-level list, whatever is selected; ratiosChanged then
    // schedules the outline update.
    overlay_->modifyRatios([&](std::vector<AspectRatio>& ratios) { ratios.push_back(ratio); });
}

void AspectRatioList::updateOutline() {
    // Cleared first, so a change made during the update schedules a further one.
    updatePending_ = false;
    if (overlay_ && outline_->container())
        outline_->updateNSView();
}

void AspectRatioList::scheduleUpdate() {
    // Already queued: this change is covered by the update that is pending.
    if (updatePending_)
        return;
    updatePending_ = true;
    // With this as context, the queued call is dropped if the list is destroyed before the next
    // turn.
    QTimer::singleShot(0, this, &AspectRatioList::updateOutline);
}

} // namespace vistrels
