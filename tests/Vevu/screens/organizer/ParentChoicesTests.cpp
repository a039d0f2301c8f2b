// Which parents the brain and tag editors offer: the nesting rules over a
// forest of brains (and the same rules over tags), without widgets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/organizer/ParentChoices.hpp"

namespace vevu {
namespace {

Brain brain(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(std::move(id), std::move(name), "#2A9D8F", std::nullopt, std::move(parentId), 0);
}

Brain shared(Brain brain) {
    brain.sharedId = "share-" + brain.id;
    return brain;
}

// Work > Clients > Acme, Home > Errands, Inbox, and a shared Family with a
// child of its own; listed out of tree order on purpose.
std::vector<Brain> forest() {
    return {brain("brain-acme", "Acme", "brain-clients"),
            brain("brain-work", "Work"),
            brain("brain-inbox", "Inbox"),
            shared(brain("brain-family", "Family")),
            brain("brain-kids", "Kids", "brain-family"),
            brain("brain-clients", "Clients", "brain-work"),
            brain("brain-home", "Home"),
            brain("brain-errands", "Errands", "brain-home")};
}

std::vector<std::string> labels(const std::vector<ParentChoice>& choices) {
    std::vector<std::string> shown;
    for (const ParentChoice& choice : choices) shown.push_back(choice.label);
    return shown;
}

struct ChoiceCase {
    const char* name;
    std::optional<std::string> edited;
    std::vector<std::string> expected;
};

class BrainParentChoicesTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(BrainParentChoicesTest, FollowTheNestingRules) {
    const ChoiceCase& scenario = GetParam();
    EXPECT_EQ(labels(brainParentChoices(forest(), scenario.edited)), scenario.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrainParentChoicesTest,
    ::testing::Values(
        // The first two levels in tree order, never the shared brain (a
        // brain below it that is not marked shared itself is offered).
        ChoiceCase{
            "newBrain", std::nullopt, {"Family / Kids", "Home", "Home / Errands", "Inbox", "Work", "Work / Clients"}},
        ChoiceCase{"leafAtTheThirdLevel",
                   "brain-acme",
                   {"Family / Kids", "Home", "Home / Errands", "Inbox", "Work", "Work / Clients"}},
        // A brain with a child goes only under a top-level brain, never
        // under itself.
        ChoiceCase{"brainWithAChild", "brain-home", {"Inbox", "Work"}},
        // Clients holds Acme: only the top level, and not its own parent's
        // subtree below the top.
        ChoiceCase{"middleBrainWithAChild", "brain-clients", {"Home", "Inbox", "Work"}},
        // A brain with grandchildren goes nowhere but the top.
        ChoiceCase{"brainWithGrandchildren", "brain-work", {}},
        // The inbox is offered like any other top-level brain.
        ChoiceCase{
            "leafOffersTheInbox", "brain-errands", {"Family / Kids", "Home", "Inbox", "Work", "Work / Clients"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ParentChoicesTest, ChoicesCarryTheIdsOfTheirBrains) {
    const std::vector<ParentChoice> choices = brainParentChoices(forest(), "brain-home");
    EXPECT_EQ(choices, (std::vector<ParentChoice>{{"brain-inbox", "Inbox"}, {"brain-work", "Work"}}));
    EXPECT_TRUE(offersParent(choices, "brain-work"));
    EXPECT_FALSE(offersParent(choices, "brain-home"));
}

// A brain below a parent that is gone counts as top level; a loop of
// parents ends, and neither member of the loop is offered to the other's
// editor as a parent that would close the loop again.
TEST(ParentChoicesTest, DamagedForestsEndAndNeverOfferALoop) {
    const std::vector<Brain> brains{brain("brain-orphan", "Orphan", "brain-gone"),
                                    brain("brain-ping", "Ping", "brain-pong"),
                                    brain("brain-pong", "Pong", "brain-ping"), brain("brain-solo", "Solo")};
    const std::vector<std::string> forNew = labels(brainParentChoices(brains, std::nullopt));
    EXPECT_NE(std::ranges::find(forNew, "Orphan"), forNew.end());
    EXPECT_NE(std::ranges::find(forNew, "Solo"), forNew.end());

    const std::vector<ParentChoice> forPing = brainParentChoices(brains, "brain-ping");
    EXPECT_FALSE(offersParent(forPing, "brain-ping"));
    EXPECT_FALSE(offersParent(forPing, "brain-pong"));
}

TEST(ParentChoicesTest, TagsFollowTheSameRulesWithSlashPaths) {
    const std::vector<Tag> tags{Tag{"tag-work", "work", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"tag-clients", "clients", "tag-work", std::nullopt, std::nullopt},
                                Tag{"tag-acme", "acme", "tag-clients", std::nullopt, std::nullopt},
                                Tag{"tag-ideas", "ideas", std::nullopt, std::nullopt, std::nullopt},
                                Tag{"tag-team", "team", std::nullopt, "share-1", std::nullopt}};
    EXPECT_EQ(labels(tagParentChoices(tags, std::nullopt)),
              (std::vector<std::string>{"ideas", "work", "work/clients"}));
    EXPECT_EQ(labels(tagParentChoices(tags, "tag-clients")), (std::vector<std::string>{"ideas", "work"}));
    EXPECT_EQ(labels(tagParentChoices(tags, "tag-work")), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace vevu
