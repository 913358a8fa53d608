#pragma once

#include "Collection.h"
#include "TextForm.h"

#include <platform/Foundation/Binding.h>
#include <platform/Foundation/UUID.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace outline {

// The coordinator between a bound tree and the tree view that shows it: the view's item model,
// the maker of its row widgets, the reporter of its selection and the handler of its drops.
//
// The view's item for an element is the element's UUID; the root is the invalid index. Element
// values always come from the current tree (`data`), searched by ID at every question. The rows'
// structure (which rows exist where) comes from the tree as the view was last told about it: it
// moves on to the current tree only by announced changes (insertItem, removeItem, moveItem and
// the drops), so the view and the model never disagree. OutlineView announces the changes on
// each update.
// The tree without the elements whose ID already occurred earlier, depth first (with their
// subtrees): the elements that searches by ID find. A tree with a repeated ID cannot be shown
// row for row, since a row is known by its ID.
template <TreeElement E>
std::vector<E> withoutRepeatedIds(const std::vector<E>& tree, Children<E> children) {
    QSet<ID<E>> seen;
    std::function<std::vector<E>(const std::vector<E>&)> keep = [&](const std::vector<E>& level) {
        std::vector<E> kept;
        for (const E& element : level) {
            if (seen.contains(element.id))
                continue;
            seen.insert(element.id);
            kept.push_back(element);
            auto& sub = kept.back().*children;
            if (sub)
                sub = keep(*sub);
        }
        return kept;
    };
    return keep(tree);
}

