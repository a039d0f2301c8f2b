/*
 * Checks the functions that turn brains and their stored settings into what the hosted MCP screens
 * show and send: the endpoint address, the explanatory texts, the rows with their publish
 * switches, and the list of brains a token may write to. Two small builders make the brains and
 * settings, and results are mostly compared as ordered id lists, so order is checked along with
 * content. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/HostedMCP.hpp"

namespace {

namespace HostedMCP = vevu::HostedMCP;
using vevu::Brain;
using vevu::MCPBrainSetting;
using Ids = std::vector<std::string>;

// The name is built from the id, so brain "personal" is called "Brain personal", which the name
// lookups below rely on. Parent and share are set separately, so a brain can sit under a shared
// one without a share id of its own.
Brain brain(std::string id, std::optional<std::string> parentId = std::nullopt,
            std::optional<std::string> sharedId = std::nullopt, bool archived = false) {
    Brain made = Brain::personal(id, "Brain " + id, "#2A9D8F", std::nullopt, std::move(parentId), 0);
    made.sharedId = std::move(sharedId);
    if (archived) made.archivedAt = 1;
    return made;
}

// The default name differs from the "Brain ..." names the other builder makes, so a lookup result
// shows whether it came from the setting or from the brain.
MCPBrainSetting setting(std::string id, bool publish, bool body, std::string name = "Stored") {
    return MCPBrainSetting{std::move(id), std::move(name), publish, body, 1};
}

Ids idsOf(const std::vector<Brain>& brains) {
    Ids ids;
    for (const Brain& b : brains) ids.push_back(b.id);
    return ids;
}

TEST(HostedMCP, EndpointIgnoresSlashesAroundTheOrigin) {
    for (const char* origin : {"https://vevu.app", "https://vevu.app/", "https://vevu.app//"}) {
        EXPECT_EQ(HostedMCP::endpoint(*vevu::url::Url::parse(origin)), "https://vevu.app/api/mcp") << origin;
    }
    // Scheme and port must survive into the endpoint, while the web host is the bare host name
    // without a scheme.
    EXPECT_EQ(HostedMCP::endpoint(*vevu::url::Url::parse("http://127.0.0.1:43127")), "http://127.0.0.1:43127/api/mcp");
    EXPECT_EQ(HostedMCP::webHost(*vevu::url::Url::parse("https://vevu.app")), "vevu.app");
}

TEST(HostedMCP, TextsNameTheWebAppsHost) {
    const auto intro = HostedMCP::intro("beta.vevu.app");
    EXPECT_EQ(intro[0],
              "An AI tool you choose can read a personal brain while your devices are locked. The hosted copy is "
              "whatever beta.vevu.app last published while your vault was unlocked there.");
    EXPECT_TRUE(intro[1].starts_with("Published thoughts are stored in plaintext for the MCP server"));
    EXPECT_TRUE(intro[2].ends_with("whether or not a brain is published."));
    EXPECT_EQ(HostedMCP::brainsFooter("vevu.app"),
              "Turning a brain off deletes its hosted copy now. Turning one on, or adding full text, fills the hosted "
              "copy the next time vevu.app is open and unlocked.");
    EXPECT_EQ(HostedMCP::writesFooter("vevu.app"),
              "An AI's writes wait here until vevu.app is open and unlocked, then they are added to your vault. "
              "Discard one to drop it.");
}

TEST(HostedMCP, BrainRowsFollowSettingsAndSharedTrees) {
    // Sharing reaches down the parent chain: "under-team" is shared through "team", and
    // "under-archived-shared" through a parent that is itself archived. Archived brains get no row
    // of their own. A parent id that matches no brain and an empty share id both count as not
    // shared.
    const std::vector<Brain> brains = {
        brain("personal"),
        brain("team", std::nullopt, "share-1"),
        brain("under-team", "team"),
        brain("old-shared", std::nullopt, "share-2", true),
        brain("under-archived-shared", "old-shared"),
        brain("gone", std::nullopt, std::nullopt, true),
        brain("orphan", "missing-parent"),
        brain("empty-share", std::nullopt, ""),
    };
    const std::vector<MCPBrainSetting> settings = {
        setting("personal", true, true),
        setting("personal", false, false),   // the first one counts
        setting("under-team", false, true),  // no full text without publish
        setting("gone", true, true),
    };
    const auto rows = HostedMCP::brainRows(brains, settings);
    struct Expected {
        std::string id;
        bool shared, publish, fullText;
    };
    const std::vector<Expected> expected = {
        {"personal", false, true, true},    {"team", true, false, false},
        {"under-team", true, false, false}, {"under-archived-shared", true, false, false},
        {"orphan", false, false, false},    {"empty-share", false, false, false},
    };
    // Fatal on a mismatch, because the loop below indexes both lists by the same position.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id(), expected[i].id);
        EXPECT_EQ(rows[i].shared, expected[i].shared) << expected[i].id;
        EXPECT_EQ(rows[i].publish, expected[i].publish) << expected[i].id;
        EXPECT_EQ(rows[i].fullText, expected[i].fullText) << expected[i].id;
    }
    // No settings go in here, so publishing plays no part in which brains can be written to;
    // shared and archived ones drop out and the rest keep their order.
    EXPECT_EQ(idsOf(HostedMCP::writableBrains(brains)), (Ids{"personal", "orphan", "empty-share"}));
    EXPECT_TRUE(HostedMCP::brainRows({brain("x", std::nullopt, std::nullopt, true)}, settings).empty());

    // The archived brain's setting still names it.
    EXPECT_EQ(HostedMCP::brainName("gone", {brain("personal")}, settings), "Stored");
    // The brain's own name wins over the "Stored" name in its setting; an id found in neither
    // place has no name.
    EXPECT_EQ(HostedMCP::brainName("personal", brains, settings), "Brain personal");
    EXPECT_EQ(HostedMCP::brainName("nowhere", brains, settings), std::nullopt);
}

TEST(HostedMCP, SharingIsFoundThroughLoopsAndLongChains) {
    // a -> b -> a is a loop without a shared brain; c -> d -> c holds one.
    const std::vector<Brain> loops = {brain("a", "b"), brain("b", "a"), brain("c", "d"), brain("d", "c", "share"),
                                      brain("e", "e")};
    // c reaches the shared d, so both drop out, while a, b and e, which is its own parent, stay
    // writable. The call must also return at all: a walk that stops only at a missing parent would
    // circle forever here.
    EXPECT_EQ(idsOf(HostedMCP::writableBrains(loops)), (Ids{"a", "b", "e"}));

    // Brain 19999 is shared only through brain 0 at the far end of the chain. A search with a
    // depth limit would wrongly list the lower brains as writable, and one that recurses per
    // parent could exhaust the stack.
    std::vector<Brain> chain = {brain("0", std::nullopt, "share")};
    for (int i = 1; i < 20000; ++i) chain.push_back(brain(std::to_string(i), std::to_string(i - 1)));
    EXPECT_TRUE(HostedMCP::writableBrains(chain).empty());
}

TEST(HostedMCP, WriteListsSwitchOneBrain) {
    const Ids ab = {"a", "b"};
    struct Case {
        const char* name;
        HostedMCP::WriteList current;
        Ids allIds;
        std::string brainId;
        bool on;
        HostedMCP::WriteList expected;
    };
    // An absent list means every brain, an empty one means none. Switching "a" off therefore first
    // spells out a and b, then leaves b; switching it on again covers all ids and collapses back
    // to absent. With no writable brains there is nothing to cover, so the list {x} stays a list.
    const std::vector<Case> cases = {
        {"every brain, one off", std::nullopt, ab, "a", false, Ids{"b"}},
        {"back on lists every brain", Ids{"b"}, ab, "a", true, std::nullopt},
        {"on again moves it last", Ids{"a", "c"}, {"a", "b", "c"}, "a", true, Ids{"c", "a"}},
        {"last one off", Ids{"a"}, ab, "a", false, Ids{}},
        {"no writable brains", std::nullopt, {}, "x", true, Ids{"x"}},
        {"no writable brains, off", Ids{"x"}, {}, "x", false, Ids{}},
        {"duplicates removed", Ids{"a", "a", "c"}, {"a", "b", "c"}, "a", false, Ids{"c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HostedMCP::writeBrainIds(c.current, c.allIds, c.brainId, c.on), c.expected) << c.name;
    }
    EXPECT_TRUE(HostedMCP::writes("a", std::nullopt));
    EXPECT_FALSE(HostedMCP::writes("a", Ids{}));
    EXPECT_TRUE(HostedMCP::writes("b", ab));
    // Ids are compared exactly, so "B" does not match "b".
    EXPECT_FALSE(HostedMCP::writes("B", ab));
}

}  // namespace
