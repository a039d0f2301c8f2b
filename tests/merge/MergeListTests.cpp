/*
 * Checks the merge of typed row lists, first alone and then with tombstones. Short specs such as
 * "a@5/L" become rows with an id, a stamp and a mark of origin; stampOf hands the stamp to the
 * merge, and winners() turns the result into sorted "id/from" text. The origin is what tells two
 * rows of the same id apart, so it shows which one survived.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MergeTestSupport.hpp"
#include "merge/MergeList.hpp"

namespace vevu {
namespace {

using fixtures::merge::rows;
using fixtures::merge::stampOf;
using fixtures::merge::tombsFrom;
using fixtures::merge::winners;

struct ListCase {
    const char* name;
    const char* first;
    const char* second;
    const char* expected;  // "id/from", sorted
};

// Repeats within a list follow the same rule as rows from both lists: the larger stamp wins, and
// the later row wins a tie. For "a@5/R1 a@1/R2" against "a@4/L", R1 beats R2 by 5 to 1 and then L
// by 5 to 4.
TEST(MergeList, KeepsOneRowPerIdTheNewerOneAndTheSecondListOnTies) {
    const ListCase cases[] = {
        {"two empty lists", "", "", ""},
        {"one side only", "a@1/L b@0/L", "", "a/L b/L"},
        {"equal stamps give the second list's row", "a@5/L", "a@5/R", "a/R"},
        {"a strictly newer first row wins", "a@6/L", "a@5/R", "a/L"},
        {"a strictly newer second row wins", "a@5/L", "a@6/R", "a/R"},
        {"ids on one side each come through", "a@1/L b@2/L", "b@2/R c@0/R", "a/L b/R c/R"},
        {"a repeated id with equal stamps keeps the later row", "a@1/L1 a@1/L2", "", "a/L2"},
        {"a repeated id keeps the larger stamp, even when it came first", "a@2/L1 a@1/L2", "", "a/L1"},
        {"a second-list repeat is settled before the two lists meet", "a@4/L", "a@5/R1 a@1/R2", "a/R1"},
        {"the settled repeat still loses a tie to nothing but a newer row", "a@3/L", "a@1/R1 a@3/R2", "a/R2"},
        {"negative stamps compare as numbers", "a@-1/L", "a@-2/R", "a/L"},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(winners(VaultMerge::mergeList(rows(c.first), rows(c.second), stampOf)), c.expected) << c.name;
    }
}

// The two ids differ in bytes, one with a single é and one with e and a combining accent. The
// stamps are equal, so the remote row wins.
TEST(MergeList, CanonicallyEquivalentIdsAreOneRow) {
    const std::vector<fixtures::merge::Row> local = {{"caf\xc3\xa9", 1, "L"}};
    const std::vector<fixtures::merge::Row> remote = {{"cafe\xcc\x81", 1, "R"}};
    const std::vector<fixtures::merge::Row> merged = VaultMerge::mergeList(local, remote, stampOf);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged.front().from, "R");
}

// As 0, the stamp of a beats -1, and the remote stamp of b loses to 1. The tombstone at 0 then
// removes a, since 0 is not newer than 0.
TEST(MergeList, AStampThatIsNotANumberCountsAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<fixtures::merge::Row> local = {{"a", nan, "L"}, {"b", 1, "L"}};
    const std::vector<fixtures::merge::Row> remote = {{"a", -1, "R"}, {"b", nan, "R"}};
    EXPECT_EQ(winners(VaultMerge::mergeList(local, remote, stampOf)), "a/L b/L");
    EXPECT_EQ(winners(VaultMerge::mergeTrackedList(local, remote, tombsFrom("a@0"), stampOf)), "b/L");
}

struct TrackedCase {
    const char* name;
    const char* first;
    const char* second;
    const char* deleted;
    const char* expected;
};

// The two lists are merged first and only the winner is held against the latest tombstone of its
// id, wherever that stands in the list. With rows at 3 and 7 and a deletion at 5, the 7 survives
// from either side.
TEST(MergeTrackedList, ARowOutlivesItsTombstoneOnlyWhenStrictlyNewer) {
    const TrackedCase cases[] = {
        {"a deletion in the same millisecond removes the row", "a@5/L", "", "a@5", ""},
        {"a row one millisecond newer stays", "a@5/L", "", "a@4", "a/L"},
        {"the latest of several tombstones counts", "a@5/L", "", "a@4 a@5", ""},
        {"the latest counts when it comes first", "a@5/L", "", "a@6 a@1", ""},
        {"the merged row is the one judged: a newer remote row survives", "a@3/L", "a@7/R", "a@5", "a/R"},
        {"the merged row is the one judged: a newer local row survives", "a@7/L", "a@3/R", "a@5", "a/L"},
        {"a tombstone of an id neither side has changes nothing", "a@1/L", "b@1/R", "c@9", "a/L b/R"},
        {"a row at 0 falls to a tombstone at 0", "a@0/L", "", "a@0", ""},
        {"only covered ids go", "a@1/L b@9/L", "c@2/R", "a@1 c@1", "b/L c/R"},
    };
    for (const TrackedCase& c : cases) {
        EXPECT_EQ(winners(VaultMerge::mergeTrackedList(rows(c.first), rows(c.second), tombsFrom(c.deleted), stampOf)),
                  c.expected)
            << c.name;
    }
}

}  // namespace
}  // namespace vevu
