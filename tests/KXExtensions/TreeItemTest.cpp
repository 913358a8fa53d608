/*
 * Exercises kx::TreeItem, a node holding a value, a list of children and a parent pointer, where
 * both child and parent links keep nodes alive. Tests build small trees and check flattening,
 * search, depth, insertion order, parent bookkeeping on add and remove, comparison by value and
 * the encoded form. Each test then resets parent links by hand so no cycle outlives it. The last
 * test hangs a long parent chain and checks that releasing its end frees every node.
 */
#include <KXExtensions/TreeItem.h>
#include <platform/Foundation/PropertyList.h>

#include <gtest/gtest.h>

namespace {

using Node = kx::TreeItem<QString>;
using Ptr = Node::Ptr;

// Lists each node's object in order, so node lists compare as plain strings.
QStringList objects(const std::vector<Ptr>& nodes) {
    QStringList list;
    for (const Ptr& n : nodes)
        list << n->object;
    return list;
}

// root -> (a -> (a1, a2), b)
struct Tree {
    Ptr root = Node::make("root"), a = Node::make("a"), a1 = Node::make("a1"),
        a2 = Node::make("a2"), b = Node::make("b");
    Tree() {
        // addChildren sets each child's parent to the adding node, which is why the destructor
        // must reset those links.
        root->addChildren({a, b});
        a->addChildren({a1, a2});
    }
    ~Tree() { // break the parent links so the nodes are released
        for (const Ptr& n : {a1, a2, a, b})
            n->parent.reset();
    }
};

TEST(TreeItem, ANewNodeStandsAlone) {
    const Ptr node = Node::make("x");
    // A node with no parent has depth 0, and description prints the object and then the depth.
    EXPECT_EQ(node->depth(), 0);
    EXPECT_TRUE(node->isLeaf());
    EXPECT_TRUE(node->flatChildren().empty());
    // search looks only at descendants and never matches the node itself.
    EXPECT_EQ(node->search("x"), nullptr);
    EXPECT_EQ(node->description(), "<TreeItem x 0>");
}

TEST(TreeItem, FlattensSearchesAndMeasuresDepth) {
    Tree t;
    // flatChildren is a depth-first preorder of the descendants: a, then a's children, then b; the
    // root itself is left out.
    EXPECT_EQ(objects(t.root->flatChildren()), QStringList({"a", "a1", "a2", "b"}));
    // Depth counts parent links: a1 to a to root is 2.
    EXPECT_EQ(t.a1->depth(), 2);
    EXPECT_EQ(t.a1->description(), "<TreeItem a1 2>");
    EXPECT_EQ(t.root->search("a2"), t.a2);
    EXPECT_EQ(t.root->child("a2"), t.a2); // all descendants, not only direct children
    EXPECT_EQ(t.root->search("root"), nullptr);
    EXPECT_FALSE(t.a->isLeaf());
    EXPECT_EQ(t.a1->parent, t.a);
}

TEST(TreeItem, AddsAtAPositionInTheGivenOrder) {
    struct Case {
        std::optional<std::int64_t> index;
        QStringList expected;
    };
    // Index 0 inserts at the front and 1 after p. A past-the-end 10 and nullopt both append, and a
    // negative index lands at the front. The new children keep their given order each time.
    const Case cases[] = {
        {0, {"x", "y", "z", "p", "q"}},  {1, {"p", "x", "y", "z", "q"}},
        {10, {"p", "q", "x", "y", "z"}}, {std::nullopt, {"p", "q", "x", "y", "z"}},
        {-3, {"x", "y", "z", "p", "q"}},
    };
    for (const Case& c : cases) {
        const Ptr node = Node::make("n");
        node->addChildren(std::vector<QString>{"p", "q"});
        node->addChildren(std::vector<QString>{"x", "y", "z"}, c.index);
        EXPECT_EQ(objects(node->children), c.expected);
        for (const Ptr& child : node->children) {
            EXPECT_EQ(child->parent, node);
            // Clearing the link breaks the child-to-parent ownership, so node and children are
            // freed at the end of each pass.
            child->parent.reset();
        }
    }
}

TEST(TreeItem, ParentLinksWhenAddingAndRemoving) {
    const Ptr node = Node::make("n"), twin = Node::make("n"), other = Node::make("o");
    node->addChildren({twin});
    EXPECT_EQ(twin->parent, nullptr); // equal to its new parent: the link is left alone
    EXPECT_EQ(node->children.size(), 1u);

    const Ptr moved = Node::make("m");
    other->addChildren({moved});
    // Adding moved to node reassigns its parent but leaves it in other's list, so two nodes list
    // it.
    node->addChildren({moved});
    EXPECT_EQ(moved->parent, node);
    EXPECT_EQ(objects(other->children), QStringList({"m"})); // the old parent still lists it

    const Ptr stranger = Node::make("s");
    // Removing a node that is not a child leaves the list unchanged.
    node->removeChildren({stranger});
    EXPECT_EQ(objects(node->children), QStringList({"n", "m"}));

    const Ptr dup = Node::make("d");
    // The same node is added twice; removing by an equal value then drops only one copy.
    node->addChildren({dup, dup});
    node->removeChildren({Node::make("d")}); // equal by value, removes one
    EXPECT_EQ(objects(node->children), QStringList({"n", "m", "d"}));
    node->removeChildren({dup});
    EXPECT_EQ(dup->parent, nullptr);
    // Passing the node's own list empties it and clears each removed child's parent, as moved
    // shows.
    node->removeChildren(node->children); // a node's own list
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(moved->parent, nullptr);
    other->children.clear();
}

TEST(TreeItem, EqualityAndOrderByValue) {
    Tree t;
    const Ptr lone = Node::make("a");
    // Equality looks only at the object: lone equals t.a although t.a has a parent and two
    // children.
    EXPECT_TRUE(*lone == *t.a);
    const Ptr low = Node::make("a"), high = Node::make("b");
    EXPECT_TRUE(*low < *high);
    EXPECT_TRUE(*high > *low);
    EXPECT_TRUE(*low <= *lone);
    EXPECT_TRUE(*low >= *lone);
    EXPECT_FALSE(*high <= *low);
    EXPECT_EQ(kx::TreeItem<int>::make(7)->description(), "<TreeItem 7 0>");
}

TEST(TreeItem, CodedFormRoundTripsWithoutParents) {
    Tree t;
    // A leaf encodes as a dictionary with object and then children, an empty array; no parent is
    // written.
    const platform::Value leaf = platform::Encoder::encodeValue(t.b);
    ASSERT_TRUE(leaf.isDictionary());
    const auto& entries = leaf.toDictionary().entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "object");
    EXPECT_EQ(entries[1].first, "children");
    EXPECT_TRUE(entries[1].second.toArray().empty());

