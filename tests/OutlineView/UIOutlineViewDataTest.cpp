/*
 * Drives the outline model and its view through OutlineFixture: show() loads a tree of Items into
 * doc.tree from shape text, and update() brings the model back in line after doc.tree changes. The
 * model answers rows from that tree and names items by UUID. Rows get widgets whose bindings reach
 * their elements by identity, and a drag carries one identity as plain text. An accepted drop
 * writes the document tree once, moves the row and its widget in place, and prints its steps. A
 * refused drop writes nothing and may log a reason. The tests check agreement through modelShape
 * and itemShape, the view's row widgets and doc.treeWrites.
 */
#include "HangTimeout.h"
#include "OutlineTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace outline;
using namespace outline::testing;

namespace {

using CoordinatorTest = OutlineFixture;

// Mime data holding only text, so drops can be tried with any identity text without starting a
// drag.
std::unique_ptr<QMimeData> textData(const QString& text) {
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    return mime;
}

} // namespace

// The rows follow the tree: three top-level rows for 1, 4 and 5; row 1 at the top is 4, and row 1
// under 1 is 3.
TEST_F(CoordinatorTest, AnswersFromTheTreeAndItemsAreIds) {
    show("1(2,3),4(),5");
    EXPECT_EQ(modelShape(*model), "1(2,3),4(),5");
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->item(model->index(1, 0)), uuid(4));
    EXPECT_EQ(model->item(model->index(1, 0, indexOf(1))), uuid(3));
    // an empty child list is expandable with no rows; no child list is not expandable
    EXPECT_TRUE(model->hasChildren(indexOf(4)));
    EXPECT_EQ(model->rowCount(indexOf(4)), 0);
    EXPECT_FALSE(model->hasChildren(indexOf(5)));
    EXPECT_EQ(model->rowCount(indexOf(5)), 0);
    EXPECT_EQ(model->element(uuid(3))->title, "n3");
    EXPECT_FALSE(model->element(uuid(9)));
    EXPECT_FALSE(model->element(std::nullopt));
}

// A newly shown outline expands every element with a child list; 3 has none.
TEST_F(CoordinatorTest, NewOutlineIsExpandedWithARowWidgetPerElement) {
    show("1(2(3)),4()");
    for (int n : {1, 2, 4})
        EXPECT_TRUE(view()->isExpanded(indexOf(n))) << n;
    expectRowWidgets();
    EXPECT_EQ(rowTitle(3), "n3");
}

// View selection writes doc.selected, but a write to doc.selected does not change the view, so row
// 0 under 1 stays selected.
TEST_F(CoordinatorTest, SelectionIsReportedOneWay) {
    show("1(2),3");
    view()->selectionModel()->select(indexOf(2), QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    ASSERT_TRUE(doc.selected);
    EXPECT_EQ(doc.selected->id, uuid(2));

    // Setting the selection from outside leaves the view's selection alone.
    doc.selected = item(3);
    EXPECT_TRUE(view()->selectionModel()->isRowSelected(0, indexOf(1)));

    view()->selectionModel()->clearSelection();
    EXPECT_FALSE(doc.selected);
}

// Bindings find their element by identity on each use, so removing 1 above does not send the write
// elsewhere.
TEST_F(CoordinatorTest, RowBindingFollowsItsElementById) {
    show("1,2,3(4)");
    auto binding = rowBindings.at(4);

    // Rows above it removed: the binding still edits element 4.
    removeChild(doc.tree, *findItem(doc.tree, 1), &Item::children);
    update();
    Item edited = binding.get();
    edited.title = "edited";
    binding.set(edited);
    EXPECT_EQ(findItem(doc.tree, 4)->title, "edited");
    EXPECT_EQ(itemShape(doc.tree), "2,3(4)");

    // Edited elsewhere: the binding reads the edit.
    findItem(doc.tree, 4)->title = "elsewhere";
    // Reads go to the current tree, not to the copy the binding holds.
    EXPECT_EQ(binding.get().title, "elsewhere");

    // Removed: the last copy stays readable, writes go nowhere.
    const auto removed = *findItem(doc.tree, 4);
    removeChild(doc.tree, removed, &Item::children);
    update();
    const int writes = doc.treeWrites;
    // Once the element is gone, get returns the copy from when the row was made, still "n4"
    // despite the later "elsewhere" edit. set writes nothing, as treeWrites shows.
    EXPECT_EQ(binding.get().title, "n4"); // the copy taken when the row was made
    binding.set(item(4));
    EXPECT_EQ(doc.treeWrites, writes);
    EXPECT_EQ(itemShape(doc.tree), "2,3");
}

TEST_F(CoordinatorTest, RowBindingFollowsARowMovedByDragging) {
    show("1,2(3)");
    auto binding = rowBindings.at(1);
    auto mime = std::unique_ptr<QMimeData>(model->mimeData({indexOf(1)}));
    // Row -1 with parent 3 means onto element 3, so 1 becomes its child while keeping its binding.
    ASSERT_TRUE(model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, indexOf(3)));
    update();
    Item edited = binding.get();
    edited.title = "moved";
    binding.set(edited);
    EXPECT_EQ(itemShape(doc.tree), "2(3(1))");
    EXPECT_EQ(findItem(doc.tree, 1)->title, "moved");
}

