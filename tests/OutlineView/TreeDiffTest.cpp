/*
 * Checks calculateDiff and applyingOrder on small integer-identity trees written as shape text,
 * with kids as the child-list accessor in every call. brief and briefAll turn a diff into sorted
 * compact text, so fixed cases can spell out exactly which identities are inserted, removed or
 * moved. Two randomized checks follow. One replays the insertions and removals of
 * add-and-remove-only edits in applying order and must rebuild the new tree's shape. The other
 * compares calculateDiff, action by action and in order, with diffByDefinition, a direct
 * per-identity reading of the diff, also on trees whose identities repeat.
 */
#include "TestTree.h"

#include <OutlineView/TreeDiff.h>

#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace outline;
using outline::testing::find;
using outline::testing::Node;
using outline::testing::node;
using outline::testing::shape;
using outline::testing::tree;

namespace {

// Member pointer used as the child accessor. Action carries int identities and whole Node copies
// as parents, so a parent's value, not just its id, takes part in comparisons.
constexpr auto kids = &Node::children;
using Action = DiffAction<int, Node>;
using Kind = Action::Kind;

// One action as compact text: "+3 1[2]" inserted 3 under 1 at 2, "-3 1[2]" removed, "~3 -[0]>1[2]"
// moved (parents by id, "-" for the top level), sorted so that tests do not rely on the order.
QString brief(const Action& a) {
    // Place text: the parent's id, or "-" for the top level, then the index in brackets; parent 5
    // at index 2 gives "5[2]".
    auto where = [](const std::optional<Node>& parent, int index) {
        return (parent ? QString::number(parent->id) : QStringLiteral("-")) +
               QStringLiteral("[%1]").arg(index);
    };
    // Inserted actions have only a new place and removed ones only an old place. The empty return
    // after the switch is reached only for a kind outside the three listed.
    switch (a.kind()) {
    case Kind::inserted:
        return QStringLiteral("+%1 %2").arg(a.id()).arg(where(a.newParent(), a.newIndex()));
    case Kind::removed:
        return QStringLiteral("-%1 %2").arg(a.id()).arg(where(a.parent(), a.index()));
    // Old place first, then new place: element 2 going from top-level index 1 to 0 reads "~2
    // -[1]>-[0]".
    case Kind::moved:
        return QStringLiteral("~%1 %2>%3")
            .arg(a.id())
            .arg(where(a.parent(), a.index()), where(a.newParent(), a.newIndex()));
    }
    return {};
}

QString briefAll(const std::vector<Action>& actions) {
    QStringList list;
    for (const auto& a : actions)
        list << brief(a);
    // Sorting is plain text order, where '+' comes before '-' and both before '~'. So insertions
    // list first, then removals, then moves, whatever order the diff produced them in.
    list.sort();
    return list.join(QLatin1Char(' '));
}

} // namespace

