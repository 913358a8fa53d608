/*
 * Keeps the rows the tree view was last told about in `shown_` and answers Qt's item-model
 * questions from them, giving each UUID a stable number to carry in the indexes' internal IDs. A
 * table of each row's place (row pointer, parent ID, position) answers `index`, `parent` and
 * `rowCount` without searching. It is rebuilt on the next lookup after `shown_` is replaced
 * wholesale, and patched level by level after each announced insert, remove or move. `showRows`
 * brings the view to a new tree in three stages: removals from the diff, then inserts and moves
 * level by level from the top, then `settle` takes the target rows as they are. Row widgets are
 * made for rows in and near the viewport, triggered by model signals, expansion, scrolling and
 * viewport paint or resize. They are trimmed later from the event loop when too many accumulate.
 */
#include "OutlineItemModel.h"

#include "TreeDiff.h"
#include "TreeOperations.h"

#include <platform/Foundation/Describe.h>
#include <platform/Foundation/Logging.h>
#include <platform/Foundation/UUID.h>

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace outline {

namespace {

// Handed to the diff functions as the way to reach a row's child collection.
constexpr auto rowChildren = &OutlineRow::children;

const QString& plainText() {
    static const QString type = QStringLiteral("text/plain");
    return type;
}

// The row with the ID, depth first.
OutlineRow* findIn(OutlineRows& rows, const QUuid& id) {
    // Each row is checked before its own descendants, then the next sibling; the first match is
    // returned.
    for (OutlineRow& row : rows) {
        if (row.id == id)
            return &row;
        if (row.children)
            if (OutlineRow* found = findIn(*row.children, id))
                return found;
    }
    return nullptr;
}

// The parent and position of the row with the ID; each level is searched before the levels
// below it.
bool placeIn(const OutlineRows& level, const std::optional<QUuid>& parent, const QUuid& id,
             OutlineItemModel::Place& found) {
    // The whole level is scanned before any recursion, so `found` is written only on a match and a
    // row nearer the top is found first.
    for (std::size_t i = 0; i < level.size(); ++i) {
        if (level[i].id == id) {
            found = {parent, static_cast<int>(i)};
            return true;
        }
    }
    // The row's ID becomes the parent recorded for matches in its children.
    for (const OutlineRow& row : level)
        if (row.children && placeIn(*row.children, row.id, id, found))
            return true;
    return false;
}

// Whether the two have the same rows in the same places, an empty child collection counting as
// none.
bool sameRows(const OutlineRows& a, const OutlineRows& b) {
    // An absent child collection and an empty one compare equal here: a row with none and a row
    // with an empty collection pass, and that difference is left to sameExpandability.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id)
            return false;
        const auto& x = a[i].children;
        const auto& y = b[i].children;
        const bool xEmpty = !x || x->empty();
        const bool yEmpty = !y || y->empty();
        if (xEmpty != yEmpty || (!xEmpty && !sameRows(*x, *y)))
            return false;
    }
    return true;
}

// Whether rows of the same shape (sameRows) have child collections at the same places.
bool sameExpandability(const OutlineRows& a, const OutlineRows& b) {
    // Indexes `b` with `a`'s positions, so it relies on sameRows having passed for the same pair.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i].children;
        const auto& y = b[i].children;
        if (x.has_value() != y.has_value())
            return false;
        // Recursion only when `x` is non-empty; sameRows then guarantees `y` is non-empty too, so
        // `*y` exists.
        if (x && !x->empty() && !sameExpandability(*x, *y))
            return false;
    }
    return true;
}

// Rows made in the view beyond those it shows, on either side: at least this many, or as many
// as it shows.
constexpr int nearRows = 32;

} // namespace

// The place table starts unbuilt; the first lookup builds it from these rows.
OutlineItemModel::OutlineItemModel(OutlineRows rows, QObject* parent)
    : QAbstractItemModel(parent), shown_(std::move(rows)) {}

OutlineItemModel::~OutlineItemModel() = default;