// Reloading makes a second widget for row 1, as rowsMade counts 2, yet the cell holds one label:
// the earlier widget must be gone.
TEST_F(CoordinatorTest, ReusedCellShowsOnlyTheNewRowWidget) {
    show("1(2)");
    model->reloadItem(uuid(1));
    QWidget* cell = rowWidget(1);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(rowsMade.at(1), 2);
}

TEST_F(CoordinatorTest, DraggedRowCarriesItsIdAsText) {
    show("1(2),3");
    // Two rows dragged still give one identity as text, that of the first row; the move drop onto
    // 3 is allowed.
    auto mime = std::unique_ptr<QMimeData>(model->mimeData({indexOf(2), indexOf(3)}));
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), "00000002-1234-5678-9ABC-DEF012345678");
    EXPECT_TRUE(model->flags(indexOf(2)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model->canDropMimeData(mime.get(), Qt::MoveAction, -1, 0, indexOf(3)));
    EXPECT_EQ(model->supportedDropActions(), Qt::MoveAction);
}

namespace {

// row -1 drops onto the element itself; other values are positions among its children, or at the
// top level when onto is 0. log holds the refusal message, empty when accepted.
struct DropCase {
    const char* name;
    int dragged;
    int onto; // 0: the root
    int row;
    bool accepted;
    const char* expected;
    const char* log;
};

class DropTest : public OutlineFixture, public ::testing::WithParamInterface<DropCase> {};

} // namespace

TEST_P(DropTest, MovesTheElementAndItsRow) {
    const DropCase& c = GetParam();
    show("1(2,3,4),5,6(7(8))");
    QWidget* draggedWidget = rowWidget(c.dragged);
    const int writes = doc.treeWrites;

    LogCapture log;
    auto mime = textData(platform::uuidString(uuid(c.dragged)));
    const QModelIndex parent = c.onto ? indexOf(c.onto) : QModelIndex();
    EXPECT_EQ(model->dropMimeData(mime.get(), Qt::MoveAction, c.row, 0, parent), c.accepted);
    EXPECT_EQ(itemShape(doc.tree), c.expected);
    // Exactly one tree write per accepted drop, none per refusal.
    EXPECT_EQ(doc.treeWrites, writes + (c.accepted ? 1 : 0));
    EXPECT_EQ(log.texts().join('\n'), c.log);

    // The row itself moved, widget and all, to the element's place; a view that removes the
    // source rows of a finished move drag removes nothing.
    EXPECT_EQ(modelShape(*model, {}, true), itemShape(doc.tree, true));
    EXPECT_EQ(rowWidget(c.dragged), draggedWidget);
    // The move is already done, so a view removing a finished drag's source rows finds nothing to
    // remove.
    EXPECT_FALSE(model->removeRows(0, 1));
    if (c.accepted && c.onto) {
        EXPECT_TRUE(view()->isExpanded(indexOf(c.onto)));
    }

    // Re-syncing from the tree after the in-place move must change nothing and keep one widget per
    // row.
    update();
    EXPECT_EQ(modelShape(*model), itemShape(doc.tree));
    expectRowWidgets();
}

