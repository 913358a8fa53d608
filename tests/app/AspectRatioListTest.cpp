#include "FrameLines.h"
#include "LogCapture.h"
#include "WindowEvents.h"

#include <app/AspectRatioList.h>
#include <app/ContentView.h>
#include <app/FrameLineLabel.h>
#include <app/OverlayTreeEdits.h>
#include <app/RatioEditView.h>
#include <app/RatioRowView.h>
#include <app/ViewModel.h>
#include <overlay/OverlayGen.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <optional>

namespace vistrels {
namespace {

using overlay::AspectRatio;
using overlay::OverlayGen;
using testsupport::defaultFrameLine;

const QLocale english(QLocale::English, QLocale::UnitedStates);

// The tree as text: each frame line as its label title, nested ones in brackets; "[]" for an
// empty children list.
QString shape(const std::vector<AspectRatio>& ratios) {
    QStringList items;
    for (const AspectRatio& r : ratios) {
        QString item = FrameLineLabel::title(r, english);
        if (r.children)
            item += QLatin1Char('[') + shape(*r.children) + QLatin1Char(']');
        items << item;
    }
    return items.join(QLatin1Char(','));
}

// Lets the list follow the document, then lets the rows it dropped go: the rows are dropped while
// the events are handled, so deleting first would leave them.
void settle() {
    QCoreApplication::processEvents();
    testsupport::flushDeletes();
}

// The document's tree under test: 16∶9 holding 4∶3 holding 1∶1, then 9∶16 and 3∶2.
class AspectRatioListTest : public ::testing::Test {
protected:
    AspectRatioListTest() {
        QLocale::setDefault(english);
        list = new AspectRatioList(
            overlay, platform::Binding<std::optional<AspectRatio>>(
                         [this] { return selection; },
                         [this](const std::optional<AspectRatio>& value) { selection = value; }));
        list->resize(300, 600);
        list->show();
    }
    ~AspectRatioListTest() override {
        delete list;
        settle();
        QLocale::setDefault(QLocale::system());
    }

    QTreeView* tree() const { return list->outlineView(); }

    RatioRowView* rowAt(const QModelIndex& index) const {
        QWidget* cell = tree()->indexWidget(index);
        return cell ? cell->findChild<RatioRowView*>() : nullptr;
    }

    // The rows as the list shows them, in the form of shape(): the label of each row, and
    // the rows below it in brackets when it can be expanded.
    QString shownShape(const QModelIndex& parent = {}) const {
        const QAbstractItemModel* model = tree()->model();
        QStringList items;
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            RatioRowView* view = rowAt(index);
            QString item = view ? view->label()->titleText() : QStringLiteral("?");
            if (model->hasChildren(index))
                item += QLatin1Char('[') + shownShape(index) + QLatin1Char(']');
            items << item;
        }
        return items.join(QLatin1Char(','));
    }

    // The row showing the frame line with the id.
    RatioRowView* row(const QUuid& id) const {
        for (RatioRowView* view : tree()->findChildren<RatioRowView*>())
            if (view->isVisibleTo(tree()) && view->ratio().get().id == id)
                return view;
        return nullptr;
    }

    QModelIndex indexOf(const QUuid& id, const QModelIndex& parent = {}) const {
        const QAbstractItemModel* model = tree()->model();
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            RatioRowView* view = rowAt(index);
            if (view && view->ratio().get().id == id)
                return index;
            if (QModelIndex found = indexOf(id, index); found.isValid())
                return found;
        }
        return {};
    }

    // Chooses a context-menu item of the frame line's row, then lets the list follow.
    void choose(const QUuid& id, QAction* (RatioRowView::*item)() const) {
        RatioRowView* view = row(id);
        ASSERT_NE(view, nullptr);
        (view->*item)()->trigger();
        settle();
    }

    // The list shows the document's tree, row for row.
    void expectInStep() const { EXPECT_EQ(shownShape(), shape(overlay.ratios())); }

    AspectRatio grandchild = defaultFrameLine(1, 1);
    AspectRatio child = defaultFrameLine(4, 3, std::vector{grandchild});
    AspectRatio wide = defaultFrameLine(16, 9, std::vector{child});
    AspectRatio tall = defaultFrameLine(9, 16);
    AspectRatio leaf = defaultFrameLine(3, 2);
    OverlayGen overlay{3000, 2000, 0, pictor::Color::clear(), {wide, tall, leaf}};
    std::optional<AspectRatio> selection;
    AspectRatioList* list = nullptr;
};

