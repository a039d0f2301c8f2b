// Brains and tags as trees: paths, depths, descendants, labels, subtree
// heights, the nesting checks and the flattened rows, on healthy and on
// damaged lists (missing parents, cycles, ids given twice, very long
// chains).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "TreeShape.hpp"
#include "model/Tag.hpp"
#include "planning/Nesting.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainIds;
using fixtures::brainNamed;
using fixtures::treeShape;

Brain node(std::string id, std::optional<std::string> parentId = std::nullopt) {
    return brainNamed(id, id, std::move(parentId));
}

// A healthy tree (a > b > c, d under a) and every kind of damage beside it:
// "lost" names a parent no brain has, "self" is its own parent, "x" and "y"
// form a cycle, and "dup" is given twice with different parents.
const std::vector<Brain>& damaged() {
    static const std::vector<Brain> brains{
        node("a"),
        node("b", "a"),
        node("c", "b"),
        node("d", "a"),
        node("lost", "nowhere"),
        node("below-lost", "lost"),
        node("self", "self"),
        node("x", "y"),
        node("y", "x"),
        node("dup", "c"),
        node("dup", "d"),
        node("under-dup", "dup"),
    };
    return brains;
}

TEST(Nesting, PathsRunFromTheTopDown) {
    struct Case {
        const char* id;
        std::vector<std::string> path;
    };
    const Case cases[] = {
        {"a", {"a"}},
        {"c", {"a", "b", "c"}},
        {"below-lost", {"lost", "below-lost"}},  // the missing parent ends the walk
        {"self", {"self"}},
        {"x", {"y", "x"}},  // the cycle closes at x
        {"y", {"x", "y"}},
        {"under-dup", {"a", "b", "c", "dup", "under-dup"}},  // the first "dup" is the one found
        {"unknown", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(brainIds(Nesting::path(c.id, damaged())), c.path) << c.id;
    EXPECT_TRUE(Nesting::path("a", std::vector<Brain>{}).empty());
}

TEST(Nesting, DescendantsLieOnThePathBelowTheAncestor) {
    struct Case {
        const char* id;
        const char* ancestor;
        bool below;
    };
    const Case cases[] = {
        {"c", "a", true},
        {"c", "b", true},
        {"b", "c", false},
        {"a", "a", false},
        {"self", "self", false},
        {"x", "y", true},
        {"y", "x", true},
        {"x", "x", false},
        {"below-lost", "lost", true},
        {"below-lost", "nowhere", false},
        {"under-dup", "b", true},
        {"under-dup", "d", false},  // only the first "dup" counts, and it lies under c
        {"unknown", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nesting::isDescendant(c.id, c.ancestor, damaged()), c.below) << c.id << " under " << c.ancestor;
    }
}

TEST(Nesting, DepthCountsTheAncestorsFoundOnTheWayUp) {
    struct Case {
        const char* id;
        std::size_t depth;
    };
    const Case cases[] = {
        {"a", 0},          {"b", 1},    {"c", 2}, {"under-dup", 4},  // through the first "dup", under c
        {"lost", 0},                                                 // a parent no brain has is not counted
        {"below-lost", 1}, {"self", 0}, {"x", 1},                    // the cycle closes after one distinct ancestor
        {"unknown", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Nesting::depth(c.id, damaged()), c.depth) << c.id;
    EXPECT_EQ(Nesting::depth("a", std::vector<Brain>{}), 0U);
}

TEST(Nesting, LabelsAndSlugPathsFollowThePath) {
    const std::vector<Brain> brains{brainNamed("a", "Work Stuff"), brainNamed("b", "R&D", "a"),
                                    brainNamed("c", "***", "b"), brainNamed("d", "Caf\u00E9 Plans", "c"),
                                    brainNamed("e", "", "a")};
    struct Case {
        const char* id;
        const char* label;
        const char* slugPath;
    };
    const Case cases[] = {
        {"a", "Work Stuff", "work-stuff"},
        {"b", "Work Stuff/R&D", "work-stuff/r-d"},
        {"c", "Work Stuff/R&D/***", "work-stuff/r-d"},  // no letter or digit: no slug
        {"d", "Work Stuff/R&D/***/Caf\u00E9 Plans", "work-stuff/r-d/caf\u00E9-plans"},
        {"e", "Work Stuff/", "work-stuff"},  // an empty name still joins the label
        {"unknown", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nesting::pathLabel(c.id, brains, "/"), c.label) << c.id;
        EXPECT_EQ(Nesting::slugPath(c.id, brains), c.slugPath) << c.id;
    }
    EXPECT_EQ(Nesting::pathLabel("y", damaged(), " / "), "x / y");
    EXPECT_EQ(Nesting::slugPath("x", std::vector<Brain>{}), "");
}

TEST(Nesting, NewChildrenAndMovesStayWithinThreeLevels) {
    struct Case {
        const char* id;
        std::optional<std::string> parent;
        bool newChildTooDeep;  // wouldExceedDepth of the parent
        bool canReparent;
    };
    const Case cases[] = {
        {"d", std::nullopt, false, true},                              // to the top: always
        {"d", "a", false, true},          {"d", "b", false, true},     // lands at depth 2
        {"d", "c", true, false},                                       // would be a fourth level
        {"b", "b", false, false},                                      // under itself
        {"a", "b", false, false},                                      // under its child: a loop
        {"a", "c", true, false},                                       // under its grandchild
        {"d", "nowhere", false, true},                                 // a parent no brain has counts as the top
        {"x", "y", false, false},                                      // y lies below x in the cycle
        {"self", "a", false, true},       {"a", "self", false, true},  // self sits at depth 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nesting::wouldExceedDepth(c.parent, damaged()), c.newChildTooDeep) << c.parent.value_or("top");
        EXPECT_EQ(Nesting::canReparent(c.id, c.parent, damaged()), c.canReparent)
            << c.id << " under " << c.parent.value_or("top");
    }
}

TEST(Nesting, SubtreeHeightCountsTheLevelsBelow) {
    struct Case {
        const char* id;
        std::size_t height;
    };
    const Case cases[] = {
        {"a", 4},                          // a > b > c > dup > under-dup
        {"c", 2},         {"d", 2},        // both "dup" rows are children of their parents
        {"under-dup", 0}, {"nowhere", 2},  // children of an id no brain has still count
        {"self", 1},                       // its own child: one level, then met again
        {"x", 2},                          // y below, then x again below y
        {"unknown", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Nesting::subtreeHeight(c.id, damaged()), c.height) << c.id;
    EXPECT_EQ(Nesting::subtreeHeight("a", damaged(), IdSet(std::vector<std::string>{"a"})), 0U);
    EXPECT_EQ(Nesting::subtreeHeight("a", damaged(), IdSet(std::vector<std::string>{"c"})), 3U);
}

TEST(Nesting, AMoveKeepsTheWholeSubtreeWithinThreeLevels) {
    // p > q, and m > n > o beside them.
    const std::vector<Brain> brains{node("p"),      node("q", "p"), node("m"),     node("n", "m"),
                                    node("o", "n"), node("r", "s"), node("s", "r")};
    struct Case {
        const char* id;
        std::optional<std::string> parent;
        bool allowed;
    };
    const Case cases[] = {
        {"o", "q", true},                              // a leaf landing at depth 2
        {"n", "q", false},                             // n itself would fit at depth 2, but o would be at 3
        {"m", "q", false},                             // m fits, its two levels below do not
        {"m", "p", false},                             // m at 1, o at 3
        {"n", "p", true},                              // n at 1, o at 2
        {"n", std::nullopt, true},                     // to the top
        {"q", "n", true},          {"n", "o", false},  // under its own child
        {"r", "p", true},                              // the move breaks the r/s loop: s lands at 2
        {"r", "q", false},                             // ... but not below q
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nesting::canMoveWithSubtree(c.id, c.parent, brains), c.allowed)
            << c.id << " under " << c.parent.value_or("top");
    }
}

TEST(Nesting, ChildrenComeInLocaleOrderEqualNamesInListOrder) {
    // Code point order would put "Banana" first and "Éclair" last.
    const std::vector<Brain> brains{brainNamed("z", "zebra"),          brainNamed("e", "\u00C9clair"),
                                    brainNamed("b", "Banana"),         brainNamed("a", "apple"),
                                    brainNamed("twin-1", "Twin"),      brainNamed("twin-2", "Twin"),
                                    brainNamed("a-child", "Seed", "a")};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"a", 0},      {"a-child", 1}, {"b", 0}, {"e", 0},
                                                                    {"twin-1", 0}, {"twin-2", 0},  {"z", 0}};
    EXPECT_EQ(treeShape(Nesting::treeRows(brains)), expected);
}

TEST(Nesting, UnreachableItemsFollowFlatInListOrder) {
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"a", 0},
        {"b", 1},
        {"c", 2},
        {"dup", 3},
        {"under-dup", 4},
        {"d", 1},
        // After every reachable row, in list order, all at depth 0: the
        // second "dup" is met already under c.
        {"lost", 0},
        {"below-lost", 0},
        {"self", 0},
        {"x", 0},
        {"y", 0}};
    EXPECT_EQ(treeShape(Nesting::treeRows(damaged())), expected);
    EXPECT_TRUE(Nesting::treeRows(std::vector<Brain>{}).empty());
}