// setModel comes first: it gives the view a new selection model, which is the one connected to
// below.
void OutlineItemModel::attach(QTreeView* view) {
    view_ = view;
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OutlineItemModel::outlineViewSelectionDidChange);
    connect(this, &QAbstractItemModel::rowsInserted, this, &OutlineItemModel::scheduleRowViews);
    connect(this, &QAbstractItemModel::rowsMoved, this, &OutlineItemModel::scheduleRowViews);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &OutlineItemModel::scheduleRowViews);
    connect(this, &QAbstractItemModel::layoutChanged, this, &OutlineItemModel::scheduleRowViews);
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        rowsWithViews_.clear(); // the view has dropped them
        scheduleRowViews();
    });
    // Expanding or collapsing changes which rows lie near the view, so it schedules new widgets;
    // scrolling updates them at once.
    connect(view, &QTreeView::expanded, this, &OutlineItemModel::scheduleRowViews);
    connect(view, &QTreeView::collapsed, this, &OutlineItemModel::scheduleRowViews);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &OutlineItemModel::updateRowViews);
    // The filter on the viewport lets resize and paint events update widgets before the view
    // paints.
    viewport_ = view->viewport();
    viewport_->installEventFilter(this);
}

std::optional<QUuid> OutlineItemModel::item(const QModelIndex& index) const {
    // Indexes of another model are rejected, as are numbers not handed out by itemNumber.
    if (!index.isValid() || index.model() != this)
        return std::nullopt;
    const auto number = static_cast<qsizetype>(index.internalId());
    if (number >= itemIds_.size())
        return std::nullopt;
    return itemIds_[number];
}

QModelIndex OutlineItemModel::indexForItem(const std::optional<QUuid>& item) const {
    if (!item)
        return {};
    const auto place = placeOf(*item);
    if (!place)
        return {};
    // Only column 0 exists; the internal ID is the UUID's number, reused if the UUID was seen
    // before.
    return createIndex(place->second, 0, itemNumber(*item));
}

std::optional<OutlineItemModel::Place> OutlineItemModel::placeOf(const QUuid& id) const {
    // May rebuild the place table first.
    const Where* where = whereIs(id);
    if (!where)
        return std::nullopt;
    return Place{where->parent, where->position};
}

QModelIndex OutlineItemModel::index(int row, int column, const QModelIndex& parent) const {
    const OutlineRows* level = childrenShown(parent);
    // A parent without a child collection yields no level, so no index below it.
    if (!level || row < 0 || column != 0 || row >= static_cast<int>(level->size()))
        return {};
    return createIndex(row, 0, itemNumber((*level)[static_cast<std::size_t>(row)].id));
}

QModelIndex OutlineItemModel::parent(const QModelIndex& child) const {
    // A top-level row has no parent ID; indexForItem then gives the invalid root index.
    const auto id = item(child);
    if (!id)
        return {};
    const auto place = placeOf(*id);
    return place ? indexForItem(place->first) : QModelIndex();
}

int OutlineItemModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const OutlineRows* level = childrenShown(parent);
    return level ? static_cast<int>(level->size()) : 0;
}

int OutlineItemModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool OutlineItemModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return !shown_.empty();
    return childrenShown(parent) != nullptr;
}

QVariant OutlineItemModel::data(const QModelIndex& index, int role) const {
    // rowSize_ comes from the first widget made; before then no size hint is given.
    if (role == Qt::SizeHintRole && index.isValid() && rowSize_.isValid())
        return rowSize_;
    return {};
}

Qt::ItemFlags OutlineItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    // Asked of every row at every layout: answered without looking at the tree.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled;
}

QStringList OutlineItemModel::mimeTypes() const {
    return {plainText()};
}

Qt::DropActions OutlineItemModel::supportedDragActions() const {
    return Qt::MoveAction;
}

Qt::DropActions OutlineItemModel::supportedDropActions() const {
    return Qt::MoveAction;
}

bool OutlineItemModel::canDropMimeData(const QMimeData* mime, Qt::DropAction, int, int,
                                       const QModelIndex&) const {
    // The drop position arguments are ignored: any plain-text drop is accepted anywhere.
    return mime && mime->hasFormat(plainText());
}

