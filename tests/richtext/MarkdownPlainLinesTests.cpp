// The hand reading of the line patterns on plain ASCII lines against the
// regular expressions themselves, on a seeded corpus of lines made of the
// characters those patterns care about, and the lines that must be left to
// the regular expressions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/text/Regex.hpp"
#include "platform/text/Trim.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownLines.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/MarkdownPlainLines.hpp"
#include "richtext/RichMarkdownLists.hpp"

namespace vevu::RichMarkdown {
namespace {

std::vector<std::u16string> seededLines(std::size_t count) {
    static const std::vector<std::u16string_view> pieces = {u" ",  u"\t", u"-", u"*",   u"+", u"#", u">", u"1",
                                                            u"42", u".",  u"a", u"b c", u"|", u"`", u"~", u"\\"};
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 9);
    std::vector<std::u16string> lines;
    for (std::size_t n = 0; n < count; ++n) {
        std::u16string line;
        for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string shown(std::u16string_view line) { return "'" + text::toUtf8(line) + "'"; }

TEST(MarkdownPlainLines, ListLinesAgreeWithThePattern) {
    const text::Regex pattern(patterns::listLine);
    int items = 0;
    for (const std::u16string& line : seededLines(40000)) {
        ASSERT_TRUE(isPlainAsciiLine(line));
        const auto plain = plainListLine(line);
        const auto groups = captures(pattern, line);
        ASSERT_EQ(plain.has_value(), groups.has_value()) << shown(line);
        if (!plain) continue;
        ++items;
        EXPECT_EQ(plain->indent, (*groups)[0]) << shown(line);
        EXPECT_EQ(plain->bullet, (*groups)[1]) << shown(line);
        EXPECT_EQ(plain->digits, (*groups)[2]) << shown(line);
        EXPECT_EQ(plain->text, (*groups)[3]) << shown(line);
    }
    EXPECT_GT(items, 500);
}

TEST(MarkdownPlainLines, TableSeparatorsAgreeWithThePattern) {
    static const std::vector<std::u16string_view> pieces = {u"|", u"-", u"--", u":", u":-:", u" ", u"\t", u"a", u"\\"};
    const text::Regex pattern(patterns::tableSeparator);
    std::mt19937 random(20261219);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 10);
    int separators = 0;
    for (int n = 0; n < 40000; ++n) {
        std::u16string line;
        for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
        ASSERT_TRUE(isPlainAsciiLine(line));
        const bool plain = plainTableSeparator(line);
        ASSERT_EQ(plain, pattern.matches(line)) << shown(line);
        separators += plain ? 1 : 0;
    }
    EXPECT_GT(separators, 500);
}

TEST(MarkdownPlainLines, HeadingsAndQuotesAgreeWithThePatterns) {
    const text::Regex heading(patterns::heading);
    const text::Regex quoteLine(patterns::quoteLine);
    const text::Regex quoteMarker(patterns::quoteMarker);
    int headings = 0, quotes = 0;
    for (const std::u16string& line : seededLines(40000)) {
        // Both patterns are applied to lines trimmed of spaces.
        const std::u16string_view t = trimmedLineView(line);
        const auto plain = plainHeading(t);
        const auto groups = captures(heading, t);
        ASSERT_EQ(plain.has_value(), groups.has_value()) << shown(t);
        if (plain) {
            ++headings;
            EXPECT_EQ(plain->hashes, (*groups)[0]) << shown(t);
            EXPECT_EQ(plain->text, (*groups)[1]) << shown(t);
        }
        ASSERT_EQ(plainQuoteLine(t), quoteLine.matches(t)) << shown(t);
        if (plainQuoteLine(t)) ++quotes;
        if (t.starts_with(u'>')) {
            EXPECT_EQ(plainQuoteText(t), quoteMarker.replaceFirst(t, u"")) << shown(t);
        }
    }
    EXPECT_GT(headings, 200);
    EXPECT_GT(quotes, 200);
}

// Characters that the patterns' "\s", "\d", "." or "$" read otherwise than a
// space, tab or ASCII digit would: lines holding one are never plain, and
// the list reading there is still the pattern's.
TEST(MarkdownPlainLines, LinesWithOtherCharactersAreLeftToThePatterns) {
    const std::vector<std::u16string> lines = {
        u"-\u00A0milk", u"-\u2003milk", u"-\vmilk",       u"-\fmilk",      u"- milk\r",
        u"- a\u0085b",  u"- a\u2028b",  u"\u0661. one",   u"\uFF11. one",  u"- caf\u00E9",
        u"-\x1Fmilk",   u"- a\x7F",     u"1.\u3000three", u"- \U0001F642", u"\r- a",
    };
    const text::Regex pattern(patterns::listLine);
    for (const std::u16string& line : lines) {
        EXPECT_FALSE(isPlainAsciiLine(line)) << shown(line);
        const auto item = listLine(line);
        const auto groups = captures(pattern, line);
        ASSERT_EQ(item.has_value(), groups.has_value()) << shown(line);
        if (item) {
            EXPECT_EQ(item->text, trimmedLine((*groups)[3])) << shown(line);
        }
    }
}

// Lines are trimmed unit by unit; the scalar-wise trim of the text layer
// must agree, on spaces of every kind, line ends, pairs and lone halves of
// surrogates.
TEST(MarkdownPlainLines, TrimmingByUnitsAgreesWithTrimmingByScalars) {
    static const std::vector<std::u16string_view> pieces = {
        u" ",  u"\t",     u"\u00A0", u"\u2003",     u"\u3000", u"\u200B",
        u"\r", u"\u2028", u"a",      u"\U0001F642", u"\xD83D", u"\xDE42",
    };
    std::mt19937 random(20261218);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 7);
    for (int n = 0; n < 20000; ++n) {
        std::u16string line;
        for (int k = length(random); k > 0; --k) line += pieces[piece(random)];
        ASSERT_EQ(trimmedLine(line), text::trim(line, text::TrimSet::spaces)) << shown(line);
    }
}

}  // namespace
}  // namespace vevu::RichMarkdown
