// What the thought header bar works out without widgets: the brains its
// menu offers, the text Share hands on and the mail draft it opens.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/thought/header/ThoughtHeaderFacts.hpp"

namespace vevu {
namespace thought_header_facts_tests {

// All brains made here get the same colour and the same trailing 0, so the menus expected below
// can differ only through ids, names, parents and the fields a test sets afterwards. Without a
// parentId the brain is a root.
Brain brainNamed(std::string id, std::string name, std::optional<std::string> parentId = std::nullopt) {
    return Brain::personal(std::move(id), std::move(name), "#2A9D8F", std::nullopt, std::move(parentId), 0);
}

std::vector<std::string> idsOf(const std::vector<Brain>& brains) {
    std::vector<std::string> ids;
    for (const Brain& brain : brains) ids.push_back(brain.id);
    return ids;
}

// Inbox, two personal brains (one archived, one under a parent that no
// longer exists), and a shared tree three levels deep.
std::vector<Brain> mixedBrains() {
    Brain archived = brainNamed("brain-old", "Attic");
    archived.archivedAt = 1;
    Brain team = brainNamed("brain-team", "Team");
    // Only the root of the shared tree carries a sharedId. The two brains below it have none, so
    // pickerBrains can leave them out only by following parentId upwards: brain-team-deep to
    // brain-team-sub to brain-team.
    team.sharedId = "share-team";
    // The inbox stands last here yet first in the expected menus, so input order cannot pass for
    // the sorted one. No brain has the id brain-gone, so the climb from brain-orphan ends without
    // meeting a sharedId and it counts as personal.
    return {brainNamed("brain-work", "work"),
            team,
            brainNamed("brain-team-sub", "Launch", "brain-team"),
            archived,
            brainNamed("brain-team-deep", "Assets", "brain-team-sub"),
            brainNamed("brain-orphan", "Garden", "brain-gone"),
            brainNamed("brain-inbox", "Inbox")};
}

TEST(ThoughtHeaderFactsTest, TheBrainMenuOffersOnlyPersonalBrainsAndKeepsTheThoughtsOwn) {
    struct Case {
        const char* name;
        // The id of the brain the thought is in. It adds an archived brain to the menu, but
        // neither a shared one nor an id that is not in the list.
        std::string keeping;
        std::vector<std::string> offered;
    };
    const std::vector<Case> cases{
        {"a personal brain: the unarchived ones, inbox first, then by name without case",
         "brain-work",
         {"brain-inbox", "brain-orphan", "brain-work"}},
        {"an archived brain is kept for the thought in it",
         "brain-old",
         {"brain-inbox", "brain-old", "brain-orphan", "brain-work"}},
        {"a shared brain is left out even when the thought is in it",
         "brain-team",
         {"brain-inbox", "brain-orphan", "brain-work"}},
        {"so is a brain two levels under a shared one",
         "brain-team-deep",
         {"brain-inbox", "brain-orphan", "brain-work"}},
        {"a brain removed on another device: nothing of it is offered",
         "brain-removed",
         {"brain-inbox", "brain-orphan", "brain-work"}},
    };
    for (const Case& c : cases) {
        // The ids are compared as ordered lists, so a wrong order fails as well as a wrong choice.
        EXPECT_EQ(idsOf(thought_header::pickerBrains(mixedBrains(), c.keeping)), c.offered) << c.name;
    }
}

TEST(ThoughtHeaderFactsTest, ThreeHundredBrainsUnderSharedOnesAreSortedOutInOnePass) {
    // A shared root with a long chain below it, and as many personal
    // brains: every one of the chain is left out, every personal one stays.
    std::vector<Brain> brains;
    Brain shared = brainNamed("brain-s0", "Shared 0");
    shared.sharedId = "share-s";
    brains.push_back(shared);
    // Starts at 1 because each brain names the one before it as its parent. brain-s149 is thus 149
    // steps below the only brain with a sharedId.
    for (int index = 1; index < 150; ++index) {
        brains.push_back(brainNamed("brain-s" + std::to_string(index), "Shared " + std::to_string(index),
                                    "brain-s" + std::to_string(index - 1)));
    }
    for (int index = 0; index < 150; ++index) {
        brains.push_back(brainNamed("brain-p" + std::to_string(index), "Personal " + std::to_string(index)));
    }
    // The kept id is the deepest brain of the shared chain, and it still must not be offered: of
    // the 300 brains, the 150 personal ones remain.
    const std::vector<Brain> offered = thought_header::pickerBrains(brains, "brain-s149");
    ASSERT_EQ(offered.size(), 150u);
    // rfind with position 0 can match only at the very start, so 0 means the id begins with
    // brain-p.
    for (const Brain& brain : offered) EXPECT_EQ(brain.id.rfind("brain-p", 0), 0u) << brain.id;
}

TEST(ThoughtHeaderFactsTest, TheShareTextLeadsWithTheTitleOnlyWhenTheTextDoesNot) {
    struct Case {
        const char* name;
        std::string title;
        std::string plain;
        std::string shared;
    };
    // When the text does not begin with the title, the result is title, two line feeds, text.
    // Every text begins with an empty title, so that case returns the text alone. An empty text
    // does not begin with "Garden plan", so there the two line feeds stay at the end.
    const std::vector<Case> cases{
        {"the text begins with the title", "Garden plan", "Garden plan\nBeans by the fence",
         "Garden plan\nBeans by the fence"},
        {"another text", "Garden plan", "Beans by the fence", "Garden plan\n\nBeans by the fence"},
        {"an empty title always leads", "", "Beans by the fence", "Beans by the fence"},
        {"a plain prefix test, not a word test", "Gard", "Garden plan", "Garden plan"},
        {"letter case counts", "garden plan", "Garden plan", "garden plan\n\nGarden plan"},
        {"an empty text after a title", "Garden plan", "", "Garden plan\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(thought_header::shareText(c.title, c.plain), c.shared) << c.name;
}

TEST(ThoughtHeaderFactsTest, TheMailDraftCarriesTheTextAsItsBodyWithMailLineBreaks) {
    struct Case {
        const char* name;
        std::string body;
        std::string address;
    };
    // A raw & would start a second mail field, and # would end the query. A space becomes %20
    // while a real plus becomes %2B, so the two stay apart. In "a\nb\r\nc\rd" the three kinds of
    // break each give one %0D%0A. The é is two UTF-8 bytes and the cup three, each byte escaped by
    // itself.
    const std::vector<Case> cases{
        {"plain words", "Beans", "mailto:?body=Beans"},
        {"what would end or split the body is encoded", "a&subject=x?#/ +",
         "mailto:?body=a%26subject%3Dx%3F%23%2F%20%2B"},
        {"line feeds become CR LF, pairs stay one", "a\nb\r\nc\rd", "mailto:?body=a%0D%0Ab%0D%0Ac%0D%0Ad"},
        {"UTF-8 byte by byte", "Café ☕", "mailto:?body=Caf%C3%A9%20%E2%98%95"},
        {"nothing", "", "mailto:?body="},
    };
    for (const Case& c : cases) EXPECT_EQ(thought_header::mailDraftAddress(c.body), c.address) << c.name;
}

}  // namespace thought_header_facts_tests
}  // namespace vevu
