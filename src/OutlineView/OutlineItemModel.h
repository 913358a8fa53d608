#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

class QTreeView;

namespace outline {

// One row of the outline as the view knows it: its element's ID and, when the element has a
// child collection (even an empty one), the rows of its children.
struct OutlineRow {
    QUuid id;
    std::optional<std::vector<OutlineRow>> children;

    bool operator==(const OutlineRow&) const = default;
};
using OutlineRows = std::vector<OutlineRow>;

// The part of the outline coordinator that does not depend on the element type: the item model
// over the rows the view was last told about, the numbers Qt's indexes carry for the rows' IDs,
// the row widgets and selection of the tree view it is attached to, and the announced changes of
// the rows.
//
// The view's item for an element is the element's UUID; the root is the invalid index. The rows
// move on to a new tree only by announced changes (insertItem, removeItem, moveItem, showRows and
// the drops), so the view and the model never disagree. Rows are known by their IDs, which are
// unique among the shown rows; where each row lies is kept in a table, so every question of the
// view is answered without a search.
//
// A row gets its widget when it comes into view (or near it) and loses it again when it lies far
// from the view, so a long outline costs the widgets of the rows the user sees; the row that
// holds the keyboard focus, an open menu or window, or the selection keeps its widget.
class OutlineItemModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // A row's parent item (none: the top level) and its position among the parent's children.
    using Place = std::pair<std::optional<QUuid>, int>;

    explicit OutlineItemModel(OutlineRows rows, QObject* parent = nullptr);
    ~OutlineItemModel() override;

    // The rows as the view was last told about them.
    const OutlineRows& shownRows() const { return shown_; }

    // Becomes the model of `view`, reports its selection and makes the widgets of the rows in
    // view.
    void attach(QTreeView* view);
    QTreeView* outlineView() const { return view_; }

    // The item of an index: the UUID of its element; none for the root.
    std::optional<QUuid> item(const QModelIndex& index) const;
    // The index of the row with the ID; the root for none or an ID without a row.
    QModelIndex indexForItem(const std::optional<QUuid>& item) const;
    // Where the row with the ID is shown; none without such a row.
    std::optional<Place> placeOf(const QUuid& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Expandable exactly when the element has a child collection, even an empty one.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    // Only the size hint: every row is as tall as the row widgets made so far, whether or not it
    // has its own yet.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Drag and drop: a dragged row is its element's UUID as plain text; any plain-text drag is
    // offered a move, wherever it would land. Every row may be dragged; a row whose element has
    // left the tree carries nothing (mimeData), so its drag does not start.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* mime, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;

    // Makes the row's widget again (a row out of view gets its widget when it comes into view).
    // The root has no row of its own.
    void reloadItem(const std::optional<QUuid>& item);
    // The row's widget, made now when the row has none yet; none for the root and for a row
    // whose element is not in the tree.
    QWidget* rowView(const QModelIndex& index);
    // Gives the rows in and near the view their widgets, and schedules taking the widgets of
    // rows far from it.
    void updateRowViews();
    // Expands every row, unless none of `rows` has children: laying out a long flat list again
    // for nothing to expand is left out.
    void expandAllIfNested(const OutlineRows& rows);

    // Reports the selected row's element, none without a selected row.
    void outlineViewSelectionDidChange();

    // Inserts `row` (with its child rows as given) under the row with the ID `parent` (none: the
    // top level) at `position`.
    bool insertItem(const OutlineRow& row, const std::optional<QUuid>& parent, int position);
    // Removes the row with the ID, with the rows below it.
    bool removeItem(const QUuid& id);
    // Moves the row with the ID, with the rows below it, to `position` among the children of
    // `parent` (none: the top level), the position counted without the moved row.
    bool moveItem(const QUuid& id, const std::optional<QUuid>& parent, int position);

    // Brings the rows to `rows`: removed rows go (their parent's row is made again), new rows
    // come in (their parent is expanded with all its descendants), and rows that moved are
    // moved; the rows' widgets and expansion stay.
    void showRows(const OutlineRows& rows);

    // Takes `rows` as the shown rows. When they have the shown rows in the same places (only
    // the presence of empty child collections differs), the rows stay and those whose
    // expandability changes are laid out again; true then. Otherwise the view is told to start
    // afresh, losing its expansion state; false then.
    bool settle(const OutlineRows& rows);

    // "0 in nil", "2 in Optional(<UUID>)": a dragged row's place before the drop, as printed.
    static QString sourceText(const std::optional<Place>& source);

protected:
    // The widget of a row; none when its element is not in the tree.
    virtual QWidget* viewFor(const QModelIndex& index) = 0;
    // Writes the selected element, found by the selected row's item (none: nothing selected).
    virtual void reportSelection(const std::optional<QUuid>& item) = 0;

    // Moves the row of a dropped element to where the tree operations placed the element: among
    // the children of `parent` (none: the top level) at `position`, or last without one.
    void moveShown(const QUuid& id, const std::optional<QUuid>& parent,
                   std::optional<int> position);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a shown row lies: the row itself, its parent's ID (none: the top level) and its
    // position among the parent's children.
    struct Where {
        OutlineRow* row;
        std::optional<QUuid> parent;
        int position;
    };

    void place(const OutlineRows& level, const std::optional<QUuid>& parent,
               std::vector<std::optional<QUuid>>& expand);
    void leaveRemovedRowUnselected(const QModelIndex& removed);
    OutlineRows* levelShown(const std::optional<QUuid>& parent);
    const OutlineRows* childrenShown(const QModelIndex& parent) const;
    bool inSubtree(const QUuid& root, const QUuid& id) const;
    quintptr itemNumber(const QUuid& id) const;

    const Where* whereIs(const QUuid& id) const;
    // After a change of the rows of `level` (the children of `parent`, none: the top level).
    void placeLevel(OutlineRows& level, const std::optional<QUuid>& parent);
    void placeSubtree(OutlineRow& row);
    void forgetSubtree(const OutlineRow& row);

    // The rows from `margin` rows above the view to `margin` rows below it.
    QSet<QUuid> rowsNearView(int margin) const;
    int rowsInView() const;
    void installRowView(const QModelIndex& index);
    void scheduleRowViews();
    void trimRowViews();
    bool keepsRowView(QWidget* widget, const QModelIndex& index) const;
    // The row at the top of the view and the view's height: what decides the rows near it.
    std::pair<std::optional<QUuid>, int> seenView() const;

    OutlineRows shown_;
    QPointer<QTreeView> view_;
    QPointer<QWidget> viewport_;
    // Qt's indexes carry a number, not a UUID: each UUID handed to the view gets one.
    mutable QList<QUuid> itemIds_;
    mutable QHash<QUuid, quintptr> itemNumbers_;
    // The places of the shown rows, made again when they were forgotten.
    mutable QHash<QUuid, Where> places_;
    mutable bool placesKnown_ = false;
    // The rows given a widget here (Qt drops the widgets of removed rows itself).
    QSet<QUuid> rowsWithViews_;
    QSize rowSize_;
    bool rowViewsScheduled_ = false;
    bool trimScheduled_ = false;
    qsizetype keptOutside_ = 0; // rows the last trim kept outside the window it keeps
    // The view as the rows near it were last given their widgets.
    std::pair<std::optional<QUuid>, int> viewSeen_;
};

} // namespace outline