void OutlineItemModel::reloadItem(const std::optional<QUuid>& item) {
    // The root and unknown IDs give an invalid index and nothing happens.
    const QModelIndex index = indexForItem(item);
    if (!index.isValid())
        return;
    emit dataChanged(index, index);
    if (!view_)
        return;
    // An existing widget is replaced now (Qt deletes the widget it replaces); a row without one
    // gets it at the next update if it is near the view.
    if (view_->indexWidget(index))
        installRowView(index);
    else
        scheduleRowViews();
}

QWidget* OutlineItemModel::rowView(const QModelIndex& index) {
    // No view, or an index not naming a row, gives no widget.
    if (!view_ || !item(index))
        return nullptr;
    if (QWidget* made = view_->indexWidget(index))
        return made;
    installRowView(index);
    return view_->indexWidget(index);
}

void OutlineItemModel::installRowView(const QModelIndex& index) {
    // viewFor may return null; setIndexWidget then clears the index's widget, and a stale ID left
    // in rowsWithViews_ is dropped at the next trim.
    QWidget* widget = viewFor(index);
    if (widget)
        rowsWithViews_.insert(*item(index));
    view_->setIndexWidget(index, widget);
    // The first widget fixes the height used for every row through data().
    if (widget && !rowSize_.isValid())
        rowSize_ = widget->sizeHint();
}

int OutlineItemModel::rowsInView() const {
    // Before any widget exists a height of 16 is assumed; the +1 covers a partly visible row, e.g.
    // a 200-pixel viewport with 24-pixel rows gives 200/24+1 = 9.
    const int row = rowSize_.isValid() && rowSize_.height() > 0 ? rowSize_.height() : 16;
    return std::max(1, view_->viewport()->height() / row + 1);
}

QSet<QUuid> OutlineItemModel::rowsNearView(int margin) const {
    QSet<QUuid> near;
    // The row at the viewport's top-left corner is the start of the window.
    const QModelIndex top = view_->indexAt(QPoint(0, 0));
    if (!top.isValid()) {
        // An empty view, or one scrolled past its rows: the first rows.
        for (QModelIndex row = index(0, 0); row.isValid() && near.size() < margin;
             row = view_->indexBelow(row))
            near.insert(*item(row));
        return near;
    }
    QModelIndex above = top;
    // Walks up to `margin` rows above the top row in display order.
    for (int i = 0; i < margin && above.isValid(); ++i) {
        above = view_->indexAbove(above);
        if (above.isValid())
            near.insert(*item(above));
    }
    const int bottom = view_->viewport()->height();
    int beyond = 0;
    // Rows inside the viewport do not count toward `beyond`; counting starts once a row's top is
    // below the viewport, and the walk stops after `margin` such rows.
    for (QModelIndex row = top; row.isValid() && beyond < margin; row = view_->indexBelow(row)) {
        near.insert(*item(row));
        if (view_->visualRect(row).top() > bottom)
            ++beyond;
    }
    return near;
}

void OutlineItemModel::updateRowViews() {
    // Clearing the flag first makes a pending scheduled call do nothing, since this run already
    // did its work.
    rowViewsScheduled_ = false;
    if (!view_)
        return;
    // Recorded so later paints skip updating while the top row and height stay the same.
    viewSeen_ = seenView();
    // E.g. nearRows 32 and 9 rows in view give a margin of 32; a viewport holding 50 rows gives
    // 50.
    const int margin = std::max(nearRows, rowsInView());
    for (const QUuid& id : rowsNearView(margin)) {
        const QModelIndex index = indexForItem(id);
        if (index.isValid() && !view_->indexWidget(index))
            installRowView(index);
    }
    // Trimmed once they are more than the window kept holds and the rows the last trim kept
    // outside it (the current and selected rows), which would not go at every update.
    if (rowsWithViews_.size() > 4 * margin + rowsInView() + keptOutside_ && !trimScheduled_) {
        // The flag keeps repeated updates from queueing more than one trim; e.g. margin 32, 9 rows
        // in view and nothing kept outside trim beyond 137 widgets.
        trimScheduled_ = true;
        QTimer::singleShot(0, this, &OutlineItemModel::trimRowViews);
    }
}