template <class E> class UIOutlineViewData : public QAbstractItemModel {
    static_assert(std::is_same_v<ID<E>, QUuid>, "outline rows are identified by UUIDs");

public:
    using Data = std::vector<E>;
    using RowContent = std::function<QWidget*(platform::Binding<E>)>;

    UIOutlineViewData(platform::Binding<Data> data, Children<E> children,
                      platform::Binding<std::optional<E>> selection, RowContent rowContent,
                      QObject* parent = nullptr)
        : QAbstractItemModel(parent), data_(std::move(data)), selection_(std::move(selection)),
          children_(children), rowContent_(std::move(rowContent)),
          shown_(withoutRepeatedIds(data_.get(), children)) {}

    const platform::Binding<Data>& data() const { return data_; }
    using QAbstractItemModel::setData; // the model's own, beside the binding's
    void setData(platform::Binding<Data> data) { data_ = std::move(data); }
    Children<E> children() const { return children_; }
    bool animateMoves() const { return animateMoves_; }

    // The tree as the view was last told about it (without repeated IDs).
    const Data& shownTree() const { return shown_; }

    // Becomes the model, delegate and drop handler of `view`, and makes the row widgets.
    void attach(QTreeView* view) {
        view_ = view;
        view->setModel(this);
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                         [this] { outlineViewSelectionDidChange(); });
        QObject::connect(this, &QAbstractItemModel::rowsInserted, this,
                         [this](const QModelIndex& parent, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 installRowViews(index(row, 0, parent));
                         });
        QObject::connect(this, &QAbstractItemModel::modelReset, this, [this] {
            for (int row = 0; row < rowCount(); ++row)
                installRowViews(index(row, 0));
        });
        for (int row = 0; row < rowCount(); ++row)
            installRowViews(index(row, 0));
    }
    QTreeView* outlineView() const { return view_; }

    // The item of an index: the UUID of its element; none for the root.
    std::optional<QUuid> item(const QModelIndex& index) const {
        if (!index.isValid() || index.model() != this)
            return std::nullopt;
        const auto number = static_cast<qsizetype>(index.internalId());
        if (number >= itemIds_.size())
            return std::nullopt;
        return itemIds_[number];
    }

    // The index of the row showing the element with the ID; the root for none or an ID without
    // a row.
    QModelIndex indexForItem(const std::optional<QUuid>& item) const {
        if (!item)
            return {};
        const auto place = placeIn(shown_, *item);
        if (!place)
            return {};
        return createIndex(place->second, 0, itemNumber(*item));
    }

    // The element of an item in the current tree: none for the root, or an ID no longer there.
    std::optional<E> element(const std::optional<QUuid>& item) const {
        if (!item)
            return std::nullopt;
        return searchForChild(data_.get(), *item, children_);
    }
    std::optional<E> element(const QModelIndex& index) const { return element(item(index)); }

    // Item model, answered from the shown tree.

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
        const Data* level = childrenShown(parent);
        if (!level || row < 0 || column != 0 || row >= static_cast<int>(level->size()))
            return {};
        return createIndex(row, 0, itemNumber((*level)[static_cast<size_t>(row)].id));
    }

    QModelIndex parent(const QModelIndex& child) const override {
        const auto id = item(child);
        if (!id)
            return {};
        const auto place = placeIn(shown_, *id);
        return place ? indexForItem(place->first) : QModelIndex();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid() && parent.column() != 0)
            return 0;
        const Data* level = childrenShown(parent);
        return level ? static_cast<int>(level->size()) : 0;
    }

    int columnCount(const QModelIndex& = {}) const override { return 1; }

    // Expandable exactly when the element has a child collection, even an empty one.
    bool hasChildren(const QModelIndex& parent = {}) const override {
        if (!parent.isValid())
            return !shown_.empty();
        return childrenShown(parent) != nullptr;
    }

    QVariant data(const QModelIndex&, int = Qt::DisplayRole) const override { return {}; }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::ItemIsDropEnabled;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        if (element(index))
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }

    // Drag and drop: a dragged row is its element's UUID as plain text.

    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    QMimeData* mimeData(const QModelIndexList& indexes) const override {
        for (const QModelIndex& index : indexes) {
            if (auto found = element(index)) {
                auto* mime = new QMimeData;
                mime->setText(platform::uuidString(found->id));
                return mime;
            }
        }
        return nullptr;
    }

    // Any plain-text drag is offered a move, wherever it would land.
    bool canDropMimeData(const QMimeData* mime, Qt::DropAction, int, int,
                         const QModelIndex&) const override {
        return mime && mime->hasFormat(QStringLiteral("text/plain"));
    }

    // Moves the dragged element to the drop place: into the element of `parent` at `row` (-1:
    // dropped onto that row, the end of its children), or to the top level when `parent`
    // resolves to no element.
    bool dropMimeData(const QMimeData* mime, Qt::DropAction, int row, int,
                      const QModelIndex& parent) override {
        if (!mime || !mime->hasText())
            return false;
        const auto id = platform::uuidFromString(mime->text());
        if (!id)
            return false;
        const auto dragged = searchForChild(data_.get(), *id, children_);
        if (!dragged)
            return false;
        const auto source = placeIn(shown_, *id);
        const std::optional<int> at = row < 0 ? std::nullopt : std::optional<int>(row);

        if (const auto target = element(parent)) {
            if (target->id == dragged->id) {
                qInfo().noquote() << "Attempting to drop item onto itself";
                return false;
            }
            const auto& draggedChildren = (*dragged).*children_;
            if (draggedChildren && isChild(*draggedChildren, target->id, children_)) {
                qInfo().noquote() << "Can't drop an item onto its child";
                return false;
            }
            printLine(QStringLiteral("Accepting drop onto new parent ") + elementText(*target) +
                      QStringLiteral(" at child index ") + QString::number(row));
            Data tree = data_.get();
            moveChild(tree, *dragged, *target, at, children_);
            data_.set(tree);
            if (animateMoves_) {
                printLine(QStringLiteral("Moving item at ") + sourceText(source) +
                          QStringLiteral(" to ") + QString::number(row) + QStringLiteral(" in ") +
                          elementText(*target));
                moveShown(*id, target->id, at);
            }
            reloadItem(target->id);
            reloadItem(source ? source->first : std::nullopt);
            if (view_)
                view_->expandRecursively(indexForItem(target->id));
            printLine(QStringLiteral("Finished Moving items"));
            return true;
        }

        printLine(QStringLiteral("Accepting drop onto root at child index ") +
                  QString::number(row));
        Data tree = data_.get();
        moveChildToRoot(tree, *dragged, at, children_);
        data_.set(tree);
        if (animateMoves_) {
            printLine(QStringLiteral("Moving item at ") + sourceText(source) +
                      QStringLiteral(" to ") + QString::number(row) + QStringLiteral(" in root"));
            moveShown(*id, std::nullopt, at);
        }
        printLine(QStringLiteral("Finished Moving items"));
        reloadItem(item(parent));
        reloadItem(source ? source->first : std::nullopt);
        return true;
    }

    // Row widgets.

    // Makes the widget of a row: the row builder's widget for a binding that follows the
    // element by its ID, filling a cell of its own. None when the row's element is not in the
    // current tree.
    QWidget* viewFor(const QModelIndex& index) {
        const auto id = item(index);
        if (!id || !data_.searchForChild(*id, children_))
            return nullptr;
        const auto current = searchForChild(data_.get(), *id, children_);
        if (!current)
            return nullptr;
        QWidget* content = rowContent_(rowBinding(*id, *current));
        auto* cell = new QWidget;
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (content)
            layout->addWidget(content);
        return cell;
    }

    // A binding to the element with the ID: every read and write finds it in the current tree;
    // once it is gone, reads give `last` and writes go nowhere.
    platform::Binding<E> rowBinding(const QUuid& id, const E& last) {
        QPointer<UIOutlineViewData> self(this);
        return platform::Binding<E>(
            [self, id, last] {
                if (!self)
                    return last;
                return searchForChild(self->data_.get(), id, self->children_).value_or(last);
            },
            [self, id](const E& value) {
                if (!self)
                    return;
                if (auto found = self->data_.searchForChild(id, self->children_))
                    found->set(value);
            });
    }

    // Makes the row's widget again (a new binding, the row builder called again). The root has
    // no row of its own.
    void reloadItem(const std::optional<QUuid>& item) {
        const QModelIndex index = indexForItem(item);
        if (!index.isValid())
            return;
        emit dataChanged(index, index);
        if (view_)
            view_->setIndexWidget(index, viewFor(index));
    }

    // Selection: the selected row's element, none without a selected row.
    void outlineViewSelectionDidChange() {
        if (!view_ || !view_->selectionModel())
            return;
        const QModelIndexList rows = view_->selectionModel()->selectedRows();
        selection_.set(rows.isEmpty() ? std::nullopt : element(rows.constLast()));
    }

    // Announced changes of the shown tree.

    // Inserts `element` (with its child collection as given) under the shown element with the
    // ID `parent` (none: the top level) at `position`.
    bool insertItem(const E& element, const std::optional<QUuid>& parent, int position) {
        Data* level = levelShown(parent);
        if (!level || position < 0 || position > static_cast<int>(level->size()))
            return false;
        beginInsertRows(indexForItem(parent), position, position);
        level->insert(level->begin() + position, element);
        endInsertRows();
        return true;
    }

    // Removes the shown row of the element with the ID, with its subtree.
    bool removeItem(const QUuid& id) {
        const auto place = placeIn(shown_, id);
        if (!place)
            return false;
        Data* level = levelShown(place->first);
        leaveRemovedRowUnselected(index(place->second, 0, indexForItem(place->first)));
        beginRemoveRows(indexForItem(place->first), place->second, place->second);
        level->erase(level->begin() + place->second);
        endRemoveRows();
        return true;
    }

    // Moves the shown row of the element with the ID, with its subtree, to `position` among the
    // children of `parent` (none: the top level), the position counted without the moved row.
    bool moveItem(const QUuid& id, const std::optional<QUuid>& parent, int position) {
        const auto from = placeIn(shown_, id);
        if (!from || (parent && (*parent == id || inSubtree(id, *parent))))
            return false;
        Data* source = levelShown(from->first);
        Data* destination = levelShown(parent);
        if (!destination)
            return false;
        const bool sameLevel = source == destination;
        const int count = static_cast<int>(destination->size()) - (sameLevel ? 1 : 0);
        if (position < 0 || position > count)
            return false;
        if (sameLevel && position == from->second)
            return true;
        const int qtDestination = sameLevel && position > from->second ? position + 1 : position;
        if (!beginMoveRows(indexForItem(from->first), from->second, from->second,
                           indexForItem(parent), qtDestination))
            return false;
        E moving = std::move((*source)[static_cast<size_t>(from->second)]);
        source->erase(source->begin() + from->second);
        destination = levelShown(parent);
        destination->insert(destination->begin() + position, std::move(moving));
        endMoveRows();
        return true;
    }

    // Takes `tree` as the shown tree. When it has the shown tree's rows in the same places
    // (only values and the presence of empty child collections differ), the rows stay and those
    // whose expandability changes are laid out again; true then. Otherwise the view is told to
    // start afresh, losing its expansion state; false then.
    bool settle(const Data& tree) {
        if (!sameRows(shown_, tree)) {
            beginResetModel();
            shown_ = tree;
            endResetModel();
            return false;
        }
        bool expandabilityChanged = false;
        const auto before = flatChildren(shown_, children_);
        const auto after = flatChildren(tree, children_);
        for (size_t i = 0; i < before.size(); ++i)
            if ((before[i].*children_).has_value() != (after[i].*children_).has_value())
                expandabilityChanged = true;
        if (!expandabilityChanged) {
            shown_ = tree;
            return true;
        }
        emit layoutAboutToBeChanged();
        shown_ = tree;
        emit layoutChanged();
        return true;
    }

