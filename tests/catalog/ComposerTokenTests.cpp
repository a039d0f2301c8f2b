/*
 * Checks how the mention being typed is found at a cursor and how a picked path then replaces it.
 * The token function looks back from the cursor for a trigger character and gives the kind, the
 * range and the query behind the trigger. The insert function takes such a range and returns the
 * new text with the new cursor. Both count positions in UTF-16 units although the strings hold
 * UTF-8, so an emoji takes up two positions and "é" one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "catalog/MentionCatalog.hpp"

namespace vevu {
namespace {

using MentionCatalog::token;

TEST(ComposerTokenKind, RawValues) {
    EXPECT_EQ(composerTokenKindFromRawValue("#"), ComposerTokenKind::tag);
    EXPECT_EQ(composerTokenKindFromRawValue("@"), ComposerTokenKind::person);
    EXPECT_EQ(composerTokenKindFromRawValue("/"), ComposerTokenKind::brain);
    // The whole string must be the one trigger character: a doubled "#" or a space before "@" is
    // refused, not trimmed.
    for (const char* other : {"", "##", "x", " @"}) EXPECT_FALSE(composerTokenKindFromRawValue(other)) << other;
    EXPECT_EQ(rawValue(ComposerTokenKind::brain), "/");
}

TEST(MentionCatalogToken, FindsTheMentionBeforeTheCursor) {
    struct Case {
        std::string text;
        std::int64_t cursor;
        std::optional<ComposerToken> expected;
    };
    using K = ComposerTokenKind;
    // A trigger counts at the start of the text or after white space, so "a@b" gives nothing and
    // "a @b" gives a person. A "/" with other text before it belongs to the query, as in
    // "#work/pro". The range ends at the cursor, not at the end of the word: with the cursor at 8
    // in "note #work/pro" the query is only "wo".
    const Case cases[] = {
        {"#", 1, ComposerToken{K::tag, 0, 1, ""}},
        {"abc", 3, std::nullopt},
        {"#ab", 99, ComposerToken{K::tag, 0, 3, "ab"}},  // past the end counts as the end
        {"#ab", -4, std::nullopt},
        {"#ab", 0, std::nullopt},
        {"note #work/pro", 14, ComposerToken{K::tag, 5, 14, "work/pro"}},
        {"note #work/pro", 8, ComposerToken{K::tag, 5, 8, "wo"}},
        {"see /cl", 7, ComposerToken{K::brain, 4, 7, "cl"}},
        {"/", 1, ComposerToken{K::brain, 0, 1, ""}},
        {"x:/y", 4, std::nullopt},  // the colon stops the scan
        {"#a b", 4, std::nullopt},  // the space is no trigger
        {"a@b", 3, std::nullopt},
        {"a @b", 4, ComposerToken{K::person, 2, 4, "b"}},
        {"@jane/doe", 9, ComposerToken{K::person, 0, 9, "jane/doe"}},
        {"mail me@home", 12, std::nullopt},
        {"#a /b", 5, ComposerToken{K::brain, 3, 5, "b"}},  // a "/" after a space is a trigger
        {"x\n@ann_b-2", 10, ComposerToken{K::person, 2, 10, "ann_b-2"}},
        {"#caf\u00E9\u0663", 6, ComposerToken{K::tag, 0, 6, "caf\u00E9\u0663"}},
        {"#ab\U0001F600c", 6, std::nullopt},                     // a surrogate pair ends the scan
        {"\U0001F600 #x", 5, ComposerToken{K::tag, 3, 5, "x"}},  // offsets count UTF-16 units
        {"#e\u0301", 3, std::nullopt},                           // a combining mark is neither letter nor number
        {"\u2028@x", 3, ComposerToken{K::person, 1, 3, "x"}},    // any white space may precede
    };
    for (const Case& c : cases) EXPECT_EQ(token(c.text, c.cursor), c.expected) << c.text << " @" << c.cursor;
}

TEST(MentionCatalogInsert, SplicesTheChoiceWithOneSpace) {
    // In "hi #wo there" the trigger stands at 3 and the query ends at 6, so the range covers the
    // trigger as well and insert has to write it again.
    const ComposerToken wo{ComposerTokenKind::tag, 3, 6, "wo"};
    // White space already after the range is reused and the cursor stops before it, at 3 + 5 = 8.
    // In the cases below, the end of the text or a comma gets a new space and the cursor goes
    // behind it, at 9.
    EXPECT_EQ(MentionCatalog::insert("hi #wo there", wo, "work"), (MentionCatalog::Insertion{"hi #work there", 8}));
    EXPECT_EQ(MentionCatalog::insert("hi #wo", wo, "work"), (MentionCatalog::Insertion{"hi #work ", 9}));
    EXPECT_EQ(MentionCatalog::insert("hi #wo\nnext", wo, "work"), (MentionCatalog::Insertion{"hi #work\nnext", 8}));
    EXPECT_EQ(MentionCatalog::insert("hi #wo,x", wo, "work"), (MentionCatalog::Insertion{"hi #work ,x", 9}));
    const ComposerToken brain{ComposerTokenKind::brain, 0, 3, "cl"};
    EXPECT_EQ(MentionCatalog::insert("/cl", brain, "clients/acme"), (MentionCatalog::Insertion{"/clients/acme ", 14}));
}

TEST(MentionCatalogInsert, ClampsTheRangeAndKeepsCharactersWhole) {
    // The range -5 to 99 is cut to 0 to 3, so the whole text is replaced.
    const ComposerToken wild{ComposerTokenKind::person, -5, 99, ""};
    EXPECT_EQ(MentionCatalog::insert("abc", wild, "ann"), (MentionCatalog::Insertion{"@ann ", 5}));
    // An end before the start is raised to the start: nothing is removed, and "@x " goes in at 2,
    // which puts the cursor at 2 + 3 = 5.
    const ComposerToken reversed{ComposerTokenKind::person, 2, 1, ""};
    EXPECT_EQ(MentionCatalog::insert("abc", reversed, "x"), (MentionCatalog::Insertion{"ab@x c", 5}));
    // Offsets in the middle of an emoji never tear it apart.
    const ComposerToken inside{ComposerTokenKind::tag, 1, 1, ""};
    // Offset 1 falls between the two units of the emoji and moves on to 2, so the cursor is 2 + 3
    // = 5.
    EXPECT_EQ(MentionCatalog::insert("\U0001F600!", inside, "x"), (MentionCatalog::Insertion{"\U0001F600#x !", 5}));
    // Cursor counts UTF-16 units of the new text.
    const ComposerToken after{ComposerTokenKind::tag, 3, 4, ""};
    // The emoji counts 2, the space 1, "#té" 3 and the added space 1, which makes 7. Counting
    // bytes would give a larger number.
    EXPECT_EQ(MentionCatalog::insert("\U0001F600 #", after, "t\u00E9"),
              (MentionCatalog::Insertion{"\U0001F600 #t\u00E9 ", 7}));
}

}  // namespace
}  // namespace vevu