TEST_F(AspectRatioListTest, ShowsTheTreeUnderItsTitleWithEveryRowExpanded) {
    EXPECT_EQ(list->sectionTitle()->text(), "Frame Lines");
    EXPECT_TRUE(list->sectionTitle()->font().bold());
    EXPECT_EQ(shownShape(), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16,3∶2"));
    EXPECT_TRUE(tree()->isExpanded(indexOf(wide.id)));
    EXPECT_TRUE(tree()->isExpanded(indexOf(child.id)));

    // Every row edits the list's own document.
    for (RatioRowView* view : tree()->findChildren<RatioRowView*>())
        EXPECT_EQ(view->overlay(), &overlay);
}

TEST_F(AspectRatioListTest, RotateSwapsTheFrameLinesSides) {
    choose(wide.id, &RatioRowView::rotateAction);
    EXPECT_EQ(row(wide.id)->label()->titleText(), QString::fromUtf8("9∶16"));
    EXPECT_EQ(row(wide.id)->label()->iconName(), "rectangle.portrait.fill");
    AspectRatio expected = wide;
    expected.rotate();
    EXPECT_EQ(vistrels::child(overlay, wide.id), expected); // id, style and nesting kept
    expectInStep();

    choose(wide.id, &RatioRowView::rotateAction);
    EXPECT_EQ(vistrels::child(overlay, wide.id), wide);

    // A nested frame line rotates in place, not a top-level one.
    choose(child.id, &RatioRowView::rotateAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[3∶4[1∶1]],9∶16,3∶2"));
    expectInStep();
}

TEST_F(AspectRatioListTest, AddNestedGoesLastUnderTheRowsFrameLine) {
    // A leaf gets a list of one 1∶1 frame line, and its row opens.
    choose(tall.id, &RatioRowView::addNestedAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16[1∶1],3∶2"));
    EXPECT_TRUE(tree()->isExpanded(indexOf(tall.id)));
    expectInStep();

    choose(tall.id, &RatioRowView::addNestedAction);
    const auto nested = *vistrels::child(overlay, tall.id)->children;
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_NE(nested[0].id, nested[1].id);
    expectInStep();

    // Under a nested frame line: one level deeper, not under its parent.
    choose(grandchild.id, &RatioRowView::addNestedAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1[1∶1]]],9∶16[1∶1,1∶1],3∶2"));
    expectInStep();
    EXPECT_EQ(selection, std::nullopt);
}

TEST_F(AspectRatioListTest, DeleteTakesTheSubtree) {
    choose(wide.id, &RatioRowView::deleteAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("9∶16,3∶2"));
    expectInStep();
    EXPECT_EQ(tree()->findChildren<RatioRowView*>().size(), 2);
}

TEST_F(AspectRatioListTest, DeletingTheOnlyNestedFrameLineMakesTheParentALeaf) {
    choose(grandchild.id, &RatioRowView::deleteAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3],9∶16,3∶2"));
    EXPECT_FALSE(tree()->model()->hasChildren(indexOf(child.id)));
    expectInStep();

    // A later nested frame line starts a new list.
    choose(child.id, &RatioRowView::addNestedAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16,3∶2"));
    expectInStep();
}

TEST_F(AspectRatioListTest, ActionsWorkOnTheCurrentValueInTheTree) {
    // Edited elsewhere after the row was made: the row still deletes it.
    replaceChild(overlay, child, [&] {
        AspectRatio edited = child;
        edited.weight = 2;
        return edited;
    }());
    settle();
    choose(child.id, &RatioRowView::deleteAction);
    EXPECT_FALSE(isChild(overlay, child.id));
    expectInStep();
}

TEST_F(AspectRatioListTest, SelectingARowWritesTheSelection) {
    tree()->setCurrentIndex(indexOf(child.id));
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->id, child.id);

    // Deleting the selected frame line (here with its parent) leaves nothing selected, so the
    // inspector finds no frame line to edit.
    choose(wide.id, &RatioRowView::deleteAction);
    EXPECT_EQ(selection, std::nullopt);
    EXPECT_TRUE(tree()->selectionModel()->selectedRows().isEmpty());
    expectInStep();

    tree()->setCurrentIndex(indexOf(leaf.id));
    ASSERT_TRUE(selection.has_value());
    choose(leaf.id, &RatioRowView::deleteAction);
    EXPECT_EQ(selection, std::nullopt);
    expectInStep();
}

TEST_F(AspectRatioListTest, AddFrameLineAppendsAtTheTopLevel) {
    tree()->setCurrentIndex(indexOf(grandchild.id));
    const auto selected = selection;
    ASSERT_TRUE(selected.has_value());

    testsupport::LogCapture log;
    list->addFrameLineAction()->trigger();
    list->addFrameLineAction()->trigger();
    settle();

    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16,3∶2,1∶1,1∶1"));
    EXPECT_NE(overlay.ratios()[3].id, overlay.ratios()[4].id);
    EXPECT_EQ(overlay.ratios()[3].children, std::nullopt);
    EXPECT_EQ(selection, selected);
    expectInStep();
    EXPECT_EQ(std::count_if(
                  log.lines().begin(), log.lines().end(),
                  [](const auto& line) { return line.text == "1. Context Menu Add Frame Line"; }),
              2);
}

TEST_F(AspectRatioListTest, AddFrameLineToAnEmptyDocument) {
    overlay.setRatios({});
    settle();
    EXPECT_EQ(shownShape(), "");
    list->addFrameLineAction()->trigger();
    settle();
    EXPECT_EQ(shownShape(), QString::fromUtf8("1∶1"));
    EXPECT_EQ(selection, std::nullopt);
}

TEST_F(AspectRatioListTest, DraggedRowsStayInStepWithTheDocument) {
    // 3∶2 dropped onto 9∶16, then 4∶3 dropped to the end of the top level.
    auto drop = [&](const QUuid& dragged, const QModelIndex& parent, int row) {
        QMimeData mime;
        mime.setText(dragged.toString(QUuid::WithoutBraces));
        EXPECT_TRUE(tree()->model()->dropMimeData(&mime, Qt::MoveAction, row, 0, parent));
        settle();
    };
    drop(leaf.id, indexOf(tall.id), -1);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16[3∶2]"));
    expectInStep();
    drop(child.id, {}, -1);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9,9∶16[3∶2],4∶3[1∶1]"));
    expectInStep();

    // The moved rows still act on their own frame lines.
    choose(leaf.id, &RatioRowView::rotateAction);
    choose(grandchild.id, &RatioRowView::addNestedAction);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9,9∶16[2∶3],4∶3[1∶1[1∶1]]"));
    expectInStep();
}

TEST_F(AspectRatioListTest, ClicksAnywhereInARowBelongToTheRow) {
    RatioRowView* view = row(tall.id);
    ASSERT_NE(view, nullptr);
    // Right of the label, in the row's empty space.
    const QPoint empty(view->width() - 3, view->height() / 2);
    ASSERT_GT(empty.x(), view->label()->geometry().right());
    QContextMenuEvent onRow(QContextMenuEvent::Mouse, empty, view->mapToGlobal(empty));
    QApplication::sendEvent(view, &onRow);
    EXPECT_TRUE(view->contextMenu()->isVisible());
    view->contextMenu()->hide();

    // A click there selects the row.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(empty), view->mapToGlobal(QPointF(empty)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &click);
    }
    ASSERT_TRUE(selection.has_value());
    EXPECT_EQ(selection->id, tall.id);

    // Below the last row: the list's own menu.
    QWidget* viewport = tree()->viewport();
    const QPoint below(10, viewport->height() - 5);
    QContextMenuEvent onList(QContextMenuEvent::Mouse, below, viewport->mapToGlobal(below));
    QApplication::sendEvent(viewport, &onList);
    EXPECT_TRUE(list->contextMenu()->isVisible());
    list->contextMenu()->hide();
}

TEST_F(AspectRatioListTest, DeleteKeysDoTheSelectedRowsDelete) {
    // Without a selection the keys change nothing.
    QTest::keyClick(tree(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],9∶16,3∶2"));

    tree()->setCurrentIndex(indexOf(child.id));
    QTest::keyClick(tree(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9,9∶16,3∶2"));
    EXPECT_EQ(selection, std::nullopt);
    expectInStep();

    tree()->setCurrentIndex(indexOf(tall.id));
    QTest::keyClick(tree(), Qt::Key_Backspace);
    settle();
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9,3∶2"));
    expectInStep();
}

TEST_F(AspectRatioListTest, MenuKeyOpensTheSelectedRowsMenu) {
    auto pressMenuKey = [this] {
        const QPoint centre = tree()->rect().center();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, centre, tree()->mapToGlobal(centre));
        QApplication::sendEvent(tree(), &key);
    };
    // Nothing selected: the list's own menu.
    pressMenuKey();
    EXPECT_TRUE(list->contextMenu()->isVisible());
    list->contextMenu()->hide();

    tree()->setCurrentIndex(indexOf(child.id));
    pressMenuKey();
    EXPECT_TRUE(row(child.id)->contextMenu()->isVisible());
    EXPECT_FALSE(list->contextMenu()->isVisible());
    row(child.id)->contextMenu()->hide();
}

TEST_F(AspectRatioListTest, FocusShowsOnTheSelectedAndCurrentRow) {
    list->activateWindow();
    tree()->setCurrentIndex(indexOf(tall.id));
    const QRect rect = tree()->visualRect(indexOf(tall.id));
    // The row's top edge right of the label, where the row shows only the list's own drawing.
    const QPoint probe(rect.center().x(), rect.top() + 1);
    const QColor highlight = tree()->palette().color(QPalette::Highlight);
    // Whether the probe shows the highlight colour (the style may shade it a little).
    auto highlighted = [&] {
        const QColor shown = tree()->viewport()->grab().toImage().pixelColor(probe);
        return std::abs(shown.red() - highlight.red()) <= 8 &&
               std::abs(shown.green() - highlight.green()) <= 8 &&
               std::abs(shown.blue() - highlight.blue()) <= 8;
    };

    tree()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree()->hasFocus());
    EXPECT_TRUE(highlighted()); // the selection, emphasised

    tree()->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(highlighted()); // the selection, muted

    // The current row without a selection: ringed while the list has the focus.
    tree()->selectionModel()->clearSelection();
    tree()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(highlighted());
    tree()->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(highlighted());
}

TEST_F(AspectRatioListTest, GetInfoShowsTheFormOfTheRowsFrameLine) {
    choose(child.id, &RatioRowView::getInfoAction);
    RatioRowView* view = row(child.id);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->presentPopover());
    ASSERT_NE(view->popover(), nullptr);
    EXPECT_TRUE(view->popover()->isVisible());
    auto* form = view->popover()->findChild<RatioEditView*>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->disabled());
    EXPECT_EQ(form->ratio().get().id, child.id);

    // The form edits this nested frame line, and its row follows.
    form->rotateButton()->click();
    settle();
    EXPECT_EQ(row(child.id)->label()->titleText(), QString::fromUtf8("3∶4"));
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[3∶4[1∶1]],9∶16,3∶2"));
    expectInStep();
    view->popover()->close();
    settle();
    EXPECT_EQ(view->popover(), nullptr);
    EXPECT_TRUE(view->presentPopover());
}