void OutlineItemModel::scheduleRowViews() {
    // Coalesces several signals in one event-loop pass into a single update.
    if (rowViewsScheduled_)
        return;
    rowViewsScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // A scroll or paint may have run updateRowViews in the meantime and cleared the flag.
        if (rowViewsScheduled_)
            updateRowViews();
    });
}

bool OutlineItemModel::keepsRowView(QWidget* widget, const QModelIndex& index) const {
    // The current and selected rows keep their widgets even far from the view.
    if (view_->currentIndex() == index || view_->selectionModel()->isSelected(index))
        return true;
    // A menu or window that belongs to the row, and the row's focus.
    for (QWidget* held : {QApplication::activePopupWidget(), QApplication::focusWidget(),
                          QApplication::activeModalWidget()})
        for (QWidget* w = held; w; w = w->parentWidget())
            if (w == widget)
                return true;
    return false;
}

// Runs from the event loop, never inside a handler of the widgets it takes.
void OutlineItemModel::trimRowViews() {
    // Trimming uses twice the making margin, so a row given a widget at the edge of the making
    // window keeps it until it is a further margin away.
    trimScheduled_ = false;
    if (!view_)
        return;
    const int margin = std::max(nearRows, rowsInView());
    const QSet<QUuid> keep = rowsNearView(2 * margin);
    // Recounted here; updateRowViews adds it to its threshold so kept rows do not set off a trim
    // at every update.
    keptOutside_ = 0;
    for (auto it = rowsWithViews_.begin(); it != rowsWithViews_.end();) {
        const QModelIndex index = indexForItem(*it);
        QWidget* widget = index.isValid() ? view_->indexWidget(index) : nullptr;
        // IDs whose row is gone, or whose widget Qt already dropped, are forgotten without further
        // work.
        if (!widget) {
            it = rowsWithViews_.erase(it);
            continue;
        }
        if (keep.contains(*it)) {
            ++it;
            continue;
        }
        if (keepsRowView(widget, index)) {
            ++keptOutside_;
            ++it;
            continue;
        }
        // The ID is erased before the widget is cleared; setIndexWidget with null removes the
        // row's widget from the view.
        it = rowsWithViews_.erase(it);
        view_->setIndexWidget(index, nullptr);
    }
}

std::pair<std::optional<QUuid>, int> OutlineItemModel::seenView() const {
    // An invalid index at the top gives no item, so an empty view is recorded as none with its
    // height.
    return {item(view_->indexAt(QPoint(0, 0))), view_->viewport()->height()};
}

bool OutlineItemModel::eventFilter(QObject* watched, QEvent* event) {
    // Rows that come into view by any change of the view's layout get their widgets before
    // the view paints them; a paint of the same rows (a hover, a row's own repaint) costs
    // nothing more.
    const QEvent::Type type = event->type();
    // A resize always updates; a paint updates only when an update is pending or the top row or
    // height differs from what the last update saw.
    if ((type == QEvent::Resize || type == QEvent::Paint) && viewport_ &&
        watched == viewport_.data() &&
        (type == QEvent::Resize || rowViewsScheduled_ || (view_ && seenView() != viewSeen_)))
        updateRowViews();
    return QAbstractItemModel::eventFilter(watched, event);
}

void OutlineItemModel::outlineViewSelectionDidChange() {
    if (!view_ || !view_->selectionModel())
        return;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    // The last selected row is reported; an empty selection reports none.
    reportSelection(rows.isEmpty() ? std::nullopt : item(rows.constLast()));
}

bool OutlineItemModel::insertItem(const OutlineRow& row, const std::optional<QUuid>& parent,
                                  int position) {
    // levelShown gives a parent without a child collection an empty one; position may equal the
    // size, appending.
    OutlineRows* level = levelShown(parent);
    if (!level || position < 0 || position > static_cast<int>(level->size()))
        return false;
    // The parent index is taken before the rows change, as beginInsertRows requires.
    beginInsertRows(indexForItem(parent), position, position);
    level->insert(level->begin() + position, row);
    // The whole level is re-registered because the insert shifts later siblings' positions and may
    // move the level's rows in memory.
    placeLevel(*level, parent);
    // Registers the inserted row's own descendants, if it came with any.
    placeSubtree((*level)[static_cast<std::size_t>(position)]);
    endInsertRows();
    return true;
}

