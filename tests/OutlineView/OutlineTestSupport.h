/*
 * Shared fixture and helpers for outline view tests over Item trees identified by UUID. Shape text
 * such as "1(2,3),4,5()" becomes Items through Node trees, and itemShape and modelShape print a
 * tree or a model back into the same text, so a test compares the model's rows with the document's
 * tree as two strings. Document owns the tree and selection behind bindings and counts tree
 * writes. OutlineFixture builds an OutlineView over that document, wraps its model in a fatal
 * QAbstractItemModelTester, and records each row's binding and how often its widget was made.
 */
#pragma once

#include "LogCapture.h"
#include "TestTree.h"

#include <OutlineView/OutlineView.h>
#include <OutlineView/UIOutlineViewData.h>
#include <platform/Foundation/Binding.h>

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QStringList>
#include <QTreeView>
#include <QUuid>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace outline::testing {

// A tree element identified by a UUID, as the outline view requires.
struct Item {
    QUuid id;
    QString title;
    // An absent list is a leaf; an empty list is an expandable row with no children, written "()".
    std::optional<std::vector<Item>> children;

    bool operator==(const Item&) const = default;
    QString description() const { return QStringLiteral("Item ") + title; }
};

// n goes into data1 while every other field is fixed, so number gives n back and distinct n give
// distinct ids.
inline QUuid uuid(int n) {
    return QUuid(static_cast<uint>(n), 0x1234, 0x5678, 0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56,
                 0x78);
}
inline int number(const QUuid& id) {
    // A null QUuid has data1 zero, so a row without an item prints as 0.
    return static_cast<int>(id.data1);
}

inline Item item(int n) {
    return Item{uuid(n), QStringLiteral("n%1").arg(n), std::nullopt};
}

// Recursive conversion that keeps an empty child list present, so "5()" stays expandable.
inline std::vector<Item> items(const std::vector<Node>& nodes) {
    std::vector<Item> result;
    for (const Node& n : nodes) {
        Item i = item(n.id);
        if (n.children)
            i.children = items(*n.children);
        result.push_back(std::move(i));
    }
    return result;
}

// Items from a shape text: "1(2,3),4,5()".
inline std::vector<Item> items(const QString& shapeText) {
    return items(tree(shapeText));
}

// With emptyAsLeaf an empty child list prints as a plain number, for comparing against a form that
// treats both alike.
inline QString itemShape(const std::vector<Item>& list, bool emptyAsLeaf = false) {
    QStringList parts;
    for (const Item& i : list) {
        QString part = QString::number(number(i.id));
        if (i.children && !(emptyAsLeaf && i.children->empty()))
            part += QLatin1Char('(') + itemShape(*i.children, emptyAsLeaf) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// Depth first, returning the first match as a pointer into list; it dangles if the owning vector
// is changed.
inline Item* findItem(std::vector<Item>& list, int n) {
    for (Item& i : list) {
        if (number(i.id) == n)
            return &i;
        if (i.children)
            if (Item* found = findItem(*i.children, n))
                return found;
    }
    return nullptr;
}

// The rows of a model as a shape text: "()" for an expandable row without children.
inline QString modelShape(const UIOutlineViewData<Item>& model, const QModelIndex& parent = {},
                          bool emptyAsLeaf = false) {
    QStringList parts;
    // Rows come from the model, not the tree, so rows the model leaves out also vanish from the
    // text.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        // A row whose item is missing prints as 0 through the null QUuid.
        QString part = QString::number(number(model.item(index).value_or(QUuid())));
        const bool expandable = model.hasChildren(index);
        // Expandability comes from hasChildren, so an expandable row with no rows prints "()".
        if (expandable && !(emptyAsLeaf && model.rowCount(index) == 0))
            part += QLatin1Char('(') + modelShape(model, index, emptyAsLeaf) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

// The owner of a tree and a selection, counting writes of the tree.
struct Document {
    std::vector<Item> tree;
    std::optional<Item> selected;
    int treeWrites = 0;

    // The getter copies the whole tree on every read; only the setter counts writes.
    platform::Binding<std::vector<Item>> treeBinding() {
        return {[this] { return tree; },
                [this](const std::vector<Item>& value) {
                    tree = value;
                    ++treeWrites;
                }};
    }
    platform::Binding<std::optional<Item>> selectionBinding() {
        return {[this] { return selected; },
                [this](const std::optional<Item>& value) { selected = value; }};
    }
};

using testsupport::LogCapture;

// An outline over a Document, its model under QAbstractItemModelTester. Row widgets are labels
// showing the title their binding reads when they are made.
class OutlineFixture : public ::testing::Test {
protected:
    void show(const QString& shapeText) {
        // The tester goes first because QAbstractItemModelTester keeps a pointer to the model; the
        // old view goes before the outline it came from is replaced.
        tester.reset();
        container.reset();
        doc.tree = items(shapeText);
        outline.emplace(doc.treeBinding(), &Item::children, doc.selectionBinding(),
                        [this](platform::Binding<Item> binding) {
                            const Item current = binding.get();
                            // insert_or_assign keeps the newest binding when a row is made again,
                            // while rowsMade counts every make per id.
                            rowBindings.insert_or_assign(number(current.id), binding);
                            ++rowsMade[number(current.id)];
                            return new QLabel(current.title);
                        });
        container.reset(outline->makeNSView());
        model = outline->coordinator();
        // The tester is attached before the first updateNSView, so the update that fills the rows
        // is checked too.
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        outline->updateNSView();
    }

    QTreeView* view() const { return container->outlineView; }
    // Looks rows up by UUID through the model, so an id the model does not show gives an invalid
    // index.
    QModelIndex indexOf(int n) const { return model->indexForItem(uuid(n)); }
    QWidget* rowWidget(int n) const { return view()->indexWidget(indexOf(n)); }
    QString rowTitle(int n) const {
        QWidget* cell = rowWidget(n);
        // An empty string stands for no cell or no label within it.
        auto* label = cell ? cell->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    void update() { outline->updateNSView(); }

    // Every row of the model has its widget, showing its element's title.
    void expectRowWidgets(const QModelIndex& parent = {}) const {
        // Recurses into every row, so a missing widget at any depth fails with its id.
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const int n = number(model->item(index).value_or(QUuid()));
            EXPECT_NE(view()->indexWidget(index), nullptr) << "row of " << n;
            expectRowWidgets(index);
        }
    }

    Document doc;
    std::optional<OutlineView<Item>> outline;
    std::unique_ptr<UIOutlineView> container;
    UIOutlineViewData<Item>* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::map<int, platform::Binding<Item>> rowBindings;
    std::map<int, int> rowsMade;
};

} // namespace outline::testing