    const QByteArray bytes = platform::PropertyListEncoder().encode(t.root);
    // A round trip through a property list rebuilds the nesting but leaves every parent null.
    const Ptr decoded = platform::PropertyListDecoder().decode<Ptr>(bytes);
    EXPECT_EQ(decoded->object, "root");
    EXPECT_EQ(objects(decoded->flatChildren()), QStringList({"a", "a1", "a2", "b"}));
    EXPECT_EQ(objects(decoded->children[0]->children), QStringList({"a1", "a2"}));
    EXPECT_EQ(decoded->parent, nullptr);
    for (const Ptr& n : decoded->flatChildren())
        EXPECT_EQ(n->parent, nullptr);

    platform::Dictionary noChildren;
    noChildren.set("object", platform::Value(QStringLiteral("x")));
    const platform::Value input(noChildren);
    // A dictionary without a children entry is refused with DecodingError, not read as a leaf.
    EXPECT_THROW(platform::Decoder(input).decode<Ptr>(), platform::DecodingError);
}

TEST(TreeItem, ReleasesALongParentChainWithoutRecursion) {
    auto alive = std::make_shared<int>(0);
    // Counted tracks living copies through the shared count; its equality always answers false.
    struct Counted {
        std::shared_ptr<int> count;
        explicit Counted(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        Counted(const Counted& o) : count(o.count) { ++*count; }
        ~Counted() { --*count; }
        bool operator==(const Counted&) const { return false; }
    };
    using CNode = kx::TreeItem<Counted>;
    CNode::Ptr lowest = CNode::make(Counted(alive));
    // Each new node takes ownership of the previous one as its parent, so only lowest is held.
    // That gives 100000 nodes, whose lowest has depth 99999.
    for (int i = 1; i < 100000; ++i) {
        CNode::Ptr next = CNode::make(Counted(alive));
        next->parent = std::move(lowest);
        lowest = std::move(next);
    }
    EXPECT_EQ(*alive, 100000);
    EXPECT_EQ(lowest->depth(), 99999);
    // Dropping the one handle must free all 100000 payloads, bringing the count to 0. Releasing
    // nested owners by plain recursion would nest 100000 destructor calls.
    lowest.reset();
    EXPECT_EQ(*alive, 0);
}

} // namespace