TEST(Nesting, ItemsGatheredTogetherUnderOneParentEachMakeARow) {
    // Both "b" rows are children of "a" when its walk starts.
    const std::vector<Brain> brains{node("a"), brainNamed("b", "first", "a"), brainNamed("b", "second", "a"),
                                    node("c", "b")};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"a", 0}, {"b", 1}, {"c", 2}, {"b", 1}};
    const std::vector<TreeRow<Brain>> rows = Nesting::treeRows(brains);
    EXPECT_EQ(treeShape(rows), expected);
    EXPECT_EQ(rows[3].item.name, "second");
}

TEST(Nesting, WorksOnTagsToo) {
    const std::vector<Tag> tags{Tag{"t2", "work", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"t1", "home", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"t3", "garden", std::string("t1"), std::nullopt, std::nullopt}};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"t1", 0}, {"t3", 1}, {"t2", 0}};
    EXPECT_EQ(treeShape(Nesting::treeRows(tags)), expected);
    EXPECT_TRUE(Nesting::isDescendant("t3", "t1", tags));
}

TEST(Nesting, VeryLongChainsNeitherRecurseNorTakeQuadraticTime) {
    constexpr std::size_t kLength = 50'000;
    std::vector<Brain> chain;
    chain.reserve(kLength);
    chain.push_back(node("n0"));
    for (std::size_t i = 1; i < kLength; ++i) {
        chain.push_back(node("n" + std::to_string(i), "n" + std::to_string(i - 1)));
    }
    const std::vector<TreeRow<Brain>> rows = Nesting::treeRows(chain);
    ASSERT_EQ(rows.size(), kLength);
    EXPECT_EQ(rows.back().depth, kLength - 1);
    const std::vector<bool> inside = Nesting::Forest(chain).subtree("n1");
    EXPECT_FALSE(inside[0]);
    EXPECT_TRUE(inside[1]);
    EXPECT_TRUE(inside.back());
    EXPECT_EQ(Nesting::path("n" + std::to_string(kLength - 1), chain).size(), kLength);
    EXPECT_EQ(Nesting::depth("n" + std::to_string(kLength - 1), chain), kLength - 1);
    EXPECT_EQ(Nesting::subtreeHeight("n0", chain), kLength - 1);
    EXPECT_FALSE(Nesting::canReparent("n0", "n" + std::to_string(kLength - 1), chain));

    // Closed into one long loop: every walk still ends.
    chain.front().parentId = chain.back().id;
    EXPECT_EQ(Nesting::depth("n0", chain), kLength - 1);
    EXPECT_EQ(Nesting::subtreeHeight("n0", chain), kLength);
    EXPECT_FALSE(Nesting::canMoveWithSubtree("n5", "n3", chain));
    EXPECT_EQ(Nesting::treeRows(chain).size(), kLength);
}

