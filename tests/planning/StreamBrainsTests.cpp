// The sidebar's brain rows and the brains a picker offers, in brain order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TreeShape.hpp"
#include "planning/StreamFeed.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using fixtures::brainIds;
using fixtures::brainNamed;
using fixtures::treeShape;

Brain archived(Brain brain) {
    brain.archivedAt = 1;
    return brain;
}

// Personal brains (one archived, one below the inbox), a shared team brain
// with a sub-brain, and a shared brain below a personal one.
const std::vector<Brain>& streamBrains() {
    static const std::vector<Brain> list{
        brainNamed("work", "Work"),
        brainNamed("brain-inbox", "Inbox"),
        brainNamed("aardvark", "Aardvark"),
        brainNamed("work-q3", "q3", "work"),
        brainNamed("inbox-later", "Later", "brain-inbox"),
        archived(brainNamed("old", "Old")),
        brainNamed("team", "Team", std::nullopt, "share-team"),
        brainNamed("team-design", "Design", "team"),
        brainNamed("club", "Club", "work", "share-club"),
        brainNamed("club-books", "Books", "club"),
        archived(brainNamed("team-old", "Old team", "team")),
    };
    return list;
}

TEST(StreamBrains, PersonalRowsPutTheInboxFirst) {
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"brain-inbox", 0}, {"aardvark", 0},    {"work", 0},
        {"work-q3", 1},     {"inbox-later", 0},  // its parent is not in the tree
    };
    EXPECT_EQ(treeShape(StreamFeed::brainRows(streamBrains(), "brain-inbox")), expected);
}

TEST(StreamBrains, SharedRowsHoldEveryBrainUnderAShare) {
    // "club" hangs below a personal brain, so no walk from the top meets it:
    // it and its sub-brain follow flat.
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {"team", 0}, {"team-design", 1}, {"club", 0}, {"club-books", 0}};
    EXPECT_EQ(treeShape(StreamFeed::sharedBrainRows(streamBrains())), expected);
}

TEST(StreamBrains, PickersKeepTheCurrentChoiceEvenWhenArchived) {
    EXPECT_EQ(brainIds(StreamFeed::pickerBrains(streamBrains(), std::nullopt)),
              (std::vector<std::string>{"brain-inbox", "aardvark", "club-books", "club", "team-design", "inbox-later",
                                        "work-q3", "team", "work"}));
    const std::vector<std::string> keeping = brainIds(StreamFeed::pickerBrains(streamBrains(), "old"));
    EXPECT_NE(std::find(keeping.begin(), keeping.end(), "old"), keeping.end());
    EXPECT_EQ(std::find(keeping.begin(), keeping.end(), "team-old"), keeping.end());
}

TEST(StreamBrains, BrainOrderIsAStrictOrder) {
    const Brain inbox = brainNamed("brain-inbox", "Zzz");
    const Brain copy = brainNamed("brain-inbox", "Inbox again");
    const Brain apple = brainNamed("b-1", "apple");
    const Brain banana = brainNamed("b-2", "Banana");
    const Brain appleUpper = brainNamed("b-3", "APPLE");
    EXPECT_TRUE(brainOrder(inbox, apple));
    EXPECT_FALSE(brainOrder(apple, inbox));
    // Two inbox rows are equal, so a sort never sees a brain before itself.
    EXPECT_FALSE(brainOrder(inbox, copy));
    EXPECT_FALSE(brainOrder(copy, inbox));
    EXPECT_FALSE(brainOrder(inbox, inbox));
    EXPECT_TRUE(brainOrder(apple, banana));  // letter case aside
    EXPECT_FALSE(brainOrder(apple, appleUpper));
    EXPECT_FALSE(brainOrder(appleUpper, apple));

    const std::vector<Brain> picked = StreamFeed::pickerBrains({banana, inbox, appleUpper, copy, apple}, std::nullopt);
    std::vector<std::string> names;
    for (const Brain& brain : picked) names.push_back(brain.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Zzz", "Inbox again", "APPLE", "apple", "Banana"}));
}

}  // namespace
}  // namespace vevu
