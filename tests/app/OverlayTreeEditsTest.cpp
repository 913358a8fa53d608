/*
 * Tests the free functions that edit the nested tree of frame lines in an OverlayGen: finding a
 * frame line by id (child, isChild), and adding, moving, removing and replacing frame lines.
 * shape() prints the tree as compact text so a whole tree can be compared in one expectation. The
 * fixture builds a three-level tree that mixes an empty children list with an absent one. edit()
 * wraps every change and checks that the overlay sends objectWillChange and ratiosChanged exactly
 * once, even for edits that change nothing.
 */
#include "FrameLines.h"

#include <app/OverlayTreeEdits.h>
#include <overlay/OverlayGen.h>

#include <gtest/gtest.h>

#include <functional>

namespace vistrels {
namespace {

using overlay::AspectRatio;
using overlay::OverlayGen;
using testsupport::defaultFrameLine;

// The tree's shape as text: each frame line as width x height, children in brackets, an empty
// children list as "[]".
QString shape(const std::vector<AspectRatio>& ratios) {
    // This recurses into each children list. For the fixture it gives "16x9[4x3[1x1]],9x16[],3x2",
    // so an empty list ("9x16[]") and an absent list ("3x2") print differently.
    QStringList items;
    for (const AspectRatio& r : ratios) {
        QString item = QStringLiteral("%1x%2").arg(r.width).arg(r.height);
        if (r.children)
            item += QLatin1Char('[') + shape(*r.children) + QLatin1Char(']');
        items << item;
    }
    return items.join(QLatin1Char(','));
}

// 16x9 holding 4x3 holding 1x1; 9x16 with an empty children list; 3x2 without one.
class OverlayTreeEditsTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and each line copies the ones above it, so
    // `wide` holds a copy of `child` that already holds `grandchild`. The copies keep the ids,
    // which lets the fixture's values find their counterparts in `overlay`.
    AspectRatio grandchild = defaultFrameLine(1, 1);
    AspectRatio child = defaultFrameLine(4, 3, std::vector{grandchild});
    AspectRatio wide = defaultFrameLine(16, 9, std::vector{child});
    AspectRatio tall = defaultFrameLine(9, 16, std::vector<AspectRatio>{});
    AspectRatio leaf = defaultFrameLine(3, 2);
    OverlayGen overlay{3000, 2000, 0, pictor::Color::clear(), {wide, tall, leaf}};

    // This reads the present value from the tree by id; the fixture's own members go stale after
    // an edit. It dereferences the optional, so it may only be used for ids still in the tree.
    AspectRatio current(const AspectRatio& r) const { return *vistrels::child(overlay, r.id); }