bool OutlineItemModel::removeItem(const QUuid& id) {
    const auto place = placeOf(id);
    if (!place)
        return false;
    OutlineRows* level = levelShown(place->first);
    // Done before beginRemoveRows so the view does not move the selection to a neighbouring row
    // itself.
    leaveRemovedRowUnselected(index(place->second, 0, indexForItem(place->first)));
    beginRemoveRows(indexForItem(place->first), place->second, place->second);
    // The subtree's entries are dropped before the erase destroys the rows they point at; the
    // UUIDs keep their numbers.
    forgetSubtree((*level)[static_cast<std::size_t>(place->second)]);
    level->erase(level->begin() + place->second);
    // Later siblings move up one position and are re-registered.
    placeLevel(*level, place->first);
    endRemoveRows();
    return true;
}

bool OutlineItemModel::moveItem(const QUuid& id, const std::optional<QUuid>& parent, int position) {
    const auto from = placeOf(id);
    // Refuses moving a row under itself or one of its descendants.
    if (!from || (parent && (*parent == id || inSubtree(id, *parent))))
        return false;
    OutlineRows* source = levelShown(from->first);
    OutlineRows* destination = levelShown(parent);
    if (!destination)
        return false;
    const bool sameLevel = source == destination;
    // Positions are counted without the moved row: in a level of 3 holding it, 0 to 2 are valid.
    const int count = static_cast<int>(destination->size()) - (sameLevel ? 1 : 0);
    if (position < 0 || position > count)
        return false;
    // Moving to its own place is reported as success without signals.
    if (sameLevel && position == from->second)
        return true;
    // Qt counts the destination before removal: moving row 0 to position 2 of 3 gives Qt
    // destination 3; position 1 would give 2.
    const int qtDestination = sameLevel && position > from->second ? position + 1 : position;
    // beginMoveRows refuses moves it deems invalid; nothing has changed then.
    if (!beginMoveRows(indexForItem(from->first), from->second, from->second, indexForItem(parent),
                       qtDestination))
        return false;
    OutlineRow moving = std::move((*source)[static_cast<std::size_t>(from->second)]);
    source->erase(source->begin() + from->second);
    placeLevel(*source, from->first);
    // Looked up again: when the destination is the child collection of a later sibling, the erase
    // shifted that sibling and the earlier pointer is stale; placeLevel refreshed the table the
    // lookup uses.
    destination = levelShown(parent);
    destination->insert(destination->begin() + position, std::move(moving));
    placeLevel(*destination, parent);
    endMoveRows();
    return true;
}

void OutlineItemModel::showRows(const OutlineRows& rows) {
    using Kind = DiffAction<int, OutlineRow>::Kind;
    // Only removals are taken from the diff, in its applying order; inserts and moves are made by
    // place below.
    for (const auto& action :
         applyingOrder(calculateDiff(shown_, rows, rowChildren), shown_, rows, rowChildren)) {
        if (action.kind() != Kind::removed)
            continue;
        // The parent is a copy from the old tree; its row is reloaded only when the removal
        // succeeded.
        if (removeItem(action.id()) && action.parent())
            reloadItem(action.parent()->id);
    }
    // Collects the parents of inserted rows; none stands for the top level.
    std::vector<std::optional<QUuid>> expand;
    place(rows, std::nullopt, expand);
    if (view_) {
        // A new top-level row expands every row; a new child row its parent's subtree.
        if (std::find(expand.begin(), expand.end(), std::nullopt) != expand.end()) {
            expandAllIfNested(rows);
        } else {
            for (const auto& parent : expand)
                view_->expandRecursively(indexForItem(parent));
        }
    }
    // settle replaces `shown_` with the target; if their shapes still differ it resets the model,
    // losing expansion, which is then restored.
    if (!settle(rows))
        expandAllIfNested(rows);
    // Gives widgets to rows that came into view through the changes.
    updateRowViews();
}

void OutlineItemModel::expandAllIfNested(const OutlineRows& rows) {
    // Only top-level rows are checked for a child collection.
    if (view_ && std::any_of(rows.begin(), rows.end(),
                             [](const OutlineRow& row) { return row.children.has_value(); }))
        view_->expandAll();
}

