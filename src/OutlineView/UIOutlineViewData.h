#pragma once

#include "OutlineItemModel.h"
#include "TextForm.h"
#include "TreeOperations.h"

#include <platform/Foundation/Binding.h>
#include <platform/Foundation/Logging.h>
#include <platform/Foundation/UUID.h>

#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace outline {

// An element the outline can show: a tree element identified by a UUID.
template <class E>
concept OutlineElement = TreeElement<E> && std::same_as<ID<E>, QUuid>;

// The tree without the elements whose ID already occurred earlier, depth first (with their
// subtrees): the elements that searches by ID find. A tree with a repeated ID cannot be shown
// row for row, since a row is known by its ID.
template <OutlineElement E>
std::vector<E> withoutRepeatedIds(std::vector<E> tree, Children<E> children) {
    QSet<QUuid> seen;
    std::function<void(std::vector<E>&)> keep = [&](std::vector<E>& level) {
        auto kept = level.begin();
        for (auto it = level.begin(); it != level.end(); ++it) {
            if (seen.contains(it->id))
                continue;
            seen.insert(it->id);
            if (auto& sub = (*it).*children)
                keep(*sub);
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
        level.erase(kept, level.end());
    };
    keep(tree);
    return tree;
}

// The rows that show the tree: the elements' IDs and child collections.
template <OutlineElement E> OutlineRows rowsOf(const std::vector<E>& tree, Children<E> children) {
    OutlineRows rows;
    rows.reserve(tree.size());
    for (const E& element : tree) {
        OutlineRow row{element.id, std::nullopt};
        if (const auto& sub = element.*children)
            row.children = rowsOf(*sub, children);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The coordinator between a bound tree and the tree view that shows it: the view's item model
// (OutlineItemModel), the maker of its row widgets, the reporter of its selection and the
// handler of its drops.
//
// Element values always come from the current tree (`data`), searched by ID at every question;
// the rows come from the tree as the view was last told about it. OutlineView announces the
// changes on each update.
template <OutlineElement E> class UIOutlineViewData : public OutlineItemModel {
public:
    using Data = std::vector<E>;
    using RowContent = std::function<QWidget*(platform::Binding<E>)>;

    UIOutlineViewData(platform::Binding<Data> data, Children<E> children,
                      platform::Binding<std::optional<E>> selection, RowContent rowContent,
                      QObject* parent = nullptr)
        : UIOutlineViewData(withoutRepeatedIds(data.get(), children), data, children,
                            std::move(selection), std::move(rowContent), parent) {}

    // The item model's own data() and setData() stay in reach beside the tree binding's.
    using OutlineItemModel::data;
    using OutlineItemModel::setData;

    const platform::Binding<Data>& data() const { return data_; }
    // The tree as `data` delivered it when it was stored (without repeated IDs).
    const Data& lastTree() const { return lastTree_; }
    // Stores the binding and the tree it delivers now.
    void setData(platform::Binding<Data> data, Data tree) {
        data_ = std::move(data);
        lastTree_ = std::move(tree);
    }
    Children<E> children() const { return children_; }
    bool animateMoves() const { return animateMoves_; }

    // The element of an item in the current tree: none for the root, or an ID no longer there.
    std::optional<E> element(const std::optional<QUuid>& item) const {
        if (!item)
            return std::nullopt;
        return data_.read([&](const Data& tree) -> std::optional<E> {
            if (const E* found = outline::findChild(tree, *item, children_))
                return *found;
            return std::nullopt;
        });
    }
    std::optional<E> element(const QModelIndex& index) const { return element(item(index)); }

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
        const auto dragged = element(*id);
        if (!dragged)
            return false;
        const auto source = placeOf(*id);
        const std::optional<int> at = row < 0 ? std::nullopt : std::optional<int>(row);

        if (const auto target = element(parent)) {
            if (target->id == dragged->id) {
                qCInfo(platform::systemLog).noquote() << "Attempting to drop item onto itself";
                return false;
            }
            const auto& draggedChildren = (*dragged).*children_;
            if (draggedChildren && isChild(*draggedChildren, target->id, children_)) {
                qCInfo(platform::systemLog).noquote() << "Can't drop an item onto its child";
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
            if (outlineView())
                outlineView()->expandRecursively(indexForItem(target->id));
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

    // A binding to the element with the ID: every read and write finds it in the current tree;
    // once it is gone, reads give `last` and writes go nowhere. Reads reach the element where it
    // lies when the tree's binding reaches the tree.
    platform::Binding<E> rowBinding(const QUuid& id, const E& last) {
        QPointer<UIOutlineViewData> self(this);
        auto kept = std::make_shared<const E>(last);
        return platform::Binding<E>(
            [self, id, kept] {
                if (!self)
                    return *kept;
                return self->element(id).value_or(*kept);
            },
            [self, id](const E& value) {
                if (!self)
                    return;
                if (auto found = self->data_.searchForChild(id, self->children_))
                    found->set(value);
            },
            [self, id, kept]() -> const E* {
                if (!self)
                    return kept.get();
                const Data* tree = self->data_.current();
                if (!tree)
                    return nullptr;
                const E* found = outline::findChild(*tree, id, self->children_);
                return found ? found : kept.get();
            });
    }

protected:
    // The row builder's widget for a binding that follows the element by its ID, filling a cell
    // of its own. None when the row's element is not in the current tree.
    QWidget* viewFor(const QModelIndex& index) override {
        const auto id = item(index);
        if (!id)
            return nullptr;
        const auto current = element(*id);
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

    void reportSelection(const std::optional<QUuid>& item) override {
        selection_.set(element(item));
    }

private:
    UIOutlineViewData(Data tree, platform::Binding<Data> data, Children<E> children,
                      platform::Binding<std::optional<E>> selection, RowContent rowContent,
                      QObject* parent)
        : OutlineItemModel(rowsOf(tree, children), parent), data_(std::move(data)),
          selection_(std::move(selection)), children_(children), rowContent_(std::move(rowContent)),
          lastTree_(std::move(tree)) {}

    platform::Binding<Data> data_;
    platform::Binding<std::optional<E>> selection_;
    Children<E> children_;
    RowContent rowContent_;
    bool animateMoves_ = true;
    Data lastTree_;
};

} // namespace outline
