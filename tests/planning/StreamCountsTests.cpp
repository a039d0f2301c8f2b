// The sidebar's counts, brain totals over sub-brains, and the live notes of
// shared brains with the stream total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StreamTestSupport.hpp"
#include "planning/StreamFeed.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainNamed;
using fixtures::ids;
using fixtures::stream::note;

TEST(StreamCounts, CountLiveNotesPerBrainTagAndPerson) {
    const std::vector<Note> notes{
        note("n-1").brain("work").tags({"t-a", "t-a", "t-b"}).people({"p-1"}),  // a tag listed twice counts twice
        note("n-2").brain("work").tags({"t-b"}).people({"p-1", "p-2"}),
        note("n-3").brain("brain-inbox"),
        note("n-archived").brain("work").archived(5).tags({"t-a"}).people({"p-1"}),
        note("n-archived-habit").archived(5).habit(),
        note("n-habit").brain("work").habit().tags({"t-a"}),
        note("n-4").brain("caf\u00e9"),
        note("n-5").brain("cafe\u0301"),  // the same brain in another normal form
    };
    FeedCounts expected;
    expected.brains = {{"work", 2}, {"brain-inbox", 1}, {"caf\u00e9", 2}};
    expected.tags = {{"t-a", 2}, {"t-b", 2}};
    expected.people = {{"p-1", 2}, {"p-2", 1}};
    expected.archived = 1;
    const FeedCounts counts = StreamFeed::counts(notes);
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(*findId(counts.brains, "cafe\u0301"), 2u);
}

TEST(StreamCounts, BrainTotalsAddEveryBrainBelow) {
    Brain archivedChild = brainNamed("archived-child", "Old", "top");
    archivedChild.archivedAt = 10;
    const std::vector<Brain> brains{
        brainNamed("top", "Top"),
        brainNamed("child", "Child", "top"),
        brainNamed("grandchild", "Grandchild", "child"),
        archivedChild,
        brainNamed("other", "Other"),
        brainNamed("loop-a", "A", "loop-b"),
        brainNamed("loop-b", "B", "loop-a"),
    };
    FeedCounts counts;
    counts.brains = {{"top", 1},    {"child", 2},   {"grandchild", 4}, {"archived-child", 8},
                     {"other", 16}, {"loop-a", 32}, {"loop-b", 64},    {"nowhere", 128}};
    struct Case {
        const char* brainId;
        std::size_t total;
    };
    const Case cases[] = {
        {"top", 15},  // its children, grandchildren and archived children too
        {"child", 6},   {"grandchild", 4}, {"other", 16}, {"loop-a", 96},  // each brain of a cycle lies below the other
        {"nowhere", 0},  // no brain has the id, whatever the counts hold
    };
    for (const Case& c : cases) EXPECT_EQ(counts.brainTotal(c.brainId, brains), c.total) << c.brainId;
}

SharedBrainNotes sharedBrain(std::vector<Note> notes) { return SharedBrainNotes{std::move(notes)}; }

TEST(StreamCounts, SharedBrainsAddTheirLiveNotesOnce) {
    const std::vector<Note> own{note("n-own"), note("n-own-archived").archived(3)};
    const std::vector<SharedBrainNotes> shared{
        sharedBrain({note("s-1").pinned(), note("n-own"), note("s-archived").archived(1), note("s-2"),
                     note("s-habit").habit()}),
        sharedBrain({note("s-2"), note("n-own-archived"), note("s-3")}),
    };
    const std::vector<Note> live = StreamFeed::sharedLive(shared, own, {"s-3"});
    EXPECT_EQ(ids(live), (std::vector<std::string>{"s-1", "s-2", "s-3"}));
    // Each carries the user's own pin, never its stored flag.
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0].pinned, false);
    EXPECT_EQ(live[1].pinned, false);
    EXPECT_EQ(live[2].pinned, true);

    EXPECT_EQ(StreamFeed::streamTotal(own, shared), 4u);
    EXPECT_EQ(StreamFeed::streamTotal({}, {}), 0u);
}

// An opened shared brain as the shared-brain layer keeps it: more than its
// notes. The stream takes such values as they are.
struct OpenedBrain {
    std::string id;
    std::vector<Note> notes;
    bool locked = false;
};

TEST(StreamCounts, SharedBrainsMayBeFullerValuesThatHoldTheirNotes) {
    const std::vector<Note> own{note("n-own")};
    const std::vector<OpenedBrain> shared{
        {"b-1", {note("s-1"), note("n-own")}, false},
        {"b-2", {note("s-1"), note("s-2").archived(2), note("s-3")}, true},
    };
    EXPECT_EQ(ids(StreamFeed::sharedLive(shared, own, {})), (std::vector<std::string>{"s-1", "s-3"}));
    EXPECT_EQ(StreamFeed::streamTotal(own, shared), 3u);
}

}  // namespace
}  // namespace vevu
