// The rows of the brains and tags pane as pure derives: badges, counts,
// indents, paths and the tree order, over hand-made lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/organizer/OrganizerRows.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace {

// Feeds small hand-made lists of brains, tags and notes to the functions behind the organizer pane
// and compares the results as text and numbers. organizerCounts reduces the notes to counts, and
// organizerRows combines these with the brains, the tags and the roles into rows in display order.
// brainBadges, organizerRowLabel and organizerMayNestInside then give what a row says and allows.
// The builders fill in just the fields that these rules look at.
Brain rowBrain(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(std::move(id), std::move(name), "#2A9D8F", std::nullopt, std::move(parentId), 0);
}

Tag rowTag(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Tag{std::move(id), std::move(name), std::move(parentId), std::nullopt, 0};
}

Note rowNote(std::string brainId, std::vector<std::string> tagIds = {}) {
    // Reads brainId before the next line moves it away. Notes in the same brain get the same id,
    // so the counts below hold per list entry, not per distinct note id.
    Note made = fixtures::blankNote("note-" + brainId);
    made.brainId = std::move(brainId);
    made.tagIds = std::move(tagIds);
    return made;
}

// The usual state, in which the inbox is also the default; cases that need the two apart pass
// their own roles.
const OrganizerBrainRoles roles{.inboxId = "brain-inbox", .defaultId = "brain-inbox"};

// Puts name and depth in one string, such as "Seed@1", so that a single comparison checks both
// order and nesting.
std::vector<std::string> namesAndDepths(const std::vector<OrganizerRow>& rows) {
    std::vector<std::string> shown;
    for (const OrganizerRow& row : rows) shown.push_back(row.name() + "@" + std::to_string(row.depth));
    return shown;
}