TEST_F(AspectRatioListTest, GetInfoPopupStaysOnTheScreen) {
    // The list low on the screen, its last row just above the screen's bottom edge.
    const QRect screen = list->screen()->availableGeometry();
    RatioRowView* view = row(leaf.id);
    ASSERT_NE(view, nullptr);
    const int rowBottomInList = view->mapTo(list, QPoint(0, view->height())).y();
    list->move(screen.left(), screen.top() + screen.height() - 10 - rowBottomInList);
    settle();
    const QRect rowOnScreen(view->mapToGlobal(QPoint(0, 0)), view->size());
    ASSERT_TRUE(screen.contains(rowOnScreen));

    choose(leaf.id, &RatioRowView::getInfoAction);
    ASSERT_NE(view->popover(), nullptr);
    const QRect popup = view->popover()->frameGeometry();
    EXPECT_TRUE(screen.contains(popup));
    EXPECT_LE(popup.bottom(), rowOnScreen.top()); // above the row, leaving it in sight
    view->popover()->close();
}

TEST_F(AspectRatioListTest, RowMenuItems) {
    RatioRowView* view = row(wide.id);
    ASSERT_NE(view, nullptr);
    QStringList items;
    for (QAction* action : view->contextMenu()->actions())
        items << (action->isSeparator() ? QStringLiteral("—")
                                        : action->text() + QLatin1Char('|') +
                                              (action->icon().isNull() ? "" : "icon") +
                                              QLatin1Char('|') + action->toolTip());
    EXPECT_EQ(items, (QStringList{"&Get Info|icon|Edit the frame line.",
                                  "&Rotate Frame Line||Rotate Frame Line", "—",
                                  "Add &Nested Frame Line|icon|Add a new nested frame line.",
                                  "&Delete|icon|Remove the frame line."}));
    // "Delete" shows the list's key for it.
    QAction* remove = view->deleteAction();
    EXPECT_EQ(remove->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_TRUE(remove->isShortcutVisibleInContextMenu());
    EXPECT_EQ(list->addFrameLineAction()->text(), "&Add Frame Line");
    EXPECT_FALSE(list->addFrameLineAction()->icon().isNull());
}

TEST_F(AspectRatioListTest, DeleteKeyInTheOpenRowMenuDeletesTheRow) {
    RatioRowView* view = row(tall.id);
    ASSERT_NE(view, nullptr);
    QMenu* menu = view->contextMenu();
    menu->popup(view->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_R); // the mnemonic of "Rotate Frame Line"
    settle();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],16∶9,3∶2"));
    view = row(tall.id);
    ASSERT_NE(view, nullptr);
    menu = view->contextMenu();
    menu->popup(view->mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(menu, Qt::Key_Delete);
    settle();
    EXPECT_EQ(row(tall.id), nullptr);
    EXPECT_EQ(shape(overlay.ratios()), QString::fromUtf8("16∶9[4∶3[1∶1]],3∶2"));
    expectInStep();
}

} // namespace
} // namespace vistrels

