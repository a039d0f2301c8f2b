/*
 * Checks which starter rows a merge throws away. A starter row goes when one side alone holds it
 * and the other side has at least one row that is not a starter, and a tombstone takes its place.
 * The table cases build both sides from short texts, merge them with mergeList, pass the result on
 * to dropOrphanStarters together with the two inputs, and compare rows and tombstones as text. The
 * later tests hand in merged lists of their own to pin order and repeats, then call
 * orphanedStarters and the id lists directly.
 */
#include <gtest/gtest.h>

#include "MergeTestSupport.hpp"
#include "merge/MergeList.hpp"
#include "merge/StarterRows.hpp"

namespace vevu {
namespace {

using fixtures::merge::listed;
using fixtures::merge::rows;
using fixtures::merge::stampOf;
using fixtures::merge::tombsFrom;
using fixtures::merge::winners;

// Higher than the other stamps in these cases, so a tombstone at 99 can only be one that
// dropOrphanStarters added.
constexpr double kStarterStamp = 99;

// Rows are written "id@stamp/side" and tombstones "id@stamp", separated by spaces; an empty text
// is an empty list.
struct StarterCase {
    const char* name;
    const char* local;
    const char* remote;
    const char* tombs;
    const char* items;     // "id/from", sorted
    const char* expected;  // tombstones, sorted
};

TEST(DropOrphanStarters, RemovesStarterRowsOnlyOneSideKeepsOnceTheOtherHasItsOwn) {
    const StarterCase cases[] = {
        {"local starters against remote rows of its own", "note-capture@1/L note-work@1/L", "n1@1/R", "", "n1/R",
         "note-capture@99 note-work@99"},
        {"remote starters against local rows of their own", "n1@1/L", "note-quote@1/R", "", "n1/L", "note-quote@99"},
        {"orphans on both sides at once", "note-capture@1/L n2@1/L", "n1@1/R note-quote@1/R", "", "n1/R n2/L",
         "note-capture@99 note-quote@99"},
        {"a side with starter rows only holds nothing of its own", "note-capture@1/L", "note-work@1/R", "",
         "note-capture/L note-work/R", ""},
        {"a side with no rows holds nothing of its own", "note-capture@1/L", "", "", "note-capture/L", ""},
        {"a starter on both sides stays", "note-capture@1/L", "note-capture@2/R n1@1/R", "", "n1/R note-capture/R", ""},
        {"an orphan that has a tombstone gets no second one", "note-capture@1/L", "n1@1/R", "note-capture@5", "n1/R",
         "note-capture@5"},
        {"with an orphan, repeated tombstones collapse to the latest", "note-capture@1/L", "n1@1/R", "x@1 x@2", "n1/R",
         "note-capture@99 x@2"},
        {"a todo starter id is no note starter", "todo-clip@1/L", "n1@1/R", "", "n1/R todo-clip/L", ""},
    };
    for (const StarterCase& c : cases) {
        const auto local = rows(c.local);
        const auto remote = rows(c.remote);
        // The unmerged sides go in as well, because the merged list no longer tells which side
        // held a row. In the first case local has nothing but starters and remote has n1, so both
        // starters go and each gets a tombstone at 99.
        const auto result =
            VaultMerge::dropOrphanStarters(VaultMerge::mergeList(local, remote, stampOf), local, remote,
                                           tombsFrom(c.tombs), VaultMerge::starterNoteIds(), kStarterStamp);
        EXPECT_EQ(winners(result.items), c.items) << c.name;
        EXPECT_EQ(listed(result.tombs, true), c.expected) << c.name;
    }
}

TEST(DropOrphanStarters, WithoutAnOrphanBothListsComeBackAsGiven) {
    const auto local = rows("todo-clip@1/L b@1/L a@1/L");
    const auto remote = rows("todo-clip@1/R");
    const auto merged = rows("b@1/L todo-clip@1/R a@1/L");
    const auto result = VaultMerge::dropOrphanStarters(merged, local, remote, tombsFrom("x@2 y@1 x@1"),
                                                       VaultMerge::starterTodoIds(), kStarterStamp);
    EXPECT_EQ(fixtures::merge::winners(result.items), "a/L b/L todo-clip/R");
    // The text from winners is sorted and hides the order, so the positions are checked by index,
    // which needs the size to be right first.
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_EQ(result.items[0].id, "b");
    EXPECT_EQ(result.items[2].id, "a");
    EXPECT_EQ(listed(result.tombs, false), "x@2 y@1 x@1");
}

TEST(DropOrphanStarters, RemovesEveryMergedRowOfAnOrphanAndKeepsTheRestInOrder) {
    const auto local = rows("todo-clip@1/L");
    const auto remote = rows("t1@1/R");
    const auto merged = rows("t2@1/M todo-clip@1/M t1@1/M todo-clip@2/M t3@1/M");
    const auto result =
        VaultMerge::dropOrphanStarters(merged, local, remote, {}, VaultMerge::starterTodoIds(), kStarterStamp);
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_EQ(result.items[0].id, "t2");
    EXPECT_EQ(result.items[1].id, "t1");
    EXPECT_EQ(result.items[2].id, "t3");
    ASSERT_EQ(result.tombs.size(), 1u);
    EXPECT_EQ(result.tombs.front(), Tombstone("todo-clip", kStarterStamp));
}

// With no starter ids to match, note-capture counts as an ordinary row.
TEST(OrphanedStarters, AnEmptyStarterListMakesEveryRowOwnAndOrphansNothing) {
    const IdSet local(std::vector<std::string>{"note-capture"});
    const IdSet remote(std::vector<std::string>{"n1"});
    EXPECT_TRUE(VaultMerge::orphanedStarters(local, remote, {}).empty());
    // A starter list that repeats an id names it once.
    EXPECT_EQ(VaultMerge::orphanedStarters(local, remote, {"note-capture", "note-capture"}),
              std::vector<std::string>{"note-capture"});
}

// Comparing vectors makes the order count, too.
TEST(StarterIds, AreTheFixedStarterThoughtsAndTodos) {
    EXPECT_EQ(VaultMerge::starterNoteIds(),
              (std::vector<std::string>{"note-capture", "note-work", "note-quote", "note-research"}));
    EXPECT_EQ(VaultMerge::starterTodoIds(), (std::vector<std::string>{"todo-research", "todo-clip", "todo-review"}));
}

}  // namespace
}  // namespace vevu