    // Runs the edit and checks that the overlay told its observers once.
    void edit(const std::function<void()>& change) {
        // The connections belong to `counter`, which is destroyed when the call returns.
        // Connections from earlier edit() calls therefore do not add to the counts of later ones.
        int willChange = 0, changed = 0;
        QObject counter;
        QObject::connect(&overlay, &OverlayGen::objectWillChange, &counter, [&] { ++willChange; });
        QObject::connect(&overlay, &OverlayGen::ratiosChanged, &counter, [&] { ++changed; });
        change();
        EXPECT_EQ(willChange, 1);
        EXPECT_EQ(changed, 1);
    }
};

TEST_F(OverlayTreeEditsTest, FindsFrameLinesAnywhereByID) {
    EXPECT_EQ(vistrels::child(overlay, grandchild.id), grandchild);
    EXPECT_EQ(vistrels::child(overlay, tall.id), tall);
    EXPECT_EQ(vistrels::child(overlay, QUuid::createUuid()), std::nullopt);

    EXPECT_TRUE(isChild(overlay, wide.id));
    EXPECT_TRUE(isChild(overlay, grandchild.id));
    EXPECT_FALSE(isChild(overlay, QUuid::createUuid()));
}

TEST_F(OverlayTreeEditsTest, AFrameLineHoldsOnlyWhatIsNestedBelowIt) {
    EXPECT_TRUE(isChild(wide, grandchild.id));
    EXPECT_TRUE(isChild(wide, child.id));
    EXPECT_FALSE(isChild(wide, wide.id));
    EXPECT_FALSE(isChild(child, wide.id));
    EXPECT_FALSE(isChild(tall, tall.id)); // empty list
    EXPECT_FALSE(isChild(leaf, leaf.id)); // no list
    EXPECT_FALSE(isChild(leaf, grandchild.id));
}

TEST_F(OverlayTreeEditsTest, Adding) {
    const AspectRatio extra = defaultFrameLine(5, 4);
    edit([&] { addChildToRoot(overlay, extra); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9[4x3[1x1]],9x16[],3x2,5x4");

    // Only the parent's id counts; a parent without a list gets one.
    AspectRatio staleLeaf = leaf;
    staleLeaf.width = 99;
    const AspectRatio first = defaultFrameLine(2, 1);
    const AspectRatio second = defaultFrameLine(1, 2);
    edit([&] { addChild(overlay, first, staleLeaf); });
    edit([&] { addChild(overlay, second, leaf); });
    edit([&] { addChild(overlay, defaultFrameLine(7, 7), grandchild); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9[4x3[1x1[7x7]]],9x16[],3x2[2x1,1x2],5x4");

    const auto before = overlay.ratios();
    // This parent has an id that is nowhere in the tree, so the tree is unchanged, but edit()
    // still expects one notification.
    edit([&] { addChild(overlay, defaultFrameLine(8, 8), defaultFrameLine(8, 8)); });
    EXPECT_EQ(overlay.ratios(), before);
}

TEST_F(OverlayTreeEditsTest, Moving) {
    // The only child leaves its parent, which becomes a leaf.
    edit([&] { moveChildToRoot(overlay, current(grandchild)); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9[4x3],9x16,3x2,1x1");

    // current() is needed because `child` was changed by the previous move, so the fixture's copy
    // no longer matches the tree.
    edit([&] { moveChild(overlay, current(child), current(leaf)); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9,9x16,3x2[4x3],1x1");

    // A subtree moves along.
    edit([&] { addChild(overlay, defaultFrameLine(2, 2), current(child)); });
    edit([&] { moveChild(overlay, current(leaf), current(grandchild)); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9,9x16,1x1[3x2[4x3[2x2]]]");
}

TEST_F(OverlayTreeEditsTest, RemovingTakesTheSubtreeAndTidiesEmptyLists) {
    edit([&] { removeChild(overlay, current(child)); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9,9x16,3x2");
    EXPECT_FALSE(isChild(overlay, grandchild.id));

    // A value edited since it was read is not in the tree: nothing goes.
    AspectRatio edited = current(leaf);
    edited.weight = 3;
    edit([&] { removeChild(overlay, edited); });
    EXPECT_EQ(shape(overlay.ratios()), "16x9,9x16,3x2");
}

TEST_F(OverlayTreeEditsTest, ReplacingByID) {
    AspectRatio replacement = defaultFrameLine(21, 9);
    edit([&] { replaceChild(overlay, wide, replacement); });
    // Replacing by `wide`'s id also replaces its subtree with the replacement's (none). Unlike
    // moving and removing, this keeps 9x16's empty list.
    EXPECT_EQ(shape(overlay.ratios()), "21x9,9x16[],3x2");
    EXPECT_FALSE(isChild(overlay, child.id));

    AspectRatio rotated = current(tall);
    rotated.rotate();
    edit([&] { replaceChild(overlay, tall, rotated); });
    EXPECT_EQ(current(tall), rotated);

    const auto before = overlay.ratios();
    // Neither value's id is in the tree, so nothing is replaced.
    edit([&] { replaceChild(overlay, defaultFrameLine(1, 1), defaultFrameLine(2, 2)); });
    EXPECT_EQ(overlay.ratios(), before);
}

} // namespace
} // namespace vistrels