namespace vistrels {
namespace {

// The list in the editor window: its rows select what the window's bar acts on.
TEST(FrameLineListInEditorTest, BarAndListShareTheSelection) {
    ViewModel document;
    ContentView content(document);
    content.resize(900, 600);
    content.show();
    OverlayGen& overlay = document.overlay();
    QTreeView* tree = content.frameLineList()->outlineView();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(overlay.ratios().size(), 1u);
    const QUuid first = overlay.ratios()[0].id;

    tree->setCurrentIndex(tree->model()->index(0, 0));
    ASSERT_TRUE(content.selection().has_value());
    EXPECT_EQ(content.selection()->id, first);
    EXPECT_TRUE(content.removeButton()->isEnabled());

    // The add button nests under the row selected in the list; the list shows it at once.
    content.addButton()->click();
    settle();
    ASSERT_TRUE(overlay.ratios()[0].children.has_value());
    const QModelIndex parent = tree->model()->index(0, 0);
    EXPECT_EQ(tree->model()->rowCount(parent), 1);
    EXPECT_TRUE(tree->isExpanded(parent));

    // Removing the selection takes its row, and nothing is selected after.
    content.removeButton()->click();
    settle();
    EXPECT_TRUE(overlay.ratios().empty());
    EXPECT_EQ(tree->model()->rowCount(), 0);
    EXPECT_EQ(content.selection(), std::nullopt);
    EXPECT_FALSE(content.removeButton()->isEnabled());
}

} // namespace
} // namespace vistrels