bool OutlineItemModel::settle(const OutlineRows& rows) {
    // A different shape resets the model; the view forgets its expansion.
    if (!sameRows(shown_, rows)) {
        beginResetModel();
        shown_ = rows;
        // Replacing `shown_` leaves the table's row pointers dangling, so it is rebuilt on the
        // next lookup.
        placesKnown_ = false;
        endResetModel();
        return false;
    }
    // Same shape and same child collections: the swap is invisible to the view, so no signal.
    if (sameExpandability(shown_, rows)) {
        shown_ = rows;
        placesKnown_ = false;
        return true;
    }
    // Only expandability differs, e.g. a row gaining an empty collection: the layout signals make
    // the view ask hasChildren again.
    emit layoutAboutToBeChanged();
    shown_ = rows;
    placesKnown_ = false;
    emit layoutChanged();
    return true;
}

QString OutlineItemModel::sourceText(const std::optional<Place>& source) {
    // A missing source prints position -1; a top-level source prints the optional text of none.
    const QString position = source ? QString::number(source->second) : QStringLiteral("-1");
    const QString parent = platform::optionalText(
        source && source->first ? std::optional(platform::uuidString(*source->first))
                                : std::nullopt);
    return position + QStringLiteral(" in ") + parent;
}

void OutlineItemModel::moveShown(const QUuid& id, const std::optional<QUuid>& parent,
                                 std::optional<int> position) {
    // The move is tried on a copy to learn the final position addChild gives; only then is the
    // real row moved with announcement.
    OutlineRows simulated = shown_;
    Place from;
    if (!placeIn(simulated, std::nullopt, id, from))
        return;
    // A parent that is not shown aborts the move.
    if (parent && !findIn(simulated, *parent))
        return;
    // The copy is searched with findIn because the place table points into `shown_`, not into this
    // copy.
    OutlineRows* fromLevel = from.first ? &*findIn(simulated, *from.first)->children : &simulated;
    OutlineRow moving = (*fromLevel)[static_cast<std::size_t>(from.second)];
    fromLevel->erase(fromLevel->begin() + from.second);
    // A parent without a child collection leaves 0: moveItem gives it an empty level, where 0 is
    // the only position.
    int destination = 0;
    if (parent) {
        auto& sub = findIn(simulated, *parent)->children;
        if (sub) {
            addChild(*sub, moving, position);
            destination = *rootIndex(*sub, id);
        }
    } else {
        addChild(simulated, moving, position);
        destination = *rootIndex(simulated, id);
    }
    if (!moveItem(id, parent, destination))
        qCWarning(platform::systemLog)
            << "outline: could not move the row of" << platform::uuidString(id);
}

// Puts every row of `level` (the children of `parent`, none: the top level) at its position,
// parents before children. The parents whose subtrees are to be expanded for the rows put in
// go to `expand` (none: every row).
void OutlineItemModel::place(const OutlineRows& level, const std::optional<QUuid>& parent,
                             std::vector<std::optional<QUuid>>& expand) {
    // Positions go up in order, so rows 0 to position-1 of this level already hold the target's
    // rows when a row is placed.
    for (int position = 0; position < static_cast<int>(level.size()); ++position) {
        const OutlineRow& row = level[static_cast<std::size_t>(position)];
        if (!whereIs(row.id)) {
            // Inserted without children: the recursion below inserts each child with its own
            // announcement; an empty collection keeps the row expandable.
            OutlineRow bare{row.id, std::nullopt};
            if (row.children)
                bare.children.emplace();
            // Each parent is listed once.
            if (insertItem(bare, parent, position) &&
                std::find(expand.begin(), expand.end(), parent) == expand.end())
                expand.push_back(parent);
        } else {
            // A row already in its place makes moveItem return without signals.
            moveItem(row.id, parent, position);
        }
        if (row.children)
            place(*row.children, row.id, expand);
    }
}

