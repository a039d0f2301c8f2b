#include "platform/text/FoldedSearch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vevu::text;

TEST(FoldedSearch, FindsEveryOccurrenceAsWholeCharacters) {
    struct Case {
        std::u16string haystack;
        std::u16string needle;
        std::vector<Utf16Range> found;
    };
    const Case cases[] = {
        // Precomposed, capitals and a combining accent all match; the last
        // range takes the accent with its letter.
        {u"Caf\u00e9 au CAFE, cafe\u0301!", u"cafe", {{0, 4}, {8, 4}, {14, 5}}},
        {u"cafe", u"CAF\u00c9", {{0, 4}}},
        {u"Stra\u00dfe", u"strasse", {{0, 6}}},
        {u"Stra\u00dfe", u"ss", {{4, 1}}},
        // Only half of what "ß" folds to: it would split the character.
        {u"Stra\u00dfe", u"as", {}},
        {u"e\u0301", u"e", {{0, 2}}},
        // Searching goes on after each match, so matches never overlap.
        {u"aaaaa", u"aa", {{0, 2}, {2, 2}}},
        {u"abababab", u"abab", {{0, 4}, {4, 4}}},
        // A match begun inside an emoji with its skin tone cannot start there;
        // later text still matches.
        {u"\U0001F44D\U0001F3FD ok OK", u"ok", {{5, 2}, {8, 2}}},
        {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", u"\u05E2\u05D5\u05DC\u05DD", {{5, 4}}},
        {u"\u0130stanbul", u"istanbul", {{0, 8}}},
        {u"nothing here", u"cafe", {}},
        {u"", u"cafe", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rangesIgnoringCaseAndDiacritics(c.haystack, c.needle), c.found)
            << std::string(c.haystack.begin(), c.haystack.end()).size();
    }
}

TEST(FoldedSearch, ANeedleThatFoldsToNothingFindsNothing) {
    const std::u16string text = u"e\u0301\u0301 \u0301 cafe\u0301";
    for (const std::u16string needle : {u"", u"\u0301", u"\u0301\u0308\u0327"}) {
        EXPECT_TRUE(rangesIgnoringCaseAndDiacritics(text, needle).empty());
    }
    // Lone marks inside the text fold away and never stop a match.
    EXPECT_EQ(rangesIgnoringCaseAndDiacritics(u"\u0301cafe", u"cafe"), (std::vector<Utf16Range>{{1, 4}}));
}

TEST(FoldedSearch, LongTextsAreSearchedWhole) {
    std::u16string text(100'000, u'a');
    EXPECT_EQ(rangesIgnoringCaseAndDiacritics(text, u"aa").size(), 50'000u);
    // The worst case of a naive scan: every position matches all but the
    // last unit of the needle.
    const std::u16string needle = std::u16string(5'000, u'a') + u"b";
    EXPECT_TRUE(rangesIgnoringCaseAndDiacritics(text, needle).empty());
    text.back() = u'B';
    EXPECT_EQ(rangesIgnoringCaseAndDiacritics(text, needle), (std::vector<Utf16Range>{{100'000 - 5'001, 5'001}}));
}
