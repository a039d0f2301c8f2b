/*
 * Checks how typed paths become tags and brains: levels that exist are reused, and missing ones
 * are made below them and placed after the given rows. The list calls return old and new rows
 * together, while makeTags returns only the new ones and records them in the index it is handed.
 * The ensurePath function does the same on bare nodes, with a naming rule from the caller. New ids
 * cannot be known beforehand, so the tests check their form and follow parent links through the
 * returned rows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MentionCatalogTestSupport.hpp"
#include "platform/text/Regex.hpp"

namespace vevu {
namespace {

using namespace fixtures::mentions;
using Strings = std::vector<std::string>;

// Accepts the prefix, a hyphen and a lower-case version 4 UUID, whose third group starts with 4
// and whose fourth starts with 8, 9, a or b. The pattern allows any lower-case prefix, so the
// wanted one is checked separately.
bool isMadeId(const std::string& id, std::string_view prefix) {
    static const text::Regex uuid("^[a-z]+-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return id.starts_with(std::string(prefix) + "-") && uuid.matchesWhole(id);
}

// Tags made in a layer over an index count with the nodes below: once
// «y/b» is made, «b» names two tags and resolves from the root, where there
// is none, so a root «b» is made too, as over the whole list. The index
// below is left as it was.
TEST(MentionCatalogEnsureTags, TagsMadeInALayerCountWithTheNodesBelow) {
    const std::vector<Tag> tags{tag("t-x", "x"), tag("t-xb", "b", "t-x")};
    const MentionCatalog::PathIndex given(MentionCatalog::nodes(tags));
    MentionCatalog::PathIndex layer(given);
    // The first path makes "y" and "y/b", the second makes the root "b", and the third finds the
    // existing "t-xb". That gives three new tags from three paths.
    const std::vector<Tag> made = MentionCatalog::makeTags({"y/b", "b", "x/b"}, layer, 1);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].name, "y");
    EXPECT_EQ(made[1].parentId, made[0].id);
    EXPECT_EQ(made[2].name, "b");
    EXPECT_FALSE(made[2].parentId);
    // The size of a layer includes what lies below it: two given nodes and three made ones.
    EXPECT_EQ(layer.size(), 5u);
    EXPECT_EQ(layer.nodeId({"b"}), made[2].id);
    EXPECT_EQ(layer.nodeId({"x", "b"}), "t-xb");
    // The lower index still holds a single "b", so there the lone segment keeps leading to "t-xb".
    EXPECT_EQ(given.size(), 2u);
    EXPECT_EQ(given.nodeId({"b"}), "t-xb");
    EXPECT_EQ(given.nodeId({"y"}), std::nullopt);

    // The same paths over the plain list must give the same tags, here behind the two given rows,
    // hence the offset of 2 below.
    const std::vector<Tag> whole = MentionCatalog::ensureTags({"y/b", "b", "x/b"}, tags, 1);
    ASSERT_EQ(whole.size(), 5u);
    // Each call makes its own ids, so the two results are compared by name and by whether a parent
    // is set, not by id.
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(whole[i + 2].name, made[i].name);
        EXPECT_EQ(whole[i + 2].parentId.has_value(), made[i].parentId.has_value());
    }
}

TEST(MentionCatalogEnsureTags, MakesTheMissingLevelsBelowWhatExists) {
    const std::vector<Tag> tags{tag("t-work", "work")};
    // "Work" finds "work" by slug, so only the second level is made, and its name is the slug of
    // what was typed. The time loses its fraction instead of being rounded, which would give
    // 1700000000124.
    const std::vector<Tag> result = MentionCatalog::ensureTags({"Work/New Stuff"}, tags, 1700000000123.9);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0], tags[0]);
    EXPECT_EQ(result[1].name, "new-stuff");
    EXPECT_EQ(result[1].parentId, "t-work");
    EXPECT_FALSE(result[1].sharedId);
    EXPECT_EQ(result[1].updatedAt, 1700000000123.0);  // whole milliseconds
    EXPECT_TRUE(isMadeId(result[1].id, "tag")) << result[1].id;
    // Filed again, the path resolves and nothing more is made.
    EXPECT_EQ(MentionCatalog::ensureTags({"work/new-stuff", "WORK / NEW_STUFF"}, result, 5), result);
}

// A capture naming thousands of new tags makes each once, in order, and every
// typed path then resolves to its own tag.
TEST(MentionCatalogEnsureTags, ManyNewTagsInOneCapture) {
    const std::vector<Tag> tags{tag("t-work", "work")};
    Strings paths;
    // Even numbers give root tags and odd ones tags below "work". No two names are equal, so a
    // lone segment such as "t4" stays unambiguous.
    for (int i = 0; i < 20'000; ++i)
        paths.push_back(i % 2 == 0 ? "t" + std::to_string(i) : "work/t" + std::to_string(i));
    // The second half repeats each path with leading spaces. These are trimmed, so 40,000 paths
    // make only 20,000 tags.
    Strings typedAgain = paths;
    for (std::string& path : typedAgain) path = "  " + path;
    paths.insert(paths.end(), typedAgain.begin(), typedAgain.end());

    const std::vector<Tag> result = MentionCatalog::ensureTags(paths, tags, 5);
    ASSERT_EQ(result.size(), 20'001u);
    // Ids come back in the order of the paths, so entries i and i + 20,000 stand for the same path
    // and must hold the same id.
    const std::vector<std::optional<std::string>> ids = MentionCatalog::nodeIds(paths, MentionCatalog::nodes(result));
    for (std::size_t i = 0; i < 20'000; ++i) {
        EXPECT_EQ(result[i + 1].name, "t" + std::to_string(i));
        EXPECT_EQ(result[i + 1].parentId, i % 2 == 0 ? std::nullopt : std::optional<std::string>("t-work"));
        EXPECT_EQ(ids[i], result[i + 1].id);
        EXPECT_EQ(ids[i + 20'000], result[i + 1].id);
    }
}

TEST(MentionCatalogEnsureTags, NoMoreThanThreeLevels) {
    // The fourth segment is dropped, not made into a tag and not joined to the third. The same
    // path therefore resolves to "c" the second time.
    const std::vector<Tag> made = MentionCatalog::ensureTags({"a/b/c/d"}, {}, 1);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(names(made), (Strings{"a", "b", "c"}));
    EXPECT_FALSE(made[0].parentId);
    EXPECT_EQ(made[1].parentId, made[0].id);
    EXPECT_EQ(made[2].parentId, made[1].id);
    // Nothing is made below a level-3 tag.
    EXPECT_EQ(MentionCatalog::ensureTags({"a/b/c/d"}, made, 2), made);
}

TEST(MentionCatalogEnsureTags, AnAmbiguousLoneSegmentMakesARootTag) {
    // Both "urgent" tags are nested, so the lone segment names neither of them. Once a root
    // "urgent" is made, three tags share the slug and the root one settles it, which lets the same
    // text resolve from then on.
    const std::vector<Tag> tags{tag("t-work", "work"), tag("t-wu", "urgent", "t-work"), tag("t-home", "home"),
                                tag("t-hu", "urgent", "t-home")};
    const std::vector<Tag> result = MentionCatalog::ensureTags({"urgent"}, tags, 1);
    ASSERT_EQ(result.size(), 5u);
    EXPECT_EQ(result[4].name, "urgent");
    EXPECT_FALSE(result[4].parentId);
    EXPECT_EQ(MentionCatalog::tagId(std::string("urgent"), result), result[4].id);
}

TEST(MentionCatalogEnsureTags, NamesWithoutASlugAreKeptLowerCased) {
    // The exclamation mark drops out of "ÄÖ!", while "***" has no slug at all and keeps its typed
    // text as the name. The separate path "x" starts again at the root.
    const std::vector<Tag> made = MentionCatalog::ensureTags({"ÄÖ!/***", "x"}, {}, 1);
    EXPECT_EQ(names(made), (Strings{"äö", "***", "x"}));
}

TEST(MentionCatalogEnsureTags, RepeatedIdsComeBackAsTheyWentIn) {
    // Rows are not merged by id: both come back in their old places, with the new tag behind them.
    const std::vector<Tag> tags{tag("t-1", "one"), tag("t-1", "uno")};
    const std::vector<Tag> result = MentionCatalog::ensureTags({"two"}, tags, 1);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].name, "one");
    EXPECT_EQ(result[1].name, "uno");
}

TEST(MentionCatalogEnsureTags, ReadsTheClockWithoutANow) {
    // The bound also checks the unit, since the same moment counted in seconds would be about
    // 1.7e9. It relies on the machine's clock being set to a plausible date.
    const std::vector<Tag> made = MentionCatalog::ensureTags({"fresh"}, {});
    ASSERT_EQ(made.size(), 1u);
    ASSERT_TRUE(made[0].updatedAt);
    EXPECT_GT(*made[0].updatedAt, 1.7e12);
}

TEST(MentionCatalogEnsureBrains, MakesTitledBrainsLast) {
    const std::vector<Brain> brains{brainNamed("brain-inbox", "Inbox")};
    // Neither level exists, so both are made, and hyphens and spaces both separate the words of a
    // title. The titles must slug back to the typed segments, or the lookup at the end would miss
    // them and the same path would make more brains.
    const std::vector<Brain> result =
        MentionCatalog::ensureBrains(std::string("side-projects/garden club"), brains, 1700000000000);
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], brains[0]);
    EXPECT_EQ(names(result), (Strings{"Inbox", "Side Projects", "Garden Club"}));
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(result[i].color, "#173E32");
        EXPECT_EQ(result[i].createdAt, 1700000000000);
        // Below an unshared parent, or at the root, a new brain carries no share data.
        EXPECT_FALSE(result[i].emoji || result[i].sharedId || result[i].archivedAt || result[i].keyEpoch);
        EXPECT_TRUE(isMadeId(result[i].id, "brain")) << result[i].id;
    }
    EXPECT_FALSE(result[1].parentId);
    EXPECT_EQ(result[2].parentId, result[1].id);
    EXPECT_EQ(MentionCatalog::brainId(std::string("side-projects/garden-club"), result), result[2].id);
}

TEST(MentionCatalogEnsureBrains, LevelsBelowASharedBrainJoinIt) {
    // The shared brain is found as "Family", so only "trips" and "2025" are made. Both take the
    // share id, role, token and key epoch, the second one although its direct parent is itself
    // new. The revision is the one sharing field set here that is not passed on.
    Brain shared = brainNamed("brain-s", "Family");
    shared.sharedId = "share-1";
    shared.sharedRole = "editor";
    shared.sharedToken = "tok";
    shared.keyEpoch = 4;
    shared.sharedRevision = 12;
    const std::vector<Brain> result = MentionCatalog::ensureBrains(std::string("family/trips/2025"), {shared}, 7);
    ASSERT_EQ(result.size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(result[i].sharedId, "share-1");
        EXPECT_EQ(result[i].sharedRole, "editor");
        EXPECT_EQ(result[i].sharedToken, "tok");
        EXPECT_EQ(result[i].keyEpoch, 4);
        EXPECT_FALSE(result[i].sharedRevision);
    }
}

TEST(MentionCatalogEnsureBrains, NoPathChangesNothing) {
    const std::vector<Brain> brains{brainNamed("b", "B")};
    // An absent path, a path of white space only and a path that already resolves all give back an
    // equal list.
    EXPECT_EQ(MentionCatalog::ensureBrains(std::nullopt, brains, 1), brains);
    EXPECT_EQ(MentionCatalog::ensureBrains(std::string(" \n "), brains, 1), brains);
    EXPECT_EQ(MentionCatalog::ensureBrains(std::string("b"), brains, 1), brains);
}

TEST(MentionCatalogEnsure, BrainTitles) {
    // Hyphens and spaces split words, and runs of them leave no empty word behind. An underscore
    // does not split, so "my_stuff" stays one word. Letters after the first are lower-cased, as
    // "ACME" shows.
    EXPECT_EQ(MentionCatalog::brainTitle("garden-club"), "Garden Club");
    EXPECT_EQ(MentionCatalog::brainTitle("ACME corp"), "Acme Corp");
    EXPECT_EQ(MentionCatalog::brainTitle("my_stuff"), "My_stuff");
    EXPECT_EQ(MentionCatalog::brainTitle("--a--  b-"), "A B");
    EXPECT_EQ(MentionCatalog::brainTitle("\u00DFtra\u00DFe"), "SStra\u00DFe");  // full upper-casing of the first
    EXPECT_EQ(MentionCatalog::brainTitle("e\u0301cole"), "E\u0301cole");        // the first character whole
    EXPECT_EQ(MentionCatalog::brainTitle(""), "");
}

TEST(MentionCatalogEnsure, PathOnNodesWithItsOwnNamingRule) {
    // The rule puts brackets round the segment, which shows which names went through it: "x" is
    // found as the existing "X" and keeps its name, and only "y" becomes "<y>".
    const auto upper = [](std::string_view segment) { return "<" + std::string(segment) + ">"; };
    const auto nodes = MentionCatalog::ensurePath("x/y", {node("x", "X")}, "kind", upper);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].name, "<y>");
    EXPECT_EQ(nodes[1].parentId, "x");
    EXPECT_TRUE(isMadeId(nodes[1].id, "kind"));
    // Stored data with a repeated id can put the parent a path reaches at
    // level 3 (its id leads to a deep node first): nothing is made below it.
    const std::vector<MentionCatalog::NestRef> odd{node("p", "Deep", "z"), node("z", "Z", "y"), node("y", "Y"),
                                                   node("p", "Root")};
    // The segment "root" matches the fourth node, but its id "p" leads first to "Deep", whose line
    // "y", "z", "p" already has three levels. With "fresh/new" no such parent is involved, so two
    // nodes join the four.
    EXPECT_EQ(MentionCatalog::ensurePath("root/new", odd, "kind", upper), odd);
    EXPECT_EQ(MentionCatalog::ensurePath("fresh/new", odd, "kind", upper).size(), 6u);
}

}  // namespace
}  // namespace vevu
