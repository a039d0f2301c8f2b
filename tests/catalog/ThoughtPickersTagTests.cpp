/*
 * Covers the tag side of the picker, from cleaning the typed text to changing the chosen list.
 * tags decides which tags are on offer, tagUsage counts how often each is used, and tagRows
 * combines that pool, the chosen ids and the counts into ordered rows. canCreateTag and newTagPath
 * deal with text that names no tag yet: the first says whether it may become one, the second what
 * its path would be.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NoteSearchTestSupport.hpp"
#include "catalog/ThoughtPickers.hpp"

namespace vevu {
namespace {

using namespace fixtures::search;
using Strings = std::vector<std::string>;

Strings tagIds(const std::vector<Tag>& tags) {
    Strings out;
    for (const Tag& t : tags) out.push_back(t.id);
    return out;
}

// Spaces are trimmed before the prefix is looked for and again after it is removed. A prefix other
// than the one asked for is ordinary text.
TEST(ThoughtPickers, SearchText) {
    EXPECT_EQ(ThoughtPickers::searchText("  # work  ", "#"), "work");
    EXPECT_EQ(ThoughtPickers::searchText("##work", "#"), "#work");  // one prefix only
    EXPECT_EQ(ThoughtPickers::searchText("@ann", "#"), "@ann");
    EXPECT_EQ(ThoughtPickers::searchText("#\u0301x", "#"), "#\u0301x");  // "#" with a mark is another character
    EXPECT_EQ(ThoughtPickers::searchText(" \n", "@"), "");
}

TEST(ThoughtPickers, OfferedTagsSkipColourCodes) {
    // Names of 3, 6 or 8 hex digits are held back here, while "cafe" with its four is offered.
    const std::vector<Tag> all{tag("1", "fff"), tag("2", "a1b2c3"), tag("3", "deadbeef"), tag("4", "cafe"),
                               tag("5", "12")};
    EXPECT_EQ(tagIds(ThoughtPickers::tags(all, std::nullopt)), (Strings{"4", "5"}));  // numbers stay
    // The pool is empty, so none of these is refused as a duplicate. "12" is still offered above
    // when it already exists, but it cannot be newly made.
    for (const char* typed : {"#fff", "a1b2c3", "#deadbeef", "#12"}) {
        EXPECT_FALSE(ThoughtPickers::canCreateTag(typed, {})) << typed;
    }
    EXPECT_TRUE(ThoughtPickers::canCreateTag("#1234", {}));
    EXPECT_TRUE(ThoughtPickers::canCreateTag("#beef-stew", {}));
}

TEST(ThoughtPickers, SharedBrainTagsHideTheirPersonalTwins) {
    // Twins are found by full path without regard to case: p1 matches s1, and p2, as work/urgent,
    // matches s2. "home" has no twin and stays, "abc" reads as a colour code, and x belongs to
    // another shared brain.
    const std::vector<Tag> all{tag("s1", "work", std::nullopt, "shared-1"),
                               tag("s2", "urgent", "s1", "shared-1"),
                               tag("x", "other", std::nullopt, "shared-2"),
                               tag("p1", "Work"),
                               tag("p2", "Urgent", "p1"),
                               tag("p3", "home"),
                               tag("p4", "abc")};
    EXPECT_EQ(tagIds(ThoughtPickers::tags(all, "shared-1")), (Strings{"s1", "s2", "p3"}));
    // Outside a shared brain no shared tag is offered, so the personal twins come back.
    EXPECT_EQ(tagIds(ThoughtPickers::tags(all, std::nullopt)), (Strings{"p1", "p2", "p3"}));
}

TEST(ThoughtPickers, TagUsageCountsEveryOccurrence) {
    Note a = note("a");
    a.tagIds = {"t1", "t1", "t2"};
    Note b = note("b");
    b.tagIds = {"t2"};
    const TagUsage usage = ThoughtPickers::tagUsage({a, b});
    // Both uses come from one note, so repeats within a note are counted rather than merged.
    EXPECT_EQ(usage.at("t1"), 2);
    EXPECT_EQ(usage.at("t2"), 2);
    EXPECT_EQ(ThoughtPickers::tagUsage(std::vector<Strings>{{"x"}, {"x", "y"}}).at("x"), 2);
}

TEST(ThoughtPickers, TagRowsWithoutQueryPutChosenFirst) {
    std::vector<Tag> pool;
    for (int i = 0; i < 12; ++i) pool.push_back(tag("t" + std::to_string(i), "tag" + std::to_string(i)));
    TagUsage usage{{"t11", 5}, {"t10", 4}, {"t9", 3}, {"t8", 2}, {"t7", 1}};
    // The unknown id is dropped, and the chosen rows do not follow the order given here. They fill
    // three of the eight places, leaving five for the most used tags.
    const Strings chosen{"t5", "t1", "t3", "ghost"};
    EXPECT_EQ(tagIds(ThoughtPickers::tagRows("", pool, chosen, usage, 8)),
              (Strings{"t1", "t3", "t5", "t11", "t10", "t9", "t8", "t7"}));

    Strings ten;
    for (int i = 0; i < 10; ++i) ten.push_back("t" + std::to_string(i));
    // Ten chosen tags exceed the limit of 8 and are all shown, so callers must not take the limit
    // as the largest possible size.
    EXPECT_EQ(ThoughtPickers::tagRows("#", pool, ten, usage, 8).size(), 10u);  // chosen are never cut
    EXPECT_TRUE(ThoughtPickers::tagRows("", pool, {}, usage, 0).empty());
}

TEST(ThoughtPickers, UnusedTagsSortByPathThenId) {
    // The two tags with path "alpha" are separated by id, so a precedes b although b comes first
    // in the pool.
    const std::vector<Tag> pool{tag("z", "beta"), tag("b", "alpha"), tag("a", "alpha"), tag("c", "child", "z")};
    // Paths: beta, alpha, alpha, beta/child.
    EXPECT_EQ(tagIds(ThoughtPickers::tagRows("", pool, {}, {}, 8)), (Strings{"a", "b", "z", "c"}));
    // Paths come from the full tree when one is given.
    const std::vector<Tag> tree{tag("root", "aaa"), tag("c", "child", "root"), tag("z", "beta")};
    // The parent of c is in the tree but not in the pool. With it the path is aaa/child, which
    // sorts before beta.
    EXPECT_EQ(tagIds(ThoughtPickers::tagRows("", {tree[2], tree[1]}, {}, {}, 8, tree)), (Strings{"c", "z"}));
}

TEST(ThoughtPickers, TagRowsWithQueryRankWithinThePool) {
    const std::vector<Tag> tree{tag("w", "work"), tag("u", "urgent", "w"), tag("h", "home"), tag("wk", "workshop")};
    const std::vector<Tag> pool{tree[0], tree[1], tree[3]};
    // The exact name comes first, then the name that begins with the query, then "urgent", which
    // matches only through its path work/urgent.
    EXPECT_EQ(tagIds(ThoughtPickers::tagRows("#work", pool, {}, {}, 8, tree)), (Strings{"w", "wk", "u"}));
    EXPECT_EQ(tagIds(ThoughtPickers::tagRows("#work", pool, {}, {}, 1, tree)), (Strings{"w"}));
    EXPECT_TRUE(ThoughtPickers::tagRows("home", pool, {}, {}, 8, tree).empty());  // not in the pool
}

TEST(ThoughtPickers, CanCreateTag) {
    const std::vector<Tag> pool{tag("w", "work"), tag("u", "urgent", "w")};
    struct Case {
        std::string typed;
        bool expected;
    };
    // A name typed without a slash is compared with the names of nested tags too, so "urgent" is
    // taken; with a parent the whole path counts, so "home/urgent" is free. Three levels are
    // allowed and four are not. Empty or blank parts are skipped, but a part with text and no
    // slug, such as "***", refuses the whole path.
    for (const Case& c : std::vector<Case>{{"#work", false},
                                           {"work/", false},  // trailing slash ignored
                                           {"Work/Urgent", false},
                                           {"urgent", false},  // collides with the nested tag's name
                                           {"home/urgent", true},
                                           {"work/urgent/today", true},
                                           {"a/b/c/d", false},  // four levels
                                           {"#!!!", false},     // empty slug
                                           {"a/***", false},
                                           {"", false},
                                           {"#", false},
                                           {"a//b", true},
                                           {"a/ /b", true}}) {
        EXPECT_EQ(ThoughtPickers::canCreateTag(c.typed, pool), c.expected) << c.typed;
    }
}

TEST(ThoughtPickers, NewTagPath) {
    EXPECT_EQ(ThoughtPickers::newTagPath("#Work Stuff/ Q3 Plans "), "work-stuff/q3-plans");
    // The part without a slug is dropped here, whereas canCreateTag refuses such a path, so a
    // non-empty result does not mean the tag may be made.
    EXPECT_EQ(ThoughtPickers::newTagPath("a/!!/b/c/d"), "a/b/c/d");  // no depth limit here
    EXPECT_EQ(ThoughtPickers::newTagPath("#"), "");
}

TEST(ThoughtPickers, Setting) {
    EXPECT_EQ(ThoughtPickers::setting({"a"}, "b", true), (Strings{"a", "b"}));
    // Adding an id that is already present changes nothing, so the call can be repeated freely.
    EXPECT_EQ(ThoughtPickers::setting(ThoughtPickers::setting({"a"}, "b", true), "b", true), (Strings{"a", "b"}));
    // Removal takes out every copy of the id, not just the first.
    EXPECT_EQ(ThoughtPickers::setting({"b", "a", "b"}, "b", false), (Strings{"a"}));
    EXPECT_EQ(ThoughtPickers::setting({}, "x", false), Strings{});
}

}  // namespace
}  // namespace vevu