// Positions count after the dragged element is taken out: 1 to the root at row 2 leaves 5,6, then
// goes in at 2, giving 5,6,1. Likewise 2 at row 2 of 1(2,3,4) gives 1(3,4,2). Dropping an element
// onto itself or into its own subtree is refused with the logged reason.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(DropCase{"IntoLeaf", 2, 5, -1, true, "1(3,4),5(2),6(7(8))", ""},
                      DropCase{"IntoParentWithChildren", 5, 1, -1, true, "1(2,3,4,5),6(7(8))", ""},
                      DropCase{"BetweenSiblingsBelow", 2, 1, 2, true, "1(3,4,2),5,6(7(8))", ""},
                      DropCase{"BetweenSiblingsAbove", 4, 1, 0, true, "1(4,2,3),5,6(7(8))", ""},
                      DropCase{"AtTheEndOfItsParent", 2, 1, 3, true, "1(3,4,2),5,6(7(8))", ""},
                      DropCase{"IntoAnotherParentAtAPosition", 5, 1, 1, true, "1(2,5,3,4),6(7(8))",
                               ""},
                      DropCase{"OnRootArea", 7, 0, -1, true, "1(2,3,4),5,6,7(8)", ""},
                      DropCase{"ToRootAtAPosition", 8, 0, 0, true, "8,1(2,3,4),5,6(7)", ""},
                      DropCase{"ToRootBelowItself", 1, 0, 2, true, "5,6(7(8)),1(2,3,4)", ""},
                      DropCase{"OntoItself", 1, 1, -1, false, "1(2,3,4),5,6(7(8))",
                               "Attempting to drop item onto itself"},
                      DropCase{"IntoItsChild", 6, 7, -1, false, "1(2,3,4),5,6(7(8))",
                               "Can't drop an item onto its child"},
                      DropCase{"IntoItsGrandchild", 6, 8, 0, false, "1(2,3,4),5,6(7(8))",
                               "Can't drop an item onto its child"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only an identity in plain UUID text of an element in the tree is a drop: free text, empty text,
// an unknown identity, the braced form and mime without text are all refused without output, log
// or tree write.
TEST_F(CoordinatorTest, DropsWithoutAnElementIdAreRefusedSilently) {
    show("1(2),3");
    const QString unknown = platform::uuidString(uuid(9));
    const QString braced = QLatin1Char('{') + platform::uuidString(uuid(2)) + QLatin1Char('}');
    for (const QString& text : {QStringLiteral("hello"), QString(), unknown, braced}) {
        SCOPED_TRACE(text.toStdString());
        LogCapture log;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(model->dropMimeData(textData(text).get(), Qt::MoveAction, -1, 0, indexOf(3)));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(log.texts().isEmpty());
    }
    QMimeData noText;
    EXPECT_FALSE(model->dropMimeData(&noText, Qt::MoveAction, -1, 0, indexOf(3)));
    EXPECT_EQ(itemShape(doc.tree), "1(2),3");
    EXPECT_EQ(doc.treeWrites, 0);
}

TEST_F(CoordinatorTest, DropPrintsItsSteps) {
    show("1(2),3");
    ::testing::internal::CaptureStdout();
    model->dropMimeData(textData(platform::uuidString(uuid(2))).get(), Qt::MoveAction, -1, 0,
                        indexOf(3));
    model->dropMimeData(textData(platform::uuidString(uuid(3))).get(), Qt::MoveAction, 0, 0, {});
    // The second drop finds 3 at index 1 of the top level, because the first drop left 1(…),3
    // there, and moves it to root position 0.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Accepting drop onto new parent Item n3 at child index -1\n"
              "Moving item at 0 in Optional(00000001-1234-5678-9ABC-DEF012345678) to -1 in Item "
              "n3\n"
              "Finished Moving items\n"
              "Accepting drop onto root at child index 0\n"
              "Moving item at 1 in nil to 0 in root\n"
              "Finished Moving items\n");
}

