#include "TestTree.h"

#include <OutlineView/TreeOperations.h>

#include <gtest/gtest.h>

#include <functional>

using namespace outline;
using outline::testing::find;
using outline::testing::Node;
using outline::testing::node;
using outline::testing::shape;
using outline::testing::tree;

namespace {

constexpr auto kids = &Node::children;

std::optional<int> idOf(const std::optional<Node>& n) {
    return n ? std::optional<int>(n->id) : std::nullopt;
}

// Runs an edit on the tree of `before` and gives the shape of the result.
QString edited(const QString& before, const std::function<void(std::vector<Node>&)>& edit) {
    auto data = tree(before);
    edit(data);
    return shape(data);
}

} // namespace

TEST(TreeSearch, FindsByIdentityDepthFirstAndReportsDirectParents) {
    const auto data = tree("1(2(3),4),5,6()");
    struct Case {
        int id;
        std::optional<int> found, parent, rootPosition;
    };
    const Case cases[] = {
        {1, 1, std::nullopt, 0}, // top level: found, no parent
        {2, 2, 1, std::nullopt},
        {3, 3, 2, std::nullopt}, // grandchild: direct parent
        {4, 4, 1, std::nullopt},
        {6, 6, std::nullopt, 2},
        {9, std::nullopt, std::nullopt, std::nullopt}, // absent: same answers as top level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(idOf(searchForChild(data, c.id, kids)), c.found);
        EXPECT_EQ(idOf(child(data, c.id, kids)), c.found);
        EXPECT_EQ(isChild(data, c.id, kids), c.found.has_value());
        EXPECT_EQ(idOf(searchForParent(data, c.id, kids)), c.parent);
        EXPECT_EQ(idOf(searchForParent(data, node(c.id), kids)), c.parent);
        EXPECT_EQ(rootIndex(data, c.id), c.rootPosition);
        EXPECT_EQ(idOf(rootElement(data, c.id)), c.rootPosition ? c.found : std::nullopt);
    }
    EXPECT_EQ(shape(flatChildren(data, kids)), "1(2(3),4),2(3),3,4,5,6()");
}

TEST(TreeSearch, RepeatedIdentityGivesFirstHitInWalkingOrder) {
    // 7 occurs below 1 and at the top level after it: depth first meets the nested one first.
    auto data = tree("1(7),7,8(9(7))");
    find(data, 1)->children->at(0).name = "nested";
    EXPECT_EQ(searchForChild(data, 7, kids)->name, "nested");
    EXPECT_EQ(searchForParent(data, 7, kids)->id, 1);
    // The subscripts look at the top level only.
    EXPECT_EQ(rootIndex(data, 7), 1);
    EXPECT_EQ(rootElement(data, 7)->name, "n7");
}

TEST(TreeAdd, PositionInsertsBelowTheEndAndAppendsOtherwise) {
    struct Case {
        std::optional<int> at;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "1,2,3,9"}, {3, "1,2,3,9"}, {7, "1,2,3,9"}, {0, "9,1,2,3"}, {2, "1,2,9,3"},
        {-4, "9,1,2,3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.value_or(-100));
        EXPECT_EQ(edited("1,2,3", [&](auto& d) { addChild(d, node(9), c.at); }), c.expected);
    }
    EXPECT_EQ(edited("", [](auto& d) { addChild(d, node(9), 0); }), "9");
}

TEST(TreeAdd, AddsUnderTheTreesCurrentParent) {
    struct Case {
        const char* before;
        int parent;
        std::optional<int> at;
        const char* expected;
    };
    const Case cases[] = {
        {"1(2(3)),4", 2, std::nullopt, "1(2(3,9)),4"},
        {"1(2(3)),4", 2, 0, "1(2(9,3)),4"},
        {"1(2),4()", 4, std::nullopt, "1(2),4(9)"},
        // a parent without a child list gets one holding only the child, whatever the position
        {"1(2),4", 4, 5, "1(2),4(9)"},
        {"1(2),4", 2, 0, "1(2(9)),4"},
        // a parent that is not in the tree: nothing changes
        {"1(2),4", 8, std::nullopt, "1(2),4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(
            edited(c.before, [&](auto& d) { addChild(d, node(9), node(c.parent), c.at, kids); }),
            c.expected);
    }
}

TEST(TreeAdd, OutOfDateParentCopyOnlyLendsItsIdentity) {
    auto data = tree("1(2),3");
    find(data, 1)->name = "current";
    Node stale = node(1, std::vector<Node>{}); // other name, other children
    addChild(data, node(9), stale, std::nullopt, kids);
    EXPECT_EQ(shape(data), "1(2,9),3");
    EXPECT_EQ(data[0].name, "current");
}

