/*
 * Tests the binding search over Node trees built from shape text such as "1(2(3),4),5". The
 * Owner's binding reads copies of its node vector and counts each write through its setter.
 * searchForChild finds an element depth first and returns a binding addressed by the element's
 * position path, and a set through it writes the whole tree back once. Cases cover repeated ids,
 * paths that shift or vanish, a custom child accessor, constant bindings and a binding with a
 * reference accessor that reads in place.
 */
#include "TestTree.h"

#include <platform/Foundation/Binding.h>

#include <gtest/gtest.h>

#include <memory>

using outline::testing::find;
using outline::testing::Node;
using outline::testing::shape;
using outline::testing::tree;
using platform::Binding;

namespace {

// A document stand-in: owns the tree and counts the writes through its binding.
struct Owner {
    std::vector<Node> nodes;
    int writes = 0;

    // Each call makes a new binding over the same owner: the getter returns a copy, the setter
    // replaces the whole vector and counts one write.
    Binding<std::vector<Node>> binding() {
        return Binding<std::vector<Node>>([this] { return nodes; },
                                          [this](const std::vector<Node>& value) {
                                              nodes = value;
                                              ++writes;
                                          });
    }
};

} // namespace

TEST(BindingSearch, FindsDepthFirstAndWritesInPlaceWithOneWrite) {
    // Node 2 sits under 1, 3 under 2, 4 under 1 after 2, and 5 at the top level.
    Owner owner{tree("1(2(3),4),5")};
    // Covers a top-level, a deepest, a second and a last element; each edit is checked to cost
    // exactly one write.
    for (int id : {1, 3, 4, 5}) {
        SCOPED_TRACE(id);
        auto found = owner.binding().searchForChild(id, &Node::children);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->get().id, id);
        const int writesBefore = owner.writes;
        Node changed = found->get();
        changed.name = QStringLiteral("edited %1").arg(id);
        found->set(changed);
        EXPECT_EQ(owner.writes, writesBefore + 1);
        EXPECT_EQ(find(owner.nodes, id)->name, changed.name);
        // Edits change names only, so the shape must be unchanged after each.
        EXPECT_EQ(shape(owner.nodes), "1(2(3),4),5");
    }
    // A missing id yields an empty optional, not a binding.
    EXPECT_FALSE(owner.binding().searchForChild(9, &Node::children));
}

TEST(BindingSearch, RepeatedIdentityGivesTheFirstHitDepthFirst) {
    // Id 7 appears both under 1 and at the top after 1; depth first reaches the nested one first.
    Owner owner{tree("1(7),7")};
    find(owner.nodes, 1)->children->at(0).name = "nested";
    auto found = owner.binding().searchForChild(7, &Node::children);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->get().name, "nested");
}

TEST(BindingSearch, AddressesTheElementByItsPositionPath) {
    Owner owner{tree("1(2,3),4")};
    auto three = owner.binding().searchForChild(3, &Node::children);
    ASSERT_TRUE(three);

    // Another element now sits at the path 0/1: the binding reads and writes that one.
    owner.nodes[0].children->erase(owner.nodes[0].children->begin());
    owner.nodes[0].children->push_back(outline::testing::node(8));
    EXPECT_EQ(three->get().id, 8);
    Node edited = three->get();
    edited.name = "edited";
    three->set(edited);
    EXPECT_EQ(find(owner.nodes, 8)->name, "edited");
    // Node 3 keeps the name "n3" it was built with, so the write went only to the element now on
    // the path.
    EXPECT_EQ(find(owner.nodes, 3)->name, "n3");
}

TEST(BindingSearch, PathThatNoLongerExistsReadsLastCopyAndDropsWrites) {
    Owner owner{tree("1(2,3),4")};
    auto three = owner.binding().searchForChild(3, &Node::children);
    auto four = owner.binding().searchForChild(4, &Node::children);
    ASSERT_TRUE(three && four);
    // The new tree has no path 0/1 for 3 and no top-level index 1 for 4.
    owner.nodes = tree("1(2)");
    const int writes = owner.writes;
    // Reads through a vanished path return the last copy the binding had.
    EXPECT_EQ(three->get().id, 3);
    EXPECT_EQ(four->get().id, 4);
    // Writes to vanished paths are dropped without calling the owner's setter.
    three->set(outline::testing::node(30));
    four->set(outline::testing::node(40));
    owner.nodes[0].children.reset();
    // With the child list of 1 reset, the write does not create a new list either.
    three->set(outline::testing::node(30)); // the child list itself is gone: no list is made
    EXPECT_EQ(owner.writes, writes);
    EXPECT_EQ(shape(owner.nodes), "1");
}

TEST(BindingSearch, SecondFormUsesTheGivenChildAccessor) {
    Owner owner{tree("1(2(3)),4")};
    int asked = 0;
    // The accessor counts its calls and gives the children binding of an element, unwrapped from
    // the optional.
    auto childrenOf = [&asked](const Binding<Node>& element) {
        ++asked;
        return element.member(&Node::children).unwrapped();
    };
    auto found = owner.binding().searchForChild(3, childrenOf);
    ASSERT_TRUE(found);
    // Only 1 and 2 were asked for children: search stops at 3, so 4 is never opened.
    EXPECT_EQ(asked, 2); // 1 and 2 were opened on the way to 3
    Node edited = found->get();
    edited.name = "edited";
    found->set(edited);
    EXPECT_EQ(find(owner.nodes, 3)->name, "edited");
    EXPECT_FALSE(owner.binding().searchForChild(9, childrenOf));
}

TEST(BindingSearch, ConstantBindingIgnoresWrites) {
    // A constant binding has no setter behind it; set leaves the value at node 1.
    auto constant = Binding<Node>::constant(outline::testing::node(1));
    constant.set(outline::testing::node(2));
    EXPECT_EQ(constant.get().id, 1);
}

TEST(BindingSearch, ReadsReachTheOwnersTreeInPlace) {
    Owner owner{tree("1(2(3)),4")};
    int copies = 0;
    // The third argument returns a pointer to the owner's vector, which reads use instead of the
    // copying getter.
    const Binding<std::vector<Node>> nodes(
        [&] {
            ++copies;
            return owner.nodes;
        },
        [&](const std::vector<Node>& value) { owner.nodes = value; }, [&] { return &owner.nodes; });

    auto three = nodes.searchForChild(3, &Node::children);
    ASSERT_TRUE(three);
    const auto name = three->member(&Node::name);
    // The member binding's current points at the name inside the owner's own tree.
    EXPECT_EQ(name.current(), &find(owner.nodes, 3)->name);
    EXPECT_EQ(name.get(), "n3");
    EXPECT_EQ(three->read([](const Node& n) { return n.id; }), 3);
    // No read above went through the copying getter.
    EXPECT_EQ(copies, 0);

    // Writes still go through the owner's setter, once, and reads follow them.
    Node edited = three->get();
    edited.name = "edited";
    three->set(edited);
    EXPECT_EQ(name.get(), "edited");
    // After the write replaced the vector, current again addresses the name within the owner's
    // tree.
    EXPECT_EQ(name.current(), &find(owner.nodes, 3)->name);

    // Without a reference every read is the getter's copy.
    auto copied = owner.binding().searchForChild(3, &Node::children);
    ASSERT_TRUE(copied);
    // Without a reference accessor, current is null and reads come from getter copies.
    EXPECT_EQ(copied->current(), nullptr);
    EXPECT_EQ(copied->member(&Node::name).get(), "edited");
}