// For each identity: only in the new tree means inserted at its new place, only in the old tree
// means removed at its old place, and in both means moved when its index or its parent's whole
// value differs. Renaming top-level 2 reports nothing, because both of its places have no parent
// and index 1. Removing 1 also removes its children 2 and 3 under parent 1.
TEST(TreeDiff, ClassifiesEachIdentity) {
    struct Case {
        const char* name;
        std::vector<Node> old, current;
        const char* expected;
    };
    // Takes the tree by value and returns the edited copy, so one case can hold an unchanged tree
    // and its edit side by side.
    auto renamed = [](std::vector<Node> t, int id) {
        find(t, id)->name = "renamed";
        return t;
    };
    const Case cases[] = {
        {"identical trees", tree("1(2(3)),4()"), tree("1(2(3)),4()"), ""},
        {"no common identity", tree("1(2)"), tree("3,4"), "+3 -[0] +4 -[1] -1 -[0] -2 1[0]"},
        // the siblings are reported moved because their parent's value changed
        {"child added at the end", tree("5(1,2)"), tree("5(1,2,3)"),
         "+3 5[2] ~1 5[0]>5[0] ~2 5[1]>5[1]"},
        {"top-level element removed", tree("1,2,3"), tree("2,3"),
         "-1 -[0] ~2 -[1]>-[0] ~3 -[2]>-[1]"},
        {"element with two children removed", tree("9,1(2,3)"), tree("9"),
         "-1 -[1] -2 1[0] -3 1[1]"},
        {"top-level field edit", tree("1,2"), renamed(tree("1,2"), 2), ""},
        {"nested field edit", tree("1(2,3)"), renamed(tree("1(2,3)"), 3),
         "~2 1[0]>1[0] ~3 1[1]>1[1]"},
        {"top-level element moved into another", tree("1,2"), tree("2(1)"),
         "~1 -[0]>2[0] ~2 -[1]>-[0]"},
        {"empty child list made absent", tree("1(2,3())"), tree("1(2,3)"),
         "~2 1[0]>1[0] ~3 1[1]>1[1]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace names the failing case, since the table runs in one test.
        EXPECT_EQ(briefAll(calculateDiff(c.old, c.current, kids)), c.expected);
    }
}

// For 5(1,2) to 5(1,2,3), 3 is inserted while 1 and 2 are moved. A moved action's old parent
// equals old[0] with two children, and its new parent equals current[0] with three. An insertion
// has a new parent only.
TEST(TreeDiff, ParentsAreCopiesFromTheirOwnTree) {
    const auto old = tree("5(1,2)");
    const auto current = tree("5(1,2,3)");
    for (const auto& action : calculateDiff(old, current, kids)) {
        if (action.kind() == Kind::inserted) {
            EXPECT_EQ(*action.newParent(), current[0]);
        } else {
            EXPECT_EQ(*action.parent(), old[0]);
            EXPECT_EQ(*action.newParent(), current[0]);
        }
    }
}

namespace {

// An element identified by a UUID.
struct Item {
    // A QUuid identity for checking the description text with a non-integer identity;
    // description() supplies the parent's text inside it.
    QUuid id;
    QString title;
    std::optional<std::vector<Item>> children;
    bool operator==(const Item&) const = default;
    QString description() const { return "Item " + title; }
};

} // namespace

TEST(TreeDiff, DescribesActions) {
    const QUuid a = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    const QUuid b = QUuid::fromString(QStringLiteral("{7c9e6679-7425-40de-944b-e07fc1f90ae7}"));
    const Item parent{b, "P", std::nullopt};
    using ItemAction = DiffAction<int, Item>;
    // An absent parent prints as "nil" and a present one as "Optional(" plus the parent's
    // description, each followed by the index in brackets.
    EXPECT_EQ(ItemAction::inserted(a, 0, std::nullopt).description(),
              "0F8FAD5B-D9CB-469F-A165-70867728950E was inserted into nil[0]");
    EXPECT_EQ(ItemAction::removed(a, 3, parent).description(),
              "0F8FAD5B-D9CB-469F-A165-70867728950E was removed from Optional(Item P)[3]");
    EXPECT_EQ(ItemAction::moved(a, 1, std::nullopt, 2, parent).description(),
              "0F8FAD5B-D9CB-469F-A165-70867728950E was moved from nil[1] to Optional(Item P)[2]");

    // P has no child list before and one child after. P stays at top-level index 0 with no parent,
    // so despite its changed value the only action is C's insertion under P at 0.
    const std::vector<Item> old{parent};
    const std::vector<Item> current{{b, "P", std::vector<Item>{{a, "C", std::nullopt}}}};
    const auto actions = calculateDiff(old, current, &Item::children);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].description(),
              "0F8FAD5B-D9CB-469F-A165-70867728950E was inserted into Optional(Item P)[0]");
}

namespace {

// Random edits that add and remove elements only (no moves): the shapes of the old and the new
// tree then differ exactly by the diff's insertions and removals.
class RandomTrees {
public:
    // A fixed seed replays the same trees and edits, which is what SCOPED_TRACE(seed) relies on.
    explicit RandomTrees(unsigned seed) : random_(seed) {}

    std::vector<Node> make(int count) {
        std::vector<Node> data;
        for (int i = 0; i < count; ++i)
            add(data);
        return data;
    }