TEST(TreeReplace, MatchesByIdentityLevelByLevel) {
    struct Case {
        const char* before;
        Node element, replacement;
        bool result;
        const char* expected;
    };
    Node renamed = node(2);
    renamed.name = "renamed";
    const Case cases[] = {
        // equal values: true without looking, even when absent
        {"1,2", node(5), node(5), true, "1,2"},
        {"1(2(3)),4", node(2, tree("3")), node(2, tree("3")), true, "1(2(3)),4"},
        // absent element, different value: false, unchanged
        {"1,2", node(5), node(6), false, "1,2"},
        // the subtree goes with the replaced element
        {"1(2(3,4)),5", node(2, tree("3,4")), node(2), true, "1(2),5"},
        {"1(2(3,4)),5", node(2), node(8, tree("9")), true, "1(8(9)),5"},
        // a deeper match is taken only after the whole level was searched: the top-level 2 wins
        {"1(2),2", node(2), renamed, true, "1(2),2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        auto data = tree(c.before);
        EXPECT_EQ(replaceChild(data, c.element, c.replacement, kids), c.result);
        EXPECT_EQ(shape(data), c.expected);
    }
    auto data = tree("1(2),2");
    replaceChild(data, node(2), renamed, kids);
    EXPECT_EQ(data[1].name, "renamed");
    EXPECT_EQ(data[0].children->at(0).name, "n2");
}

TEST(TreeRemove, MatchesWholeValuesAndTurnsEmptyChildListsIntoLeaves) {
    struct Case {
        const char* before;
        Node element;
        const char* expected;
    };
    const Case cases[] = {
        {"1(2(3),4),5", node(2, tree("3")), "1(4),5"},
        {"1(2(3),4),5", node(5), "1(2(3),4)"},
        // the only child removed: the parent becomes a leaf
        {"1(2(3)),5", node(3), "1(2),5"},
        // a stale copy (its child list differs) removes nothing, but empty lists still go
        {"1(2(3)),5()", node(2), "1(2(3)),5"},
        // not in the tree: every visited empty child list becomes absent
        {"1(2(),3()),4()", node(9), "1(2,3),4"},
        // a match on a level ends that level's walk: its other elements are not visited
        {"1(),2,3()", node(2), "1(),3()"},
        {"1(2(3),4()),5()", node(3), "1(2,4),5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(edited(c.before, [&](auto& d) { removeChild(d, c.element, kids); }), c.expected);
    }
}

TEST(TreeRemove, OnlyAnExactlyEqualValueIsRemoved) {
    auto data = tree("1(2),3");
    Node edited2 = node(2);
    edited2.name = "edited";
    removeChild(data, edited2, kids);
    EXPECT_EQ(shape(data), "1(2),3");
}

TEST(TreeMove, PositionsCountAfterTheRemoval) {
    struct Case {
        const char* before;
        Node child;
        std::optional<Node> newParent; // none: to the top level
        std::optional<int> at;
        const char* expected;
    };
    const Case cases[] = {
        {"9(1,2,3)", node(1), node(9), 1, "9(2,1,3)"},
        {"9(1,2,3)", node(1), node(9), 2, "9(2,3,1)"},
        {"9(1,2,3)", node(1), node(9), std::nullopt, "9(2,3,1)"},
        {"9(1,2,3)", node(1), node(9), 8, "9(2,3,1)"},
        {"9(1,2,3)", node(3), node(9), 0, "9(3,1,2)"},
        // to another parent: the old parent that loses its last child becomes a leaf
        {"9(1),8", node(1), node(8), std::nullopt, "9,8(1)"},
        // the moved element takes its subtree along
        {"9(1(2,3)),8", node(1, tree("2,3")), std::nullopt, std::nullopt, "9,8,1(2,3)"},
        {"9(1(2,3)),8", node(1, tree("2,3")), std::nullopt, 0, "1(2,3),9,8"},
        // broken preconditions leave the tree as it is: nothing lost, nothing doubled
        {"9(1(2)),8", node(1, tree("2")), node(2), std::nullopt, "9(1(2)),8"}, // into own subtree
        {"9(1),8", node(1), node(1), std::nullopt, "9(1),8"},                  // onto itself
        {"9(1),8", node(1), node(7), std::nullopt, "9(1),8"},                  // absent parent
        {"9(1(2)),8", node(1), node(8), std::nullopt, "9(1(2)),8"},            // stale child
        {"9(1(2)),8", node(1), std::nullopt, std::nullopt, "9(1(2)),8"},       // stale child
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 move %2").arg(c.before).arg(c.child.id).toStdString());
        EXPECT_EQ(edited(c.before,
                         [&](auto& d) {
                             if (c.newParent)
                                 moveChild(d, c.child, *c.newParent, c.at, kids);
                             else
                                 moveChildToRoot(d, c.child, c.at, kids);
                         }),
                  c.expected);
    }
}

TEST(TreePrint, IndentsOneSpacePerLevelPlusOne) {
    const auto data = tree("1(2(3)),4()");
    ::testing::internal::CaptureStdout();
    printTree(data, kids, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "  Node n1\n   Node n2\n    Node n3\n  Node n4\n");

    // A read-only accessor will do.
    auto readOnly = [](const Node& n) { return n.children; };
    ::testing::internal::CaptureStdout();
    printTree(data, readOnly);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              " Node n1\n  Node n2\n   Node n3\n Node n4\n");
}

TEST(TreeEdit, ArgumentsMayReferIntoTheTreeBeingChanged) {
    auto data = tree("1(2(3),4),5");
    removeChild(data, data[0].children->at(0), kids);
    EXPECT_EQ(shape(data), "1(4),5");

    data = tree("1(2(3),4),5");
    replaceChild(data, data[0], data[1], kids);
    EXPECT_EQ(shape(data), "5,5");

    data = tree("1(2),5()");
    addChild(data, data[0], data[1], std::nullopt, kids);
    EXPECT_EQ(shape(data), "1(2),5(1(2))");

    data = tree("1(2,3),5()");
    moveChild(data, data[0].children->at(1), data[1], std::nullopt, kids);
    EXPECT_EQ(shape(data), "1(2),5(3)");
    moveChildToRoot(data, data[1].children->at(0), 0, kids);
    EXPECT_EQ(shape(data), "3,1(2),5");
}
