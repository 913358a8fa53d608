#include "OutlineItemModel.h"

#include "Collection.h"
#include "TreeDiff.h"

#include <platform/Foundation/Describe.h>
#include <platform/Foundation/Logging.h>
#include <platform/Foundation/UUID.h>

#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>
#include <QtDebug>

namespace outline {

namespace {

constexpr auto rowChildren = &OutlineRow::children;

const QString& plainText() {
    static const QString type = QStringLiteral("text/plain");
    return type;
}

// The row with the ID, depth first.
OutlineRow* findIn(OutlineRows& rows, const QUuid& id) {
    for (OutlineRow& row : rows) {
        if (row.id == id)
            return &row;
        if (row.children)
            if (OutlineRow* found = findIn(*row.children, id))
                return found;
    }
    return nullptr;
}

const OutlineRow* findIn(const OutlineRows& rows, const QUuid& id) {
    return findIn(const_cast<OutlineRows&>(rows), id);
}

// The parent and position of the row with the ID; each level is searched before the levels
// below it.
bool placeIn(const OutlineRows& level, const std::optional<QUuid>& parent, const QUuid& id,
             OutlineItemModel::Place& found) {
    for (std::size_t i = 0; i < level.size(); ++i) {
        if (level[i].id == id) {
            found = {parent, static_cast<int>(i)};
            return true;
        }
    }
    for (const OutlineRow& row : level)
        if (row.children && placeIn(*row.children, row.id, id, found))
            return true;
    return false;
}

// Whether the two have the same rows in the same places, an empty child collection counting as
// none.
bool sameRows(const OutlineRows& a, const OutlineRows& b) {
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

} // namespace

OutlineItemModel::OutlineItemModel(OutlineRows rows, QObject* parent)
    : QAbstractItemModel(parent), shown_(std::move(rows)) {}

OutlineItemModel::~OutlineItemModel() = default;

void OutlineItemModel::attach(QTreeView* view) {
    view_ = view;
    view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OutlineItemModel::outlineViewSelectionDidChange);
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                for (int row = first; row <= last; ++row)
                    installRowViews(index(row, 0, parent));
            });
    connect(this, &QAbstractItemModel::modelReset, this, [this] {
        for (int row = 0; row < rowCount(); ++row)
            installRowViews(index(row, 0));
    });
    for (int row = 0; row < rowCount(); ++row)
        installRowViews(index(row, 0));
}

std::optional<QUuid> OutlineItemModel::item(const QModelIndex& index) const {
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
    return createIndex(place->second, 0, itemNumber(*item));
}

std::optional<OutlineItemModel::Place> OutlineItemModel::placeOf(const QUuid& id) const {
    Place found;
    if (!placeIn(shown_, std::nullopt, id, found))
        return std::nullopt;
    return found;
}

QModelIndex OutlineItemModel::index(int row, int column, const QModelIndex& parent) const {
    const OutlineRows* level = childrenShown(parent);
    if (!level || row < 0 || column != 0 || row >= static_cast<int>(level->size()))
        return {};
    return createIndex(row, 0, itemNumber((*level)[static_cast<std::size_t>(row)].id));
}

QModelIndex OutlineItemModel::parent(const QModelIndex& child) const {
    const auto id = item(child);
    if (!id)
        return {};
    const auto place = placeOf(*id);
    return place ? indexForItem(place->first) : QModelIndex();
}

int OutlineItemModel::rowCount(const QModelIndex& parent) const {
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

QVariant OutlineItemModel::data(const QModelIndex&, int) const {
    return {};
}

Qt::ItemFlags OutlineItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (const auto id = item(index); id && holdsElement(*id))
        flags |= Qt::ItemIsDragEnabled;
    return flags;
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
    return mime && mime->hasFormat(plainText());
}

void OutlineItemModel::reloadItem(const std::optional<QUuid>& item) {
    const QModelIndex index = indexForItem(item);
    if (!index.isValid())
        return;
    emit dataChanged(index, index);
    if (view_)
        view_->setIndexWidget(index, viewFor(index));
}

void OutlineItemModel::outlineViewSelectionDidChange() {
    if (!view_ || !view_->selectionModel())
        return;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    reportSelection(rows.isEmpty() ? std::nullopt : item(rows.constLast()));
}

bool OutlineItemModel::insertItem(const OutlineRow& row, const std::optional<QUuid>& parent,
                                  int position) {
    OutlineRows* level = levelShown(parent);
    if (!level || position < 0 || position > static_cast<int>(level->size()))
        return false;
    beginInsertRows(indexForItem(parent), position, position);
    level->insert(level->begin() + position, row);
    endInsertRows();
    return true;
}

bool OutlineItemModel::removeItem(const QUuid& id) {
    const auto place = placeOf(id);
    if (!place)
        return false;
    OutlineRows* level = levelShown(place->first);
    leaveRemovedRowUnselected(index(place->second, 0, indexForItem(place->first)));
    beginRemoveRows(indexForItem(place->first), place->second, place->second);
    level->erase(level->begin() + place->second);
    endRemoveRows();
    return true;
}