    // The flat list is rebuilt on each step because earlier edits change it. With any elements
    // present, one in three edits removes a random one; the others add.
    void edit(std::vector<Node>& data, int edits) {
        for (int i = 0; i < edits; ++i) {
            const auto all = flatChildren(data, kids);
            if (!all.empty() && pick(3) == 0)
                removeChild(data, all[static_cast<size_t>(pick(static_cast<int>(all.size())))],
                            kids);
            else
                add(data);
        }
    }

private:
    // Uniform in 0 to below-1; callers pass at least 1.
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    // Identities only grow, so no identity ever repeats or returns after a removal. A quarter of
    // new nodes get an empty child list. The position is absent in a third of the cases, else 0 to
    // 3. The node goes to the top level when the tree is empty or one time in three, else under a
    // random existing element.
    void add(std::vector<Node>& data) {
        Node n = node(++lastId_);
        if (pick(4) == 0)
            n.children = std::vector<Node>{};
        const auto all = flatChildren(data, kids);
        const std::optional<int> at = pick(3) == 0 ? std::nullopt : std::optional<int>(pick(4));
        if (all.empty() || pick(3) == 0)
            addChild(data, n, at);
        else
            addChild(data, n, all[static_cast<size_t>(pick(static_cast<int>(all.size())))], at,
                     kids);
    }

    std::mt19937 random_;
    int lastId_ = 0;
};

// Applies one insertion or removal to a tree of identities, checking that its position is valid
// at the moment it comes.
void apply(std::vector<Node>& shapeTree, const Action& action, const std::vector<Node>& current) {
    // The list an action's place refers to: the top level, or the child list of the element with
    // the parent's id in the replayed tree, created if absent. Null when that parent is not there
    // yet, which fails the test: applyingOrder must insert a parent before its children.
    auto siblings = [&](const std::optional<Node>& parent) -> std::vector<Node>* {
        if (!parent)
            return &shapeTree;
        Node* inTree = find(shapeTree, parent->id);
        if (!inTree)
            return nullptr;
        if (!inTree->children)
            inTree->children.emplace();
        return &*inTree->children;
    };
    // The index must still point at the removed identity, so earlier steps in applying order must
    // not have shifted it.
    if (action.kind() == Kind::removed) {
        auto* list = siblings(action.parent());
        ASSERT_TRUE(list);
        ASSERT_LT(action.index(), static_cast<int>(list->size()));
        ASSERT_EQ(list->at(static_cast<size_t>(action.index())).id, action.id());
        list->erase(list->begin() + action.index());
    } else if (action.kind() == Kind::inserted) {
        auto* list = siblings(action.newParent());
        ASSERT_TRUE(list);
        // An index equal to the list size is an append.
        ASSERT_LE(action.newIndex(), static_cast<int>(list->size()));
        Node n = *searchForChild(current, action.id(), kids);
        // Children arrive as their own insertions, so the copy goes in without them or the subtree
        // would be doubled. Moved actions are not replayed: without moves, surviving elements keep
        // their parents and relative order, and their index changes follow from the insertions and
        // removals.
        n.children.reset();
        list->insert(list->begin() + action.newIndex(), n);
    }
}

} // namespace

TEST(TreeDiff, InsertionsAndRemovalsInApplyingOrderRebuildTheNewShape) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomTrees random(seed);
        const auto old = random.make(static_cast<int>(seed % 12));
        auto current = old;
        // Old trees hold 0 to 11 elements and get 1 to 5 edits.
        random.edit(current, 1 + static_cast<int>(seed % 5));

        auto shapeTree = old;
        for (const auto& action :
             applyingOrder(calculateDiff(old, current, kids), old, current, kids)) {
            apply(shapeTree, action, current);
            // An ASSERT inside apply returns only from apply, so the loop checks for a fatal
            // failure and stops this test.
            if (::testing::Test::HasFatalFailure())
                return;
        }
        // Both sides treat empty child lists as leaves, because the replay creates and empties
        // lists where the new tree may have none.
        EXPECT_EQ(shape(shapeTree, true), shape(current, true))
            << "old " << shape(old).toStdString();
    }
}

