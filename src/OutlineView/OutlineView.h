#pragma once

#include "TreeDiff.h"
#include "TreeOperations.h"
#include "UIOutlineView.h"
#include "UIOutlineViewData.h"

#include <platform/Foundation/Binding.h>

#include <QPointer>
#include <QTreeView>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace platform {
class Bundle;
}

namespace outline {

// The resource bundle of the outline view, found once per process.
const platform::Bundle& outlineBundle();

// A tree view over a bound tree of elements identified by UUIDs, with one row widget per element
// made by `rowContent`, the selected element reported into `selection`, and rows reordered by
// dragging.
//
// makeNSView() makes the container (loaded from the interface file) and the coordinator. After
// every change of the bound tree its owner calls updateNSView(), which compares the tree of the
// previous update with the current one and applies the differences to the view, keeping the
// rows' expansion and widgets.
template <OutlineElement E> class OutlineView {
public:
    using Data = std::vector<E>;
    using RowContent = typename UIOutlineViewData<E>::RowContent;

    OutlineView(platform::Binding<Data> data, Children<E> children,
                platform::Binding<std::optional<E>> selection, RowContent rowContent)
        : data(std::move(data)), children(children), selection(std::move(selection)),
          rowContent(std::move(rowContent)) {}

    platform::Binding<Data> data;
    Children<E> children;
    platform::Binding<std::optional<E>> selection;
    RowContent rowContent;

    UIOutlineViewData<E>* makeCoordinator() const {
        return new UIOutlineViewData<E>(data, children, selection, rowContent);
    }

    // Loads the container from the outline's bundle and connects a new coordinator to its tree
    // view, with every row expanded and the rows in view given their widgets. The container owns
    // the coordinator.
    UIOutlineView* makeNSView() { return makeNSView(outlineBundle()); }

    UIOutlineView* makeNSView(const platform::Bundle& bundle) {
        UIOutlineView* view = UIOutlineView::loadFromNib(bundle);
        if (!view)
            qFatal("Could not create OutlineView from nib");
        QTreeView* outline = view->outlineView;
        if (!outline)
            qFatal("OutlineView: the container has no outlineView");
        outline->setDragEnabled(true);
        outline->setAcceptDrops(true);
        outline->setDropIndicatorShown(true);
        outline->setDragDropMode(QAbstractItemView::DragDrop);
        outline->setDefaultDropAction(Qt::MoveAction);

        auto* coordinator = makeCoordinator();
        coordinator->setParent(view);
        coordinator->attach(outline);
        coordinator->expandAllIfNested(coordinator->shownRows());
        coordinator->updateRowViews();
        container_ = view;
        coordinator_ = coordinator;
        return view;
    }

    UIOutlineView* container() const { return container_; }
    UIOutlineViewData<E>* coordinator() const { return coordinator_; }

    // Prints each difference between the tree of the previous update and the current tree,
    // then brings the view's rows to the current tree (OutlineItemModel::showRows). Moves
    // made by a drop are already in place; their lines still compare with the tree as it stood
    // before the drop.
    void updateNSView() {
        if (!coordinator_ || !coordinator_->outlineView())
            qFatal("OutlineView: update without a view");
        UIOutlineViewData<E>& model = *coordinator_;
        Data current = withoutRepeatedIds(data.get(), children);
        for (const auto& action : calculateDiff(model.lastTree(), current, children))
            printLine(action.description());
        const OutlineRows rows = rowsOf(current, children);
        model.setData(data, std::move(current));
        model.showRows(rows);
    }

private:
    QPointer<UIOutlineView> container_;
    QPointer<UIOutlineViewData<E>> coordinator_;
};

} // namespace outline
