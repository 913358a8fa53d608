/*
 * Tests how an outline over a Document brings its rows in line when the tree changes elsewhere and
 * updateNSView runs. Each test shows a tree from shape text, edits doc.tree with the tree
 * operations, calls update and checks the model's shape, row expansion, row widgets and the change
 * lines printed to standard output. RandomEdits drives seeded sequences of edits, comparing the
 * model's shape with the tree's shape after every step.
 */
#include "OutlineTestSupport.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <random>

using namespace outline;
using namespace outline::testing;

namespace {

using OutlineUpdateTest = OutlineFixture;
constexpr auto kids = &Item::children;

// Captures standard output during run and returns its non-empty lines, one per printed change.
QStringList printedLines(const std::function<void()>& run) {
    ::testing::internal::CaptureStdout();
    run();
    return QString::fromStdString(::testing::internal::GetCapturedStdout())
        .split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(OutlineUpdateTest, UpdateWithoutChangesPrintsNothing) {
    show("1(2),3");
    EXPECT_TRUE(printedLines([this] { update(); }).isEmpty());
    EXPECT_EQ(modelShape(*model), "1(2),3");
}

TEST_F(OutlineUpdateTest, NewTopLevelRowExpandsEveryTopLevelRow) {
    show("1(2),3(4)");
    view()->collapse(indexOf(1));
    view()->collapse(indexOf(3));
    // Without a parent the item goes to the top level at index 1, between 1 and 3.
    addChild(doc.tree, item(5), 1);
    const auto lines = printedLines([this] { update(); });
    // nil in the line is the top level, and [1] the position.
    EXPECT_TRUE(lines.contains("00000005-1234-5678-9ABC-DEF012345678 was inserted into nil[1]"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(modelShape(*model), "1(2),5,3(4)");
    // Both collapsed top-level rows come back expanded after a top-level insert.
    EXPECT_TRUE(view()->isExpanded(indexOf(1)));
    EXPECT_TRUE(view()->isExpanded(indexOf(3)));
    EXPECT_EQ(rowTitle(5), "n5");
}

TEST_F(OutlineUpdateTest, NewChildExpandsItsParentOnly) {
    show("1(2(3)),4(5)");
    view()->collapse(indexOf(2));
    view()->collapse(indexOf(4));
    addChild(doc.tree, item(6), *findItem(doc.tree, 2), std::nullopt, kids);
    update();
    EXPECT_EQ(modelShape(*model), "1(2(3,6)),4(5)");
    EXPECT_TRUE(view()->isExpanded(indexOf(2)));
    // Row 4 stays collapsed because nothing was added under it.
    EXPECT_FALSE(view()->isExpanded(indexOf(4)));
    expectRowWidgets();
}

TEST_F(OutlineUpdateTest, RemovedRowGoesAndItsParentIsMadeAgain) {
    show("1(2),3(4,5)");
    // The make count of 1 before the removal, to see it grow by exactly one.
    const int parentRowsMade = rowsMade.at(1);
    const auto removed = *findItem(doc.tree, 2);
    removeChild(doc.tree, removed, kids);
    const auto lines = printedLines([this] { update(); });
    // One line only: just row 2 was removed.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(modelShape(*model), "1,3(4,5)");
    EXPECT_FALSE(model->hasChildren(indexOf(1))); // the last child gone: no longer expandable
    // Row 1 lost its last child and with it its expandability, so its widget is made once more.
    EXPECT_EQ(rowsMade.at(1), parentRowsMade + 1);

    // An edited field touches no row.
    const int editedRowsMade = rowsMade.at(4);
    findItem(doc.tree, 4)->title = "edited";
    update();
    // A title edit makes no row widget again.
    EXPECT_EQ(rowsMade.at(4), editedRowsMade);
}

TEST_F(OutlineUpdateTest, RemovingASubtreeRemovesAllItsRows) {
    show("1(2(3,4),5),6");
    const auto removed = *findItem(doc.tree, 2);
    removeChild(doc.tree, removed, kids);
    const auto lines = printedLines([this] { update(); });
    // Three removals: 2 and its children 3 and 4.
    EXPECT_EQ(lines.filter(" was removed from ").size(), 3);
    EXPECT_EQ(modelShape(*model), "1(5),6");
    expectRowWidgets();
}

TEST_F(OutlineUpdateTest, MovesMadeElsewhereAreAppliedToo) {
    show("1(2,3),4");
    QWidget* widget = rowWidget(2);
    moveChild(doc.tree, *findItem(doc.tree, 2), *findItem(doc.tree, 4), std::nullopt, kids);
    update();
    EXPECT_EQ(modelShape(*model), "1(3),4(2)");
    // The moved row keeps the same widget object.
    EXPECT_EQ(rowWidget(2), widget);
}

TEST_F(OutlineUpdateTest, UpdateAfterADropComparesWithTheTreeBeforeTheDrop) {
    show("1,2(3)");
    // Row -1 drops 1 at the end of 2's children; the drop's own printed lines are discarded.
    auto mime = std::unique_ptr<QMimeData>(model->mimeData({indexOf(1)}));
    printedLines([&] { model->dropMimeData(mime.get(), Qt::MoveAction, -1, 0, indexOf(2)); });
    // The diff is taken against the tree before the drop, so it reports 1 moved into 2 at index 1,
    // 2 moved up to index 0, and 3 with the same parent and index.
    EXPECT_EQ(printedLines([this] { update(); }),
              (QStringList{"00000001-1234-5678-9ABC-DEF012345678 was moved from nil[0] to "
                           "Optional(Item n2)[1]",
                           "00000002-1234-5678-9ABC-DEF012345678 was moved from nil[1] to nil[0]",
                           "00000003-1234-5678-9ABC-DEF012345678 was moved from Optional(Item "
                           "n2)[0] to Optional(Item n2)[0]"}));
    EXPECT_EQ(modelShape(*model), "2(3,1)");
    // The second update prints nothing: the tree after the drop is now the base.
    EXPECT_TRUE(printedLines([this] { update(); }).isEmpty());
}

namespace {

// Random edits of a tree of items: adds, removes, moves (within the rules the editor keeps),
// field edits and empty child lists made present or absent.
class RandomEdits {
public:
    // lastId is held by reference so new ids stay unique across every seed.
    RandomEdits(unsigned seed, int& lastId) : random_(seed), lastId_(lastId) {}

    void apply(std::vector<Item>& tree) {
        const auto all = flatChildren(tree, kids);
        // Kinds 0 and 1 both add, so adds are twice as likely; an empty tree always gets an add.
        const int kind = all.empty() ? 0 : pick(7);
        if (kind <= 1) {
            Item n = item(++lastId_);
            // A third of new items start with an empty child list.
            if (pick(3) == 0)
                n.children = std::vector<Item>{};
            // Half the time the position is 0 to 3, otherwise nullopt.
            const std::optional<int> at = pick(2) ? std::optional<int>(pick(4)) : std::nullopt;
            // Adds go to the top level when the tree is empty or one time in three; otherwise
            // under a random element.
            if (all.empty() || pick(3) == 0)
                addChild(tree, n, at);
            else
                addChild(tree, n, any(all), at, kids);
            return;
        }
        const Item chosen = any(all);
        switch (kind) {
        case 2:
            removeChild(tree, chosen, kids);
            break;
        case 3: {
            const Item target = any(all);
            const auto& sub = chosen.children;
            // Moves onto itself or into its own subtree are skipped, as they would nest an element
            // in itself.
            if (target.id != chosen.id && !(sub && isChild(*sub, target.id, kids)))
                moveChild(tree, chosen, target,
                          pick(2) ? std::optional<int>(pick(3)) : std::nullopt, kids);
            break;
        }
        case 4:
            moveChildToRoot(tree, chosen, pick(2) ? std::optional<int>(pick(4)) : std::nullopt,
                            kids);
            break;
        case 5: {
            Item edited = chosen;
            edited.title += QLatin1Char('*');
            replaceChild(tree, chosen, edited, kids);
            break;
        }
        // Kinds 6 toggle an absent child list to empty and an empty one to absent; a non-empty
        // list stays.
        default: {
            Item toggled = chosen;
            if (!toggled.children)
                toggled.children = std::vector<Item>{};
            else if (toggled.children->empty())
                toggled.children.reset();
            replaceChild(tree, chosen, toggled, kids);
            break;
        }
        }
    }

    // Uniform over 0 to below − 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

private:
    // Returns a reference into all; callers copy it before editing the tree.
    const Item& any(const std::vector<Item>& all) {
        return all[static_cast<size_t>(pick(static_cast<int>(all.size())))];
    }

    std::mt19937 random_;
    int& lastId_;
};

} // namespace

TEST_F(OutlineUpdateTest, RandomEditsLeaveTheRowsEqualToTheTree) {
    int lastId = 100;
    // 30 seeds of 10 steps, each step applying 1 to 4 edits before one update.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        show("1(2,3(4)),5()");
        RandomEdits edits(seed, lastId);
        for (int step = 0; step < 10; ++step) {
            // The tree before the step is kept only for the failure message.
            const std::vector<Item> before = doc.tree;
            const int count = 1 + edits.pick(4);
            for (int i = 0; i < count; ++i)
                edits.apply(doc.tree);
            printedLines([this] { update(); });
            ASSERT_EQ(modelShape(*model), itemShape(doc.tree))
                << "seed " << seed << " step " << step << " from "
                << itemShape(before).toStdString();
            expectRowWidgets();
        }
    }
}

TEST_F(OutlineUpdateTest, ExpansionSurvivesOtherChanges) {
    show("1(2),3(4)");
    view()->collapse(indexOf(1));
    addChild(doc.tree, item(5), *findItem(doc.tree, 4), std::nullopt, kids);
    removeChild(doc.tree, *findItem(doc.tree, 2), kids);
    addChild(doc.tree, item(6), *findItem(doc.tree, 1), std::nullopt, kids);
    // Row 1 is collapsed again after its edits, right before the update.
    view()->collapse(indexOf(1));
    update();
    EXPECT_EQ(modelShape(*model), "1(6),3(4(5))");
    // Expanded again because it received a new child.
    EXPECT_TRUE(view()->isExpanded(indexOf(1))); // it received a new child
    view()->collapse(indexOf(1));
    findItem(doc.tree, 5)->title = "edited";
    update();
    // A title edit elsewhere leaves the collapse of 1 in place.
    EXPECT_FALSE(view()->isExpanded(indexOf(1)));
    // Row 4 was expanded when it got child 5 and stays so.
    EXPECT_TRUE(view()->isExpanded(indexOf(4)));
}

TEST_F(OutlineUpdateTest, RepeatedIdsShowOnlyTheFirstOccurrence) {
    // 1 nested inside its own copy would make an endless tree of rows.
    show("1(2(1)),2,3");
    // The second top-level 2 is left out as a repeat, and 1 under 2 too, leaving 2 expandable and
    // empty.
    EXPECT_EQ(modelShape(*model), "1(2()),3");
    // 1 is already shown elsewhere, so under 3 only 4 appears.
    findItem(doc.tree, 3)->children = items("1,4");
    update();
    EXPECT_EQ(modelShape(*model), "1(2()),3(4)");
    expectRowWidgets();
}
