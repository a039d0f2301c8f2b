/*
 * Checks trimming in two steps: first which characters belong to each set, then what the trim
 * functions remove with those sets. Both UTF-8 and UTF-16 text are covered, as are results that
 * copy and results that only view the input. Bytes or units that do not form a character count as
 * content and stop the trimming.
 */
#include "platform/text/Trim.hpp"

#include <gtest/gtest.h>

using namespace vevu::text;

TEST(Trim, CharacterSets) {
    struct Case {
        char32_t c;
        bool spaceOrTab, lineEnd, whiteSpace;
    };
    // No character is in both of the first two sets, and white space is their union. The last
    // value lies just past the Unicode range and must be in none of them.
    const Case cases[] = {
        {U' ', true, false, true},       {U'\t', true, false, true},
        {0x00A0, true, false, true},  // NBSP is a space separator
        {0x3000, true, false, true},     {0x202F, true, false, true},
        {U'\n', false, true, true},      {U'\r', false, true, true},
        {0x0B, false, true, true},       {0x0C, false, true, true},
        {0x85, false, true, true},       {0x2028, false, true, true},
        {0x2029, false, true, true},     {0x200B, false, false, false},  // ZWSP is not white space
        {0xFEFF, false, false, false},   {U'a', false, false, false},
        {0x110000, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSpaceOrTab(c.c), c.spaceOrTab) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isLineEnd(c.c), c.lineEnd) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isSpaceOrLineEnd(c.c), c.spaceOrTab || c.lineEnd) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isUnicodeWhiteSpace(c.c), c.whiteSpace) << std::hex << uint32_t(c.c);
    }
}

TEST(Trim, TwoSets) {
    struct Case {
        std::string input, spaces, spacesAndLineEnds;
    };
    // With spaces alone, a line end at the edge shields the spaces behind it: "\n a \n" stays
    // whole, while the wider set reduces it to "a".
    const Case cases[] = {
        {"\u00a0 a b\t\u3000", "a b", "a b"},
        {"\n a \n", "\n a \n", "a"},
        {"\u2028a\u2029", "\u2028a\u2029", "a"},  // only the line-end set takes U+2028/9
        {"\r\n\u0085x\x0b", "\r\n\u0085x\x0b", "x"},
        {" \t ", "", ""},
        {"", "", ""},
        {"\u200ba\u200b", "\u200ba\u200b", "\u200ba\u200b"},
        {" a \u0301", "a \u0301", "a \u0301"},  // a mark keeps the space before it
        {" \xff ", "\xff", "\xff"},             // ill-formed bytes are kept
        {"\xe2\x80", "\xe2\x80", "\xe2\x80"},   // truncated U+2028 is not a line end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimSpaces(c.input), c.spaces) << c.input;
        EXPECT_EQ(trimSpacesAndLineEnds(c.input), c.spacesAndLineEnds) << c.input;
        const std::string_view view = trimmedView(c.input, TrimSet::spacesAndLineEnds);
        EXPECT_EQ(view, c.spacesAndLineEnds) << c.input;
        EXPECT_EQ(trimmedView(c.input, TrimSet::spaces), c.spaces) << c.input;
        // The view shares the input's memory, so it is valid only as long as the input. This must
        // hold for an empty result too, such as the one for " \t ".
        EXPECT_TRUE(view.data() >= c.input.data() && view.data() + view.size() <= c.input.data() + c.input.size())
            << "a view into the input";
    }
}

TEST(Trim, Utf16AndOneSided) {
    EXPECT_EQ(trimSpaces(u"\u00a0x\U0001F600 "), u"x\U0001F600");
    EXPECT_EQ(trimSpacesAndLineEnds(u"\u2028 x\n"), u"x");
    // Built from single units because a string literal cannot hold a lone surrogate.
    EXPECT_EQ(trim(std::u16string{u' ', char16_t(0xDC00), u' '}, TrimSet::spaces),
              std::u16string{char16_t(0xDC00)});  // lone surrogate stops trimming
    // The untouched side keeps its blanks, here the line feed and space after "a".
    EXPECT_EQ(trimStart(" \na\n ", TrimSet::spacesAndLineEnds), "a\n ");
    EXPECT_EQ(trimEnd(" \na\n ", TrimSet::spacesAndLineEnds), " \na");
    EXPECT_EQ(trimStart(u"\t a ", TrimSet::spaces), u"a ");
    EXPECT_EQ(trimEnd(u"\t a\u3000", TrimSet::spaces), u"\t a");
    // Empty text counts as blank, which is also why it trims to nothing below.
    EXPECT_TRUE(isBlank("", TrimSet::spaces));
    EXPECT_TRUE(isBlank(" \u00a0\t", TrimSet::spaces));
    // The line feed is outside this set, so the text is not blank until line ends count as well.
    EXPECT_FALSE(isBlank(" \n", TrimSet::spaces));
    EXPECT_TRUE(isBlank(" \n\u2029", TrimSet::spacesAndLineEnds));
}

TEST(Trim, TrimmedOrNilGivesNothingForBlankText) {
    EXPECT_EQ(trimmedOrNil("  Plans \n"), "Plans");
    // Only the edges are trimmed; the space between the letters stays.
    EXPECT_EQ(trimmedOrNil("\u2028a b\u00a0"), "a b");
    EXPECT_EQ(trimmedOrNil(" \t\r\n\u3000"), std::nullopt);
    EXPECT_EQ(trimmedOrNil(""), std::nullopt);
}