namespace vistrels {
namespace {

TEST(FrameLineListInEditorTest, ListShowsAboutTenRowsInANewWindow) {
    ViewModel document;
    std::vector<AspectRatio> ratios;
    for (int i = 0; i < 12; ++i)
        ratios.push_back(AspectRatio::defaultRatio());
    document.overlay().setRatios(ratios);
    ContentView content(document);
    content.resize(1100, 640);
    content.show();
    settle();
    QTreeView* tree = content.frameLineList()->outlineView();
    const int rowHeight = tree->visualRect(tree->model()->index(0, 0)).height();
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(tree->viewport()->height() / rowHeight, 9);
}

} // namespace
} // namespace vistrels

namespace vistrels {
namespace {

TEST(PopoverGeometryTest, BelowTheRowElseAboveElseWhereTheScreenAllows) {
    const QRect screen(0, 0, 800, 600);
    const struct {
        const char* name;
        QRect anchor;
        QSize size;
        QRect screen;
        QRect expected;
    } cases[] = {
        {"room below", {10, 100, 200, 20}, {300, 400}, screen, {10, 120, 300, 400}},
        {"room above only", {10, 500, 200, 20}, {300, 400}, screen, {10, 100, 300, 400}},
        {"room on neither side", {10, 300, 200, 20}, {300, 400}, screen, {10, 200, 300, 400}},
        {"taller than the screen", {10, 300, 200, 20}, {300, 700}, screen, {10, 0, 300, 600}},
        {"at the right edge", {700, 100, 200, 20}, {300, 200}, screen, {500, 120, 300, 200}},
        {"on a second screen",
         {1500, 550, 200, 20},
         {300, 200},
         {800, 0, 800, 600},
         {1300, 350, 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(popoverGeometry(c.anchor, c.size, c.screen), c.expected) << c.name;
}

} // namespace
} // namespace vistrels
