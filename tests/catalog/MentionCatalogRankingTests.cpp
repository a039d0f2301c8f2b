/*
 * Checks which choices a query offers and in what order. The rankNodes function drops nodes
 * refused by an optional filter or not matched by the query, orders the rest by score and then by
 * name, and cuts the list to a limit. Each row holds the id, the display path as its label and the
 * slug path. The choices function picks the rows for one kind of token and decides whether the
 * caller's filter and limit apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MentionCatalogTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::mentions;
using Strings = std::vector<std::string>;

Strings labels(const std::vector<MentionChoice>& rows) {
    Strings list;
    for (const MentionChoice& row : rows) list.push_back(row.label);
    return list;
}

TEST(MentionCatalogRanking, ScoresPrefixPathAndContainment) {
    // "garden" matches neither query. "zebra" has nothing of "pro" in it and shows up only for
    // "work", through its parent.
    const std::vector<Tag> tags{tag("t-work", "work"),
                                tag("t-proto", "prototypes", "t-work"),
                                tag("t-zebra", "zebra", "t-work"),
                                tag("t-proj", "projects"),
                                tag("t-impro", "improv"),
                                tag("t-none", "garden")};
    // "projects" and "work / prototypes" both score 95 and go by name;
    // "improv" only contains the query (40 + 10).
    EXPECT_EQ(labels(MentionCatalog::rankNodes("pro", MentionCatalog::nodes(tags), nullptr, 10)),
              (Strings{"projects", "work / prototypes", "improv"}));
    // A child of "work" scores 35 for "work" through its path alone.
    EXPECT_EQ(labels(MentionCatalog::rankNodes(" WORK ", MentionCatalog::nodes(tags), nullptr, 10)),
              (Strings{"work", "work / prototypes", "work / zebra"}));
}

TEST(MentionCatalogRanking, ExactSlugBeatsPrefix) {
    // Both the query and "garden_club" have the slug "garden-club", so the match is exact despite
    // the underscore. The other tag only begins with it and comes second, although it stands first
    // in the list.
    const std::vector<Tag> tags{tag("a", "Garden Club Extra"), tag("b", "garden_club")};
    const auto rows = MentionCatalog::rankNodes("Garden Club", MentionCatalog::nodes(tags), nullptr, 10);
    EXPECT_EQ(labels(rows), (Strings{"garden_club", "Garden Club Extra"}));
    // The label keeps the stored spelling, while the path is made of slugs.
    EXPECT_EQ(rows[0], (MentionChoice{"b", "garden_club", "garden-club"}));
}

TEST(MentionCatalogRanking, AnEmptyQueryListsEveryKeptNodeByName) {
    const std::vector<Tag> tags{tag("1", "beta"), tag("2", "Alpha"), tag("3", "alpha"), tag("4", "\u00C9clair"),
                                tag("5", "delta")};
    // The filter is given ids, not names, and here it takes out "delta".
    const auto keep = [](const std::string& id) { return id != "5"; };
    EXPECT_EQ(labels(MentionCatalog::rankNodes("  ", MentionCatalog::nodes(tags), keep, 10)),
              (Strings{"Alpha", "alpha", "beta", "\u00C9clair"}));  // equal names keep their order
    // The limit is applied after filtering and sorting. Cutting first would keep "beta" and lose
    // "alpha".
    EXPECT_EQ(labels(MentionCatalog::rankNodes("", MentionCatalog::nodes(tags), keep, 2)), (Strings{"Alpha", "alpha"}));
    EXPECT_TRUE(MentionCatalog::rankNodes("", MentionCatalog::nodes(tags), keep, 0).empty());
}

TEST(MentionCatalogRanking, AQueryWithoutASlugMatchesEveryPath) {
    // The hyphen leaves an empty slug, and empty text is contained in any path, even in the empty
    // one of "***".
    const std::vector<Tag> tags{tag("1", "alpha"), tag("2", "***")};
    EXPECT_EQ(labels(MentionCatalog::rankNodes("-", MentionCatalog::nodes(tags), nullptr, 10)),
              (Strings{"***", "alpha"}));
}

TEST(MentionCatalogChoices, PeopleAndBrainsAreUnfilteredAndAtMostEight) {
    std::vector<MentionPerson> people;
    std::vector<Brain> brains;
    // Twelve rows of each kind are more than the eight allowed, so the cut shows.
    for (int i = 0; i < 12; ++i) {
        people.push_back({"p" + std::to_string(i), "Person " + std::string(1, static_cast<char>('A' + i))});
        brains.push_back(brainNamed("b" + std::to_string(i), "Brain " + std::to_string(i)));
    }
    // This filter refuses every id. Tags obey it and come back empty, while people and brains are
    // listed all the same.
    const auto none = [](const std::string&) { return false; };
    const auto personRows = MentionCatalog::choices(ComposerTokenKind::person, "", {}, {}, people, none, 100);
    EXPECT_EQ(personRows.size(), 8u);
    // The caller's limit does not change the eight: 100 did not raise it for people, and 2 does
    // not lower it for brains.
    EXPECT_EQ(MentionCatalog::choices(ComposerTokenKind::brain, "brain", brains, {}, {}, none, 2).size(), 8u);
    EXPECT_TRUE(MentionCatalog::choices(ComposerTokenKind::tag, "", {}, {tag("t", "x")}, {}, none, 100).empty());

    const std::vector<MentionPerson> jane{{"p-j", "Jane Doe"}};
    EXPECT_EQ(MentionCatalog::choices(ComposerTokenKind::person, "ja", {}, {}, jane, nullptr, 1),
              (std::vector<MentionChoice>{{"p-j", "Jane Doe", "jane-doe"}}));
    const std::vector<Brain> clients{brainNamed("b-c", "Clients"), brainNamed("b-a", "Acme", "b-c")};
    const auto brainRows = MentionCatalog::choices(ComposerTokenKind::brain, "acme", clients, {}, {}, nullptr, 8);
    ASSERT_FALSE(brainRows.empty());
    // A nested brain is labelled with the names of its line and carries the slug path that leads
    // to it.
    EXPECT_EQ(brainRows[0], (MentionChoice{"b-a", "Clients / Acme", "clients/acme"}));
}

}  // namespace
}  // namespace vevu