namespace {

// The diff as its definition reads, searching the trees afresh for every identity.
std::vector<Action> diffByDefinition(const std::vector<Node>& old,
                                     const std::vector<Node>& current) {
    // Every identity of the old tree, then the new one's, first occurrence only. full compares in
    // order, so calculateDiff has to emit its actions in this same order.
    std::vector<int> all;
    for (const auto* tree : {&old, &current})
        for (const Node& n : flatChildren(*tree, kids))
            if (std::find(all.begin(), all.end(), n.id) == all.end())
                all.push_back(n.id);
    const auto placeIn = [](const std::vector<Node>& tree, int id) {
        const std::optional<Node> parent = searchForParent(tree, id, kids);
        // With repeated identities this is the first depth-first hit's parent, and the first
        // position of the id among that parent's children or the top level.
        return std::pair(parent, *rootIndex(parent ? *parent->children : tree, id));
    };
    std::vector<Action> actions;
    for (const int id : all) {
        const bool inOld = isChild(old, id, kids);
        const bool inNew = isChild(current, id, kids);
        if (!inOld || !inNew) {
            const auto [parent, index] = placeIn(inNew ? current : old, id);
            actions.push_back(inNew ? Action::inserted(id, index, parent)
                                    : Action::removed(id, index, parent));
            continue;
        }
        const auto [was, wasAt] = placeIn(old, id);
        const auto [is, isAt] = placeIn(current, id);
        // Parents compare by whole value, so a renamed parent makes its children moved even in
        // unchanged places.
        if (wasAt != isAt || was != is)
            actions.push_back(Action::moved(id, wasAt, was, isAt, is));
    }
    return actions;
}

// Every action in order, parents with their names.
QString full(const std::vector<Action>& actions) {
    QStringList list;
    auto where = [](const std::optional<Node>& parent, int index) {
        return (parent ? QString::number(parent->id) + QLatin1Char(':') + parent->name
                       : QStringLiteral("-")) +
               QStringLiteral("[%1]").arg(index);
    };
    for (const Action& a : actions)
        list << QStringLiteral("%1%2 %3>%4")
                    .arg(int(a.kind()))
                    .arg(a.id())
                    .arg(a.kind() == Kind::inserted ? QString() : where(a.parent(), a.index()),
                         a.kind() == Kind::removed ? QString()
                                                   : where(a.newParent(), a.newIndex()));
    return list.join(QLatin1Char(' '));
}

// A random tree whose identities repeat: up to 14 elements drawn from the identities 1 to 8.
std::vector<Node> repeatingTree(std::mt19937& random) {
    auto pick = [&](int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); };
    std::vector<Node> data;
    for (int i = pick(15); i > 0; --i) {
        Node n = node(1 + pick(8));
        if (pick(3) == 0)
            n.children = std::vector<Node>{};
        std::vector<Node>* level = &data;
        while (!level->empty() && pick(2) == 0) {
            Node& below = (*level)[static_cast<size_t>(pick(static_cast<int>(level->size())))];
            if (!below.children)
                below.children.emplace();
            level = &*below.children;
        }
        level->insert(level->begin() + pick(static_cast<int>(level->size()) + 1), n);
    }
    return data;
}

} // namespace

TEST(TreeDiff, AgreesWithItsDefinitionAlsoWhereIdentitiesRepeat) {
    // A fixed seed keeps the 400 rounds reproducible.
    std::mt19937 random(20240917);
    for (int round = 0; round < 400; ++round) {
        const auto old = repeatingTree(random);
        // Half the rounds compare with an edit of the same tree: a renamed element changes
        // the value of its parent, not its place.
        auto current = round % 2 ? repeatingTree(random) : old;
        if (round % 2 == 0 && !current.empty())
            find(current, flatChildren(current, kids).back().id)->name = "renamed";
        SCOPED_TRACE(shape(old).toStdString() + " -> " + shape(current).toStdString());
        EXPECT_EQ(full(calculateDiff(old, current, kids)), full(diffByDefinition(old, current)));
    }
}