private:
    using Place = std::pair<std::optional<QUuid>, int>; // parent item, position

    // A row about to be removed, or a row below it, stops being current and selected, and the
    // selection is reported as none; the view would otherwise select a neighbouring row itself.
    void leaveRemovedRowUnselected(const QModelIndex& removed) {
        if (!view_ || !view_->selectionModel() || !removed.isValid())
            return;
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
                selectionModel->clearSelection();
                break;
            }
        }
    }

    static QString sourceText(const std::optional<Place>& source) {
        const QString position = source ? QString::number(source->second) : QStringLiteral("-1");
        const QString parent = source && source->first
                                   ? QStringLiteral("Optional(") +
                                         platform::uuidString(*source->first) + QLatin1Char(')')
                                   : QStringLiteral("nil");
        return position + QStringLiteral(" in ") + parent;
    }

    // The parent item and position of the element with the ID, found without copying.
    std::optional<Place> placeIn(const Data& tree, const QUuid& id) const {
        std::optional<Place> found;
        std::function<bool(const Data&, const std::optional<QUuid>&)> walk =
            [&](const Data& level, const std::optional<QUuid>& parent) {
                for (size_t i = 0; i < level.size(); ++i) {
                    if (level[i].id == id) {
                        found = Place{parent, static_cast<int>(i)};
                        return true;
                    }
                }
                for (const E& element : level)
                    if (const auto& sub = element.*children_; sub && walk(*sub, element.id))
                        return true;
                return false;
            };
        walk(tree, std::nullopt);
        return found;
    }

    bool sameRows(const Data& a, const Data& b) const {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].id != b[i].id)
                return false;
            const auto& x = a[i].*children_;
            const auto& y = b[i].*children_;
            const bool xEmpty = !x || x->empty();
            const bool yEmpty = !y || y->empty();
            if (xEmpty != yEmpty || (!xEmpty && !sameRows(*x, *y)))
                return false;
        }
        return true;
    }

    static E* findIn(Data& tree, const QUuid& id, Children<E> children) {
        for (E& element : tree) {
            if (element.id == id)
                return &element;
            if (auto& sub = element.*children)
                if (E* found = findIn(*sub, id, children))
                    return found;
        }
        return nullptr;
    }

    // The shown child collection of the element with the ID (none: the top level); created
    // empty when the element has none. Null when the element is not shown.
    Data* levelShown(const std::optional<QUuid>& parent) {
        if (!parent)
            return &shown_;
        E* element = findIn(shown_, *parent, children_);
        if (!element)
            return nullptr;
        auto& sub = element->*children_;
        if (!sub)
            sub.emplace();
        return &*sub;
    }

    const Data* childrenShown(const QModelIndex& parent) const {
        if (!parent.isValid())
            return &shown_;
        const auto id = item(parent);
        if (!id)
            return nullptr;
        const E* element = findIn(const_cast<Data&>(shown_), *id, children_);
        if (!element)
            return nullptr;
        const auto& sub = element->*children_;
        return sub ? &*sub : nullptr;
    }

    bool inSubtree(const QUuid& root, const QUuid& id) const {
        const E* element = findIn(const_cast<Data&>(shown_), root, children_);
        const auto& sub = element ? element->*children_ : std::optional<Data>();
        return sub && isChild(*sub, id, children_);
    }

    // Moves the shown row of a dropped element the way the tree move placed it.
    void moveShown(const QUuid& id, const std::optional<QUuid>& parent,
                   std::optional<int> position) {
        Data simulated = shown_;
        const auto from = placeIn(simulated, id);
        if (!from)
            return;
        if (parent && !findIn(simulated, *parent, children_))
            return;
        Data* fromLevel =
            from->first ? &*(findIn(simulated, *from->first, children_)->*children_) : &simulated;
        E moving = (*fromLevel)[static_cast<size_t>(from->second)];
        fromLevel->erase(fromLevel->begin() + from->second);
        int destination = 0;
        if (parent) {
            auto& sub = findIn(simulated, *parent, children_)->*children_;
            if (sub) {
                addChild(*sub, moving, position);
                destination = *rootIndex(*sub, id);
            }
        } else {
            addChild(simulated, moving, position);
            destination = *rootIndex(simulated, id);
        }
        if (!moveItem(id, parent, destination))
            qWarning() << "outline: could not move the row of" << platform::uuidString(id);
    }

    void installRowViews(const QModelIndex& index) {
        if (!view_ || !index.isValid())
            return;
        view_->setIndexWidget(index, viewFor(index));
        for (int row = 0; row < rowCount(index); ++row)
            installRowViews(this->index(row, 0, index));
    }

    quintptr itemNumber(const QUuid& id) const {
        auto it = itemNumbers_.constFind(id);
        if (it != itemNumbers_.constEnd())
            return *it;
        const auto number = static_cast<quintptr>(itemIds_.size());
        itemIds_.push_back(id);
        itemNumbers_.insert(id, number);
        return number;
    }

    platform::Binding<Data> data_;
    platform::Binding<std::optional<E>> selection_;
    Children<E> children_;
    RowContent rowContent_;
    bool animateMoves_ = true;

    Data shown_;
    QPointer<QTreeView> view_;
    // Qt's indexes carry a number, not a UUID: each UUID handed to the view gets one.
    mutable QList<QUuid> itemIds_;
    mutable QHash<QUuid, quintptr> itemNumbers_;
};

} // namespace outline