// The subtree height read literally: a recursive walk with the set of ids
// met on the way down.
std::size_t literalHeight(const std::string& id, const std::vector<Brain>& brains,
                          std::unordered_set<std::string> seen) {
    if (seen.contains(id)) return 0;
    seen.insert(id);
    std::size_t height = 0;
    for (const Brain& brain : brains) {
        if (brain.parentId == id) height = std::max(height, 1 + literalHeight(brain.id, brains, seen));
    }
    return height;
}

// On lists of distinct ids (any loops) and on lists without loops (ids
// repeated), where walking an id once gives the tallest way down, the
// heights must agree with the literal rule.
TEST(Nesting, SubtreeHeightsAgreeWithTheLiteralRule) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const bool distinct = round % 2 == 0;
        const auto count = 1 + random() % 10;
        std::vector<Brain> brains;
        for (unsigned i = 0; i < count; ++i) {
            // Without loops: ids repeat, and parents have smaller numbers.
            const unsigned own = distinct ? i : static_cast<unsigned>(random() % count);
            std::optional<std::string> parent;
            if (random() % 4 != 0) {
                const auto limit = distinct ? count + 1 : own;
                if (limit > 0) parent = "i" + std::to_string(random() % limit);
            }
            brains.push_back(node("i" + std::to_string(own), parent));
        }
        for (unsigned i = 0; i <= count; ++i) {
            const std::string id = "i" + std::to_string(i);
            ASSERT_EQ(Nesting::subtreeHeight(id, brains), literalHeight(id, brains, {}))
                << "round " << round << ", " << id;
        }
    }
}