bool OutlineItemModel::moveItem(const QUuid& id, const std::optional<QUuid>& parent, int position) {
    const auto from = placeOf(id);
    if (!from || (parent && (*parent == id || inSubtree(id, *parent))))
        return false;
    OutlineRows* source = levelShown(from->first);
    OutlineRows* destination = levelShown(parent);
    if (!destination)
        return false;
    const bool sameLevel = source == destination;
    const int count = static_cast<int>(destination->size()) - (sameLevel ? 1 : 0);
    if (position < 0 || position > count)
        return false;
    if (sameLevel && position == from->second)
        return true;
    const int qtDestination = sameLevel && position > from->second ? position + 1 : position;
    if (!beginMoveRows(indexForItem(from->first), from->second, from->second, indexForItem(parent),
                       qtDestination))
        return false;
    OutlineRow moving = std::move((*source)[static_cast<std::size_t>(from->second)]);
    source->erase(source->begin() + from->second);
    destination = levelShown(parent);
    destination->insert(destination->begin() + position, std::move(moving));
    endMoveRows();
    return true;
}

void OutlineItemModel::showRows(const OutlineRows& rows) {
    using Kind = DiffAction<int, OutlineRow>::Kind;
    const OutlineRows before = shown_;
    for (const auto& action :
         applyingOrder(calculateDiff(before, rows, rowChildren), before, rows, rowChildren)) {
        if (action.kind() != Kind::removed)
            continue;
        if (removeItem(action.id()) && action.parent())
            reloadItem(action.parent()->id);
    }
    place(rows, std::nullopt);
    if (!settle(rows) && view_)
        view_->expandAll();
}

bool OutlineItemModel::settle(const OutlineRows& rows) {
    if (!sameRows(shown_, rows)) {
        beginResetModel();
        shown_ = rows;
        endResetModel();
        return false;
    }
    bool expandabilityChanged = false;
    const auto before = flatChildren(shown_, rowChildren);
    const auto after = flatChildren(rows, rowChildren);
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i].children.has_value() != after[i].children.has_value())
            expandabilityChanged = true;
    if (!expandabilityChanged) {
        shown_ = rows;
        return true;
    }
    emit layoutAboutToBeChanged();
    shown_ = rows;
    emit layoutChanged();
    return true;
}

QString OutlineItemModel::sourceText(const std::optional<Place>& source) {
    const QString position = source ? QString::number(source->second) : QStringLiteral("-1");
    const QString parent = platform::optionalText(
        source && source->first ? std::optional(platform::uuidString(*source->first))
                                : std::nullopt);
    return position + QStringLiteral(" in ") + parent;
}

void OutlineItemModel::moveShown(const QUuid& id, const std::optional<QUuid>& parent,
                                 std::optional<int> position) {
    OutlineRows simulated = shown_;
    Place from;
    if (!placeIn(simulated, std::nullopt, id, from))
        return;
    if (parent && !findIn(simulated, *parent))
        return;
    OutlineRows* fromLevel = from.first ? &*findIn(simulated, *from.first)->children : &simulated;
    OutlineRow moving = (*fromLevel)[static_cast<std::size_t>(from.second)];
    fromLevel->erase(fromLevel->begin() + from.second);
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
// parents before children.
void OutlineItemModel::place(const OutlineRows& level, const std::optional<QUuid>& parent) {
    for (int position = 0; position < static_cast<int>(level.size()); ++position) {
        const OutlineRow& row = level[static_cast<std::size_t>(position)];
        if (!findIn(shown_, row.id)) {
            OutlineRow bare{row.id, std::nullopt};
            if (row.children)
                bare.children.emplace();
            if (insertItem(bare, parent, position) && view_) {
                if (parent)
                    view_->expandRecursively(indexForItem(parent));
                else
                    view_->expandAll();
            }
        } else {
            moveItem(row.id, parent, position);
        }
        if (row.children)
            place(*row.children, row.id);
    }
}

// A row about to be removed, or a row below it, stops being current and selected, and the
// selection is reported as none; the view would otherwise select a neighbouring row itself.
void OutlineItemModel::leaveRemovedRowUnselected(const QModelIndex& removed) {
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

void OutlineItemModel::installRowViews(const QModelIndex& index) {
    if (!view_ || !index.isValid())
        return;
    view_->setIndexWidget(index, viewFor(index));
    for (int row = 0; row < rowCount(index); ++row)
        installRowViews(this->index(row, 0, index));
}

// The shown child rows of the row with the ID (none: the top level); made empty when the row has
// none. Null when the row is not shown.
OutlineRows* OutlineItemModel::levelShown(const std::optional<QUuid>& parent) {
    if (!parent)
        return &shown_;
    OutlineRow* row = findIn(shown_, *parent);
    if (!row)
        return nullptr;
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
    const OutlineRow* row = findIn(shown_, *id);
    return row && row->children ? &*row->children : nullptr;
}

bool OutlineItemModel::inSubtree(const QUuid& root, const QUuid& id) const {
    const OutlineRow* row = findIn(shown_, root);
    return row && row->children && findIn(*row->children, id);
}

quintptr OutlineItemModel::itemNumber(const QUuid& id) const {
    auto it = itemNumbers_.constFind(id);
    if (it != itemNumbers_.constEnd())
        return *it;
    const auto number = static_cast<quintptr>(itemIds_.size());
    itemIds_.push_back(id);
    itemNumbers_.insert(id, number);
    return number;
}

} // namespace outline
