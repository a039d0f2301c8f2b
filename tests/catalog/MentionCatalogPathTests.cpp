/*
 * Checks both directions between typed paths and node ids. A path is split into segments and
 * matched by slug from the root down, or, for a lone segment, against the whole list. An id is
 * followed through its parent links up to the root, then written as slugs for a capture path or as
 * stored names for a display path. The lists are flat and parents may stand after their children;
 * list order matters only where several rows match equally or share an id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MentionCatalogTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::mentions;
using MentionCatalog::NestRef;
using Strings = std::vector<std::string>;

TEST(MentionCatalogPaths, Segments) {
    EXPECT_EQ(MentionCatalog::pathSegments(" Work / Urgent "), (Strings{"Work", "Urgent"}));
    // Empty and blank segments are dropped before the limit of three is applied. If they counted,
    // the leading slashes would use up the levels and "b" and "c" would be lost.
    EXPECT_EQ(MentionCatalog::pathSegments("//a// / b/c/d/e"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(MentionCatalog::pathSegments(" / \n/ "), Strings{});
    EXPECT_EQ(MentionCatalog::pathSegments(""), Strings{});
}

// Holds a small tree in which two tags with the slug "urgent" sit below different roots, one of
// them spelled "Urgent!". Lookups read the list afresh at each call, so a test can add a tag and
// ask again.
class MentionCatalogResolve : public ::testing::Test {
protected:
    std::vector<Tag> tags{tag("t-work", "Work"), tag("t-wu", "urgent", "t-work"), tag("t-home", "home"),
                          tag("t-hu", "Urgent!", "t-home"), tag("t-proj", "Projects")};

    std::optional<std::string> id(std::optional<std::string> path) { return MentionCatalog::tagId(path, tags); }
};

TEST_F(MentionCatalogResolve, ALoneSegmentNamesTheOnlyNodeWithItsSlug) {
    EXPECT_EQ(id("projects"), "t-proj");
    EXPECT_EQ(id("HOME"), "t-home");
    // Two nested tags share the slug, and there is no root "urgent".
    EXPECT_EQ(id("urgent"), std::nullopt);
    // "Hub" is nested, but no other tag has its slug, so the lone segment reaches it without its
    // parent.
    tags.push_back(tag("t-hub", "Hub", "t-home"));
    EXPECT_EQ(id("hub"), "t-hub");  // unique, so found below its parent
}

TEST_F(MentionCatalogResolve, PathsAreWalkedFromTheRootBySlug) {
    EXPECT_EQ(id("Work / Urgent"), "t-wu");
    EXPECT_EQ(id("home/urgent"), "t-hu");
    // A missing last level gives no id at all, not the id of the deepest level that was found.
    EXPECT_EQ(id("home/missing"), std::nullopt);
    // With more than one segment the walk has to start at a root tag, and "urgent" is not one
    // here.
    EXPECT_EQ(id("urgent/work"), std::nullopt);
    EXPECT_EQ(id(std::nullopt), std::nullopt);
    EXPECT_EQ(id(" / "), std::nullopt);
    tags.push_back(tag("t-root-urgent", "URGENT"));
    EXPECT_EQ(id("urgent"), "t-root-urgent");  // several hold the slug: only the root one counts
}

TEST_F(MentionCatalogResolve, TheFirstMatchingNodeWinsAtEachLevel) {
    // Now two root tags share the slug "work". The earlier one wins, and the walk goes on below it
    // alone, so the second "urgent" is not reached.
    tags.push_back(tag("t-work-2", "work"));
    tags.push_back(tag("t-wu-2", "urgent", "t-work-2"));
    EXPECT_EQ(id("work/urgent"), "t-wu");
    EXPECT_EQ(id("work"), "t-work");
}

TEST(MentionCatalogLineage, PathsOfANestedNode) {
    // The child stands before its parent on purpose: the line of ancestors must come from the
    // links, not from the order of the rows.
    const std::vector<Brain> brains{brainNamed("b-acme", "Acme", "b-clients"), brainNamed("b-clients", "Clients"),
                                    brainNamed("b-sym", "***", "b-acme")};
    const std::vector<NestRef> nodes = MentionCatalog::nodes(brains);
    EXPECT_EQ(MentionCatalog::lineage("b-sym", nodes), (std::vector<NestRef>{nodes[1], nodes[0], nodes[2]}));
    EXPECT_EQ(MentionCatalog::ancestorCount("b-sym", nodes), 2u);
    EXPECT_EQ(MentionCatalog::ancestorCount("b-clients", nodes), 0u);
    // An unknown id and a root node both count zero ancestors. Only the empty lineage tells them
    // apart.
    EXPECT_EQ(MentionCatalog::ancestorCount("nope", nodes), 0u);
    EXPECT_TRUE(MentionCatalog::lineage("nope", nodes).empty());
    EXPECT_EQ(MentionCatalog::capturePath("b-acme", brains), "clients/acme");
    EXPECT_EQ(MentionCatalog::capturePath("b-sym", brains), "clients/acme");  // empty slugs drop out
    EXPECT_EQ(MentionCatalog::capturePath("nope", brains), "");
    // Display paths use the stored names, so "***" shows here although it adds nothing to the
    // capture path.
    EXPECT_EQ(MentionCatalog::displayPath("b-sym", nodes), "Clients / Acme / ***");
}

TEST(MentionCatalogLineage, BrokenAndCircularLinksEndTheWalk) {
    // From "a" the walk goes to "b" and stops when it meets "a" again, which leaves "B / A" and
    // one ancestor. A node that is its own parent appears once, and a parent id that no node has
    // makes the node count as a root.
    const std::vector<NestRef> nodes{node("a", "A", "b"), node("b", "B", "a"), node("self", "Self", "self"),
                                     node("orphan", "Orphan", "gone")};
    EXPECT_EQ(MentionCatalog::displayPath("a", nodes), "B / A");
    EXPECT_EQ(MentionCatalog::ancestorCount("a", nodes), 1u);
    EXPECT_EQ(MentionCatalog::displayPath("self", nodes), "Self");
    EXPECT_EQ(MentionCatalog::displayPath("orphan", nodes), "Orphan");
    EXPECT_EQ(MentionCatalog::capturePath("a", nodes), "b/a");
}

TEST(MentionCatalogLineage, PathsOfAWholeListMatchThePathOfEachId) {
    // Nesting, a cycle, a broken link, a name without a slug, and an id that
    // repeats: its second node takes the path of the first.
    const std::vector<NestRef> nodes{node("launch", "Launch", "projects"),
                                     node("projects", "Projects", "work"),
                                     node("work", "Work"),
                                     node("a", "A", "b"),
                                     node("b", "B", "a"),
                                     node("orphan", "Orphan", "gone"),
                                     node("sym", "!!!", "work"),
                                     node("work", "Elsewhere", "launch")};
    // The whole-list call has to agree with the single lookups for each row, including the odd
    // ones. The fixed list further down then pins the values, so both cannot go wrong in the same
    // way unnoticed.
    const Strings paths = MentionCatalog::capturePaths(nodes);
    ASSERT_EQ(paths.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(paths[i], MentionCatalog::capturePath(nodes[i].id, nodes)) << nodes[i].id;
    }
    // "sym" has no slug and ends up with the path of its parent, "work". The last row would be
    // "work/projects/launch/elsewhere" by its own links, but its id leads to the first "work".
    EXPECT_EQ(paths,
              (Strings{"work/projects/launch", "work/projects", "work", "b/a", "a/b", "orphan", "work", "work"}));
    EXPECT_TRUE(MentionCatalog::capturePaths({}).empty());
}

TEST(MentionCatalogLineage, TagRowsAndPeopleBecomeNodesInOrder) {
    const std::vector<Tag> tags{tag("t2", "Two", "t1"), tag("t1", "One")};
    // Rows are turned into nodes one for one without sorting, so the child stays ahead of its
    // parent.
    EXPECT_EQ(MentionCatalog::nodes(tags), (std::vector<NestRef>{node("t2", "Two", "t1"), node("t1", "One")}));
    EXPECT_EQ(MentionCatalog::capturePath("t2", tags), "one/two");
    const std::vector<MentionPerson> people{{"p1", "Jane Doe"}};
    // People have no parent, so each becomes a root node.
    EXPECT_EQ(MentionCatalog::nodes(people), (std::vector<NestRef>{node("p1", "Jane Doe")}));
}

}  // namespace
}  // namespace vevu