// The descendant rule read literally, with a linear look-up per step: the
// first brain with the id, up through parents until a parent id comes back
// or names no brain; the ancestor must be on that path above the start.
bool literallyBelow(const std::string& id, const std::string& ancestor, const std::vector<Brain>& brains) {
    auto first = [&](const std::string& wanted) -> const Brain* {
        for (const Brain& brain : brains) {
            if (brain.id == wanted) return &brain;
        }
        return nullptr;
    };
    const Brain* current = first(id);
    std::unordered_set<std::string> seen{id};
    while (current && current->parentId && seen.insert(*current->parentId).second) {
        current = first(*current->parentId);
        if (current && current->id == ancestor) return true;
    }
    return false;
}

// The fast answers must agree with the rule read literally on random
// forests full of damage: few ids (so many repeat), parents that are often
// missing and links that often close cycles.
TEST(Nesting, DescendantAnswersAgreeWithTheLiteralRule) {
    std::mt19937 random(24);
    for (int round = 0; round < 300; ++round) {
        const int idCount = 2 + static_cast<int>(random() % 8);
        const int itemCount = 1 + static_cast<int>(random() % 14);
        auto someId = [&] { return "i" + std::to_string(random() % static_cast<unsigned>(idCount + 1)); };
        std::vector<Brain> brains;
        for (int i = 0; i < itemCount; ++i) {
            brains.push_back(node(someId(), random() % 4 == 0 ? std::nullopt : std::optional(someId())));
        }
        const Nesting::Forest forest(brains);
        for (int a = 0; a <= idCount; ++a) {
            const std::string ancestor = "i" + std::to_string(a);
            const std::vector<bool> inside = forest.subtree(ancestor);
            const bool known = forest.find(ancestor).has_value();
            for (std::size_t i = 0; i < brains.size(); ++i) {
                const bool below = literallyBelow(brains[i].id, ancestor, brains);
                ASSERT_EQ(Nesting::isDescendant(brains[i].id, ancestor, forest), below)
                    << "round " << round << ", item " << i << ", ancestor " << ancestor;
                ASSERT_EQ(inside[i], known && (brains[i].id == ancestor || below))
                    << "round " << round << ", item " << i << ", ancestor " << ancestor;
            }
        }
    }
}

// The flattening read literally: a recursive walk that gathers a parent's
// unmet children each time it walks that parent.
void literalWalk(const std::vector<Brain>& brains, const std::optional<std::string>& parent, std::size_t depth,
                 std::unordered_set<std::string>& met, std::vector<std::pair<std::string, std::size_t>>& rows) {
    std::vector<const Brain*> children;
    for (const Brain& brain : brains) {
        if (brain.parentId == parent && !met.contains(brain.id)) children.push_back(&brain);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const Brain* a, const Brain* b) { return a->name < b->name; });
    for (const Brain* child : children) {
        met.insert(child->id);
        rows.emplace_back(child->id, depth);
        literalWalk(brains, child->id, depth + 1, met, rows);
    }
}

TEST(Nesting, TreeRowsAgreeWithTheLiteralWalk) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        const auto idCount = 2 + random() % 8;
        auto someId = [&] { return "i" + std::to_string(random() % (idCount + 1)); };
        std::vector<Brain> brains;
        for (auto i = 1 + random() % 14; i > 0; --i) {
            // Names of one letter, often equal, so list order decides ties.
            Brain brain = node(someId(), random() % 3 == 0 ? std::nullopt : std::optional(someId()));
            brain.name = std::string(1, static_cast<char>('a' + random() % 3));
            brains.push_back(brain);
        }
        std::unordered_set<std::string> met;
        std::vector<std::pair<std::string, std::size_t>> expected;
        literalWalk(brains, std::nullopt, 0, met, expected);
        for (const Brain& brain : brains) {
            if (!met.contains(brain.id)) expected.emplace_back(brain.id, 0);
        }
        ASSERT_EQ(treeShape(Nesting::treeRows(brains)), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace vevu
