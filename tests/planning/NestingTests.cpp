// Brains and tags as trees: paths, descendants and the flattened rows, on
// healthy and on damaged lists (missing parents, cycles, ids given twice,
// very long chains).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/Tag.hpp"
#include "planning/Nesting.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainIds;
using fixtures::brainNamed;

Brain node(std::string id, std::optional<std::string> parentId = std::nullopt) {
    return brainNamed(id, id, std::move(parentId));
}

template <class T>
std::vector<std::pair<std::string, std::size_t>> shape(const std::vector<TreeRow<T>>& rows) {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const TreeRow<T>& row : rows) out.emplace_back(row.item.id, row.depth);
    return out;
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

TEST(Nesting, ChildrenComeInLocaleOrderEqualNamesInListOrder) {
    // Code point order would put "Banana" first and "Éclair" last.
    const std::vector<Brain> brains{brainNamed("z", "zebra"),          brainNamed("e", "\u00C9clair"),
                                    brainNamed("b", "Banana"),         brainNamed("a", "apple"),
                                    brainNamed("twin-1", "Twin"),      brainNamed("twin-2", "Twin"),
                                    brainNamed("a-child", "Seed", "a")};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"a", 0},      {"a-child", 1}, {"b", 0}, {"e", 0},
                                                                    {"twin-1", 0}, {"twin-2", 0},  {"z", 0}};
    EXPECT_EQ(shape(Nesting::treeRows(brains)), expected);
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
    EXPECT_EQ(shape(Nesting::treeRows(damaged())), expected);
    EXPECT_TRUE(Nesting::treeRows(std::vector<Brain>{}).empty());
}

TEST(Nesting, ItemsGatheredTogetherUnderOneParentEachMakeARow) {
    // Both "b" rows are children of "a" when its walk starts.
    const std::vector<Brain> brains{node("a"), brainNamed("b", "first", "a"), brainNamed("b", "second", "a"),
                                    node("c", "b")};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"a", 0}, {"b", 1}, {"c", 2}, {"b", 1}};
    const std::vector<TreeRow<Brain>> rows = Nesting::treeRows(brains);
    EXPECT_EQ(shape(rows), expected);
    EXPECT_EQ(rows[3].item.name, "second");
}

TEST(Nesting, WorksOnTagsToo) {
    const std::vector<Tag> tags{Tag{"t2", "work", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"t1", "home", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"t3", "garden", std::string("t1"), std::nullopt, std::nullopt}};
    const std::vector<std::pair<std::string, std::size_t>> expected{{"t1", 0}, {"t3", 1}, {"t2", 0}};
    EXPECT_EQ(shape(Nesting::treeRows(tags)), expected);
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
        ASSERT_EQ(shape(Nesting::treeRows(brains)), expected) << "round " << round;
    }
}

}  // namespace
}  // namespace vevu