TEST(OrganizerBadges, FollowTheirOrderAndRules) {
    struct Case {
        const char* what;
        Brain brain;
        OrganizerBrainRoles roles;
        std::vector<std::string> badges;
    };
    Brain everything = rowBrain("brain-a", "Family");
    everything.sharedId = "share-a";
    everything.archivedAt = 5;
    Brain archived = rowBrain("brain-b", "Old");
    archived.archivedAt = 5;
    // Roles in braces are the inbox id, then the default id. The inbox earns its badge only when
    // its name, ignoring case, is no longer Inbox: "INBOX" gets none, "Capture" gets one.
    const std::vector<Case> cases = {
        {"the inbox still called Inbox, the default", rowBrain("brain-inbox", "Inbox"), roles, {"Default"}},
        {"the inbox in capitals", rowBrain("brain-inbox", "INBOX"), {"brain-inbox", "brain-x"}, {}},
        {"a renamed inbox", rowBrain("brain-inbox", "Capture"), {"brain-inbox", "brain-x"}, {"Inbox"}},
        {"a renamed inbox that is the default", rowBrain("brain-inbox", "Capture"), roles, {"Inbox", "Default"}},
        {"an inbox of another id", rowBrain("brain-capture", "Capture"), {"brain-capture", "brain-x"}, {"Inbox"}},
        {"the default, shared and archived", everything, {"brain-inbox", "brain-a"}, {"Default", "Shared", "Archived"}},
        {"archived alone", archived, roles, {"Archived"}},
        {"a plain brain", rowBrain("brain-c", "Work"), roles, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(brainBadges(c.brain, c.roles), c.badges) << c.what;
}

TEST(OrganizerCounts, CountLiveNotesOncePerBrainAndTag) {
    Note archived = rowNote("brain-work", {"tag-a"});
    archived.archivedAt = 1;
    Note habit = rowNote("brain-work", {"tag-a"});
    habit.habitId = "habit-1";
    Note emptyHabit = rowNote("brain-work", {"tag-a"});
    // An empty habitId counts as no habit, so this note stays in the counts.
    emptyHabit.habitId = "";
    // Forty repeats followed by another tag: the repeats must count once, and the tag after them
    // must still be found.
    std::vector<std::string> manyRepeats(40, "tag-b");
    manyRepeats.push_back("tag-a");
    const std::vector<Note> notes = {
        rowNote("brain-work", {"tag-a", "tag-a"}), archived, habit, emptyHabit, rowNote("brain-home", manyRepeats),
    };
    // Of the four brain-work notes two remain, the plain one and the one with the empty habitId.
    // Together with the brain-home note they make the 3 for tag-a.
    const OrganizerCounts counts = organizerCounts(notes);
    EXPECT_EQ(counts.ofBrain("brain-work"), 2U);  // the archived and the habit note are not counted
    EXPECT_EQ(counts.ofBrain("brain-home"), 1U);
    // An id that no note mentions reads as zero instead of failing.
    EXPECT_EQ(counts.ofBrain("brain-gone"), 0U);
    EXPECT_EQ(counts.ofTag("tag-a"), 3U);  // a tag listed twice on a note counts once
    EXPECT_EQ(counts.ofTag("tag-b"), 1U);
}

TEST(OrganizerCounts, ReadAsVevus) {
    // Only 1 takes the singular, and large counts have no thousands separator.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, "0 vevus"}, {1, "1 vevu"}, {2, "2 vevus"}, {1000, "1000 vevus"}};
    for (const auto& [count, text] : cases) EXPECT_EQ(vevuCountText(count), text);
}

TEST(OrganizerRows, IndentEighteenPerLevel) {
    EXPECT_EQ(organizerIndent(0), 0);
    EXPECT_EQ(organizerIndent(1), 18);
    EXPECT_EQ(organizerIndent(2), 36);
    // A damaged tree far deeper than three levels never overflows.
    EXPECT_GT(organizerIndent(std::size_t{1} << 40), 0);
}

TEST(OrganizerRows, ListTreesInLocaleOrderWithUnreachableItemsLast) {
    const std::vector<Brain> brains = {
        rowBrain("brain-z", "Zebra"),
        rowBrain("brain-orphan", "Orphan", "brain-missing"),
        rowBrain("brain-a", "apple"),
        rowBrain("brain-loop1", "Loop one", "brain-loop2"),
        rowBrain("brain-m", "Mango"),
        rowBrain("brain-loop2", "Loop two", "brain-loop1"),
        rowBrain("brain-child", "Seed", "brain-a"),
    };
    // Top-level brains sort without regard to case, so "apple" precedes "Mango", and Seed follows
    // its parent directly at depth 1. Orphan and the two loop members cannot be reached from a
    // root, yet they are still listed, at depth 0 and in the order they were given.
    const OrganizerRows rows = organizerRows(brains, {}, {}, roles);
    EXPECT_EQ(namesAndDepths(rows.brains), (std::vector<std::string>{"apple@0", "Seed@1", "Mango@0", "Zebra@0",
                                                                     "Orphan@0", "Loop one@0", "Loop two@0"}));
}

TEST(OrganizerRows, CarryPathsMenuDepthsCountsAndLabels) {
    const std::vector<Brain> brains = {
        rowBrain("brain-work", "Work"), rowBrain("brain-clients", "Clients", "brain-work"),
        rowBrain("brain-acme", "Acme", "brain-clients"), rowBrain("brain-orphan", "Orphan", "brain-missing")};
    const std::vector<Tag> tags = {rowTag("tag-work", "work"), rowTag("tag-clients", "clients", "tag-work")};
    const std::vector<Note> notes = {rowNote("brain-clients", {"tag-clients"}), rowNote("brain-clients"),
                                     rowNote("brain-acme", {"tag-clients"})};
    const OrganizerRows rows =
        organizerRows(brains, tags, organizerCounts(notes), {.inboxId = "brain-inbox", .defaultId = "brain-clients"});
    ASSERT_EQ(rows.brains.size(), 4U);
    EXPECT_EQ(rows.brains[1].pathLabel, "Work / Clients");
    EXPECT_EQ(rows.brains[2].pathLabel, "Work / Clients / Acme");
    EXPECT_EQ(rows.brains[2].depth, 2U);
    // Counts do not add up the tree: Work shows 0 although Clients below it has two notes and Acme
    // one.
    EXPECT_EQ(organizerRowLabel(rows.brains[0]), "Work, 0 vevus");
    EXPECT_EQ(organizerRowLabel(rows.brains[1]), "Work / Clients, Default, 2 vevus");
    EXPECT_EQ(organizerRowLabel(rows.brains[2]), "Work / Clients / Acme, 1 vevu");
    // New ones nest inside only where they stay within three levels.
    EXPECT_TRUE(organizerMayNestInside(rows.brains[1]));
    // Acme is at depth 2, the third level, so a child of it would be on a fourth.
    EXPECT_FALSE(organizerMayNestInside(rows.brains[2]));
    // Below a missing parent the menu's depth is the parent ids', not the
    // row's place: 0 either way here.
    EXPECT_EQ(rows.brains[3].menuDepth, 0U);
    ASSERT_EQ(rows.tags.size(), 2U);
    // Tag paths join with a bare slash, brain paths with a slash between spaces.
    EXPECT_EQ(organizerRowLabel(rows.tags[1]), "work/clients, 2 vevus");
    // The prefix keeps a brain and a tag apart in one list even if their ids were equal. The
    // pane's fixture finds rows by these same keys.
    EXPECT_EQ(rows.tags[1].key, "tag:tag-clients");
    EXPECT_EQ(rows.brains[0].key, "brain:brain-work");
}

}  // namespace
}  // namespace vevu