// A row about to be removed, or a row below it, stops being current and selected, and the
// selection is reported as none; the view would otherwise select a neighbouring row itself.
void OutlineItemModel::leaveRemovedRowUnselected(const QModelIndex& removed) {
    if (!view_ || !view_->selectionModel() || !removed.isValid())
        return;
    // True when the index is the removed row or lies below it, found by walking up its parents.
    auto within = [&removed](QModelIndex index) {
        for (; index.isValid(); index = index.parent())
            if (index == removed)
                return true;
        return false;
    };
    QItemSelectionModel* selectionModel = view_->selectionModel();
    if (within(selectionModel->currentIndex()))
        selectionModel->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    for (const QModelIndex& selected : selectionModel->selectedRows()) {
        if (within(selected)) {
            // The whole selection is cleared, not only the removed rows; the selection signal then
            // reports none.
            selectionModel->clearSelection();
            break;
        }
    }
}

// The shown child rows of the row with the ID (none: the top level); made empty when the row has
// none. Null when the row is not shown.
OutlineRows* OutlineItemModel::levelShown(const std::optional<QUuid>& parent) {
    // Returns null only for an unknown parent; a known parent without a child collection is given
    // an empty one.
    if (!parent)
        return &shown_;
    const Where* where = whereIs(*parent);
    if (!where)
        return nullptr;
    OutlineRow* row = where->row;
    if (!row->children)
        row->children.emplace();
    return &*row->children;
}

const OutlineRows* OutlineItemModel::childrenShown(const QModelIndex& parent) const {
    if (!parent.isValid())
        return &shown_;
    const auto id = item(parent);
    if (!id)
        return nullptr;
    const Where* where = whereIs(*id);
    // A row without a child collection gives null, so it has no rows and is not expandable.
    return where && where->row->children ? &*where->row->children : nullptr;
}

bool OutlineItemModel::inSubtree(const QUuid& root, const QUuid& id) const {
    // Walks up the ancestors of `id`; true when `root` is one of them, so a row is not in its own
    // subtree.
    for (const Where* where = whereIs(id); where && where->parent; where = whereIs(*where->parent))
        if (*where->parent == root)
            return true;
    return false;
}

const OutlineItemModel::Where* OutlineItemModel::whereIs(const QUuid& id) const {
    if (!placesKnown_) {
        places_.clear();
        places_.reserve(static_cast<qsizetype>(shown_.size()));
        // The table stores non-const row pointers into `shown_`, hence the const_cast in this
        // const lookup.
        auto& self = const_cast<OutlineItemModel&>(*this);
        // Set before filling because placeLevel and placeSubtree do nothing while it is false.
        placesKnown_ = true;
        self.placeLevel(self.shown_, std::nullopt);
        for (OutlineRow& row : self.shown_)
            self.placeSubtree(row);
    }
    const auto found = places_.constFind(id);
    return found != places_.constEnd() ? &*found : nullptr;
}

void OutlineItemModel::placeLevel(OutlineRows& level, const std::optional<QUuid>& parent) {
    // Skipped while the table is unbuilt; the next lookup builds it whole.
    if (!placesKnown_)
        return;
    for (std::size_t i = 0; i < level.size(); ++i)
        places_.insert(level[i].id, {&level[i], parent, static_cast<int>(i)});
}

void OutlineItemModel::placeSubtree(OutlineRow& row) {
    if (!placesKnown_ || !row.children)
        return;
    placeLevel(*row.children, row.id);
    for (OutlineRow& child : *row.children)
        placeSubtree(child);
}

void OutlineItemModel::forgetSubtree(const OutlineRow& row) {
    // Only the place entries go; the UUIDs keep their numbers.
    if (!placesKnown_)
        return;
    places_.remove(row.id);
    if (row.children)
        for (const OutlineRow& child : *row.children)
            forgetSubtree(child);
}

quintptr OutlineItemModel::itemNumber(const QUuid& id) const {
    // Numbers are handed out in order and never removed: the first UUID seen gets 0, the second 1,
    // and the first again gets 0, so an index's number still names its UUID after the row is gone.
    auto it = itemNumbers_.constFind(id);
    if (it != itemNumbers_.constEnd())
        return *it;
    const auto number = static_cast<quintptr>(itemIds_.size());
    itemIds_.push_back(id);
    itemNumbers_.insert(id, number);
    return number;
}

} // namespace outline
