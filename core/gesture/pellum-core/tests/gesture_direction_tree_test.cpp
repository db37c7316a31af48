/*
 * Checks a tree that stores strings under sequences of directions. A pattern is registered with
 * add, next leads one direction further down or gives nullptr, and matchedValue tells whether a
 * pattern ends at the node. The tests cover lookups along whole and partial paths, repeated
 * registration, nodes that stay in place when the tree is moved, and a pattern long enough to
 * expose recursion.
 */
#include "pellum/gesture_direction_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pellum;

namespace {

using D = GestureDirection;
using Tree = GestureDirectionTree<std::string>;

// Follows `path` from the root; nullptr when the walk falls off the tree.
const Tree *walk(const Tree &tree, std::initializer_list<D> path) {
    const Tree *node = &tree;
    for (const auto direction : path) {
        // Guards the next step after a failed one. When the last step fails, the loop ends and the
        // same nullptr is returned below.
        if (!node) {
            return nullptr;
        }
        node = node->next(direction);
    }
    return node;
}

TEST(GestureDirectionTree, EmptyPatternIsIgnored) {
    Tree tree;
    tree.add(QList<D>{}, "A");
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_FALSE(tree.matchedValue());
    // Also shows that no child node was left behind, which isEmpty alone might not reveal.
    for (const auto direction : allGestureDirections) {
        EXPECT_EQ(tree.next(direction), nullptr);
    }
}

struct WalkRow {
    std::vector<D> path;
    const char *expected; // nullptr: the node exists without a value; "-": no node
};

void PrintTo(const WalkRow &row, std::ostream *out) {
    for (const auto direction : row.path) {
        *out << rawValue(direction).toStdString() << " ";
    }
}

class GestureDirectionTreeWalk : public testing::TestWithParam<WalkRow> {
protected:
    // right -> A, right down -> B (registered twice: the first wins), left up -> C, upLeft downRight -> E.
    static Tree makeTree() {
        // The order matters for B and B2, which share a pattern: the later one must be dropped.
        // Patterns are passed as brace lists, a QList and a vector, so these argument forms are
        // exercised together.
        Tree tree;
        tree.add({D::right}, "A");
        tree.add({D::right, D::down}, "B");
        tree.add(QList<D>{D::right, D::down}, "B2");
        tree.add({D::left, D::up}, "C");
        tree.add(std::vector<D>{D::upLeft, D::downRight}, "E");
        return tree;
    }
};

TEST_P(GestureDirectionTreeWalk, ReachesTheRegisteredValue) {
    // The nodes reached below belong to this local tree, so it has to live until the last check on
    // them.
    const auto tree = makeTree();
    const auto &row = GetParam();
    const Tree *node = &tree;
    for (const auto direction : row.path) {
        node = node ? node->next(direction) : nullptr;
    }
    // The null pointer is replaced first because a std::string must not be built from one; such a
    // row then goes on to the checks for an existing node.
    if (std::string(row.expected ? row.expected : "") == "-") {
        EXPECT_EQ(node, nullptr);
        return;
    }
    ASSERT_NE(node, nullptr);
    if (row.expected) {
        EXPECT_EQ(node->matchedValue(), std::optional<std::string>(row.expected));
    } else {
        EXPECT_FALSE(node->matchedValue());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, GestureDirectionTreeWalk,
                         testing::Values(WalkRow{{}, nullptr},                    // the root carries nothing
                                         WalkRow{{D::right}, "A"},                // a prefix of another pattern
                                         WalkRow{{D::right, D::down}, "B"},       // the first registration wins
                                         WalkRow{{D::right, D::up}, "-"},         //
                                         WalkRow{{D::left}, nullptr},             // inner node without value
                                         WalkRow{{D::left, D::up}, "C"},          //
                                         WalkRow{{D::left, D::down}, "-"},        //
                                         WalkRow{{D::upLeft, D::downRight}, "E"}, // diagonals are ordinary keys
                                         WalkRow{{D::down}, "-"}));

TEST(GestureDirectionTree, ReregisteringCreatesNothingAndMovesKeepNodes) {
    Tree tree;
    tree.add({D::up, D::up}, "first");
    // Kept across the second registration and the move: the later comparisons by address show that
    // no node was replaced or copied.
    const Tree *end = walk(tree, {D::up, D::up});
    tree.add({D::up, D::up}, "second");
    EXPECT_EQ(walk(tree, {D::up, D::up}), end);
    EXPECT_EQ(end->matchedValue(), std::optional<std::string>("first"));
    EXPECT_EQ(end->next(D::up), nullptr);

    Tree moved = std::move(tree);
    // The old pointer must now be reachable from the new tree, so moving hands over the nodes
    // themselves.
    EXPECT_EQ(walk(moved, {D::up, D::up}), end);
}

TEST(GestureDirectionTree, AVeryLongPatternIsBuiltWalkedAndFreedWithoutExhaustingTheStack) {
    // With 200000 levels, building or freeing the chain by one nested call per node would be
    // likely to overflow the stack.
    const std::vector<D> pattern(200000, D::left);
    {
        // The scope makes the destructor of the deep tree run inside the test, before it reports
        // success.
        Tree tree;
        tree.add(pattern, "long");
        tree.add({D::up}, "short");
        // Two steps down the long chain there is a node but no value, since only the end of a
        // pattern carries one.
        EXPECT_EQ(walk(tree, {D::left, D::left})->matchedValue(), std::nullopt);
        // Replacing a tree frees the old one the same way.
        tree = Tree();
        // Gives the assigned tree a deep chain again, so freeing is exercised both by assignment
        // and by the destructor.
        tree.add(pattern, "again");
    }
    SUCCEED();
}

} // namespace