// Of two dragged rows only 2, the first, moves into 4; 3 stays in place.
TEST_F(CoordinatorTest, SeveralDraggedRowsMoveOnlyTheFirst) {
    show("1,2,3,4()");
    auto mime = std::unique_ptr<QMimeData>(model->mimeData({indexOf(2), indexOf(3)}));
    ASSERT_TRUE(model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, indexOf(4)));
    EXPECT_EQ(itemShape(doc.tree), "1,3,4(2)");
    EXPECT_EQ(modelShape(*model), "1,3,4(2)");
}

// Goes through the viewport's real event path: the drag-move must be accepted before the drop
// counts. A point at the center of row 3 drops onto it, making 1 its child.
TEST_F(CoordinatorTest, DropEventOnARowMovesTheDraggedElementIntoIt) {
    show("1,2,3()");
    container->resize(300, 400);
    container->show();
    QWidget* viewport = view()->viewport();
    const QPoint onto = view()->visualRect(indexOf(3)).center();
    auto mime = std::unique_ptr<QMimeData>(model->mimeData({indexOf(1)}));

    QDragEnterEvent enter(onto, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(onto, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(onto, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);

    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    EXPECT_EQ(itemShape(doc.tree), "2,3(1)");
    EXPECT_EQ(modelShape(*model), "2,3(1)");
}

// With 1000 rows, widgets exist only near the visible area, fewer than 100 made. A row without a
// widget keeps the height of one with a widget.
TEST_F(CoordinatorTest, RowsHaveWidgetsInAndNearTheViewOnly) {
    QStringList numbers;
    for (int n = 1; n <= 1000; ++n)
        numbers << QString::number(n);
    show(numbers.join(QLatin1Char(',')));
    container->resize(260, 300);
    container->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get(), testsupport::hangTimeoutMs));
    QCoreApplication::processEvents();

    EXPECT_EQ(rowTitle(1), "n1");
    EXPECT_NE(rowWidget(10), nullptr);
    EXPECT_EQ(rowWidget(1000), nullptr);
    EXPECT_LT(rowsMade.size(), 100u);
    // A row without its widget is as tall as one with.
    EXPECT_EQ(view()->visualRect(indexOf(1000)).height(), view()->visualRect(indexOf(1)).height());

    // Scrolled down in two steps: the rows in view get their widgets, the rows far above lose
    // theirs, but for the current row.
    view()->setCurrentIndex(indexOf(2));
    for (const int n : {500, 1000}) {
        view()->scrollTo(indexOf(n));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(rowTitle(n), QStringLiteral("n%1").arg(n));
    }
    EXPECT_EQ(rowWidget(1), nullptr);
    EXPECT_EQ(rowWidget(500), nullptr);
    EXPECT_EQ(rowTitle(2), "n2");
    EXPECT_LT(rowsMade.size(), 300u);

    // Asked for, a row far from the view gets its widget at once, from its current element.
    findItem(doc.tree, 1)->title = "edited";
    // rowView builds a missing widget at once and reads the element's current value, so the edit
    // before it shows up as the title.
    QWidget* made = model->rowView(indexOf(1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(rowWidget(1), made);
    EXPECT_EQ(rowTitle(1), "edited");
}
