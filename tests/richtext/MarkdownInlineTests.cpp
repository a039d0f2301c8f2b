#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <random>

#include "MarkdownTestSupport.hpp"
#include "platform/text/Regex.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/MarkdownPatterns.hpp"
#include "richtext/RichMarkdownInline.hpp"

namespace {
using vevu::fixtures::markdown::describe;
using vevu::RichMarkdown::inlineNodes;
using vevu::RichMarkdown::italicEnd;
using vevu::RichMarkdown::kMaxInlineNesting;
using vevu::RichMarkdown::strikeEnd;

struct InlineCase {
    const char* name;
    const char* input;
    const char* nodes;
};

TEST(MarkdownInline, ReadsSpansAndMarks) {
    const std::vector<InlineCase> cases = {
        {"bold and italic", "**bold** and *it*", "[bold]{bold} [ and ] [it]{italic}"},
        {"plain text is one node", "just words", "[just words]"},
        {"empty text gives nothing", "", ""},
        {"unclosed double asterisk is not italic", "**a", "[*] [*a]"},
        {"bold needs text inside", "****", "[*] [*] [*] [*]"},
        {"escaped asterisk", "a\\*b", "[a] [*] [b]"},
        {"backslash before a letter is dropped", "\\qx", "[q] [x]"},
        {"backslash at the end stays", "a\\", "[a] [\\]"},
        {"strike", "~~gone~~", "[gone]{strike}"},
        {"strike opener before a space is text", "~~ no~~", "[~] [~ no] [~] [~]"},
        {"strike closer after a tab is no closer", "~~a\t~~", "[~] [~a\t] [~] [~]"},
        {"italic opener before a space is text", "* a*", "[* a] [*]"},
        {"italic closer after a space is no closer", "*a *", "[*a ] [*]"},
        {"italic closer after a tab closes", "*a\t*", "[a\t]{italic}"},
        {"italic inside a word", "a*b*c", "[a] [b]{italic} [c]"},
        {"italic closes at the last of two asterisks", "*a**b*", "[a]{italic} [*]{italic} [b] [*]"},
        {"https link", "see [site](https://example.com) now", "[see ] [site]{link:https://example.com} [ now]"},
        {"http link", "[x](http://a.b/c?d=1)", "[x]{link:http://a.b/c?d=1}"},
        {"other schemes stay text", "[site](ftp://example.com)", "[[site](ftp://example.com)]"},
        {"upper-case scheme stays text", "[a](HTTPS://x)", "[[a](HTTPS://x)]"},
        {"address with a space is no link", "[a](https://x y)", "[[a](https://x y)]"},
        {"empty label is no link", "[](https://x)", "[[](https://x)]"},
        {"bold label: link first, then bold", "**[a](https://x)**", "[a]{link:https://x,bold}"},
        {"marks inside a label", "[**a** b](https://x)", "[a]{bold,link:https://x} [ b]{link:https://x}"},
        {"code span keeps its text", "`code **x**`", "[code **x**]{code}"},
        {"two backticks are text", "``", "[`] [`]"},
        {"code inside bold", "**a `b`**", "[a ]{bold} [b]{code,bold}"},
        {"struck link", "~~[a](https://x)~~", "[a]{link:https://x,strike}"},
        {"strike skips a code span holding ~~", "~~a `~~` b~~", "[a ]{strike} [~~]{code,strike} [ b]{strike}"},
        {"escaped tilde does not close", "~~a\\~~b~~", "[a]{strike} [~]{strike} [~b]{strike}"},
        {"non-ASCII text", "**é🙂** ü", "[é🙂]{bold} [ ü]"},
    };
    for (const InlineCase& c : cases) {
        EXPECT_EQ(describe(inlineNodes(std::string(c.input))), c.nodes) << c.name;
    }
}

// After one "~~" without a closer no later "~" of the same span opens a
// strike, even one that would find a closer; a nested span starts afresh.
TEST(MarkdownInline, FailedStrikeDisablesLaterOpenersInTheSameSpan) {
    EXPECT_EQ(describe(inlineNodes(std::string("~~a **`** ~~b~~ `"))), "[~] [~a ] [`]{bold} [ ] [~] [~b] [~] [~ ] [`]");
    EXPECT_EQ(describe(inlineNodes(std::string("~~a **`** **~~b~~** `"))),
              "[~] [~a ] [`]{bold} [ ] [b]{strike,bold} [ ] [`]");
}

TEST(MarkdownInline, CountsScalarsNotUtf16Units) {
    // The emoji takes two UTF-16 units; the link's length must still be
    // counted in scalars, or the text after it would be cut or repeated.
    EXPECT_EQ(describe(inlineNodes(std::string("[🙂🙂](https://x/🙂)rest"))),
              "[🙂🙂]{link:https://x/🙂} [rest]");
    EXPECT_EQ(italicEnd(U"*🙂*", 1), 2u);
    EXPECT_EQ(strikeEnd(U"~~🙂~~", 0), 3u);
}

TEST(MarkdownInline, StrikeEndSkipsLinksCodeAndEscapes) {
    struct Case {
        std::u32string text;
        std::optional<std::size_t> closer;
    };
    const std::vector<Case> cases = {
        {U"~~a~~", 3},
        {U"~~a~~b~~", 3},
        {U"~~~~", std::nullopt},  // the closer must come after the first scalar
        {U"~~ a~~", std::nullopt},
        {U"~~a ~~", std::nullopt},
        {U"~~[~~](https://x)~~", 17},
        {U"~~[~~](ftp://x)~~", 3},
        {U"~~`~~`~~", 6},
        {U"~~\\~~~", 4},
        {U"~", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(strikeEnd(c.text, 0), c.closer);
}

// The link reader agrees with the link pattern, white space of every kind
// included.
TEST(MarkdownInline, LinkLookupAgreesWithThePattern) {
    static const std::vector<std::u16string_view> pieces = {
        u"[",    u"]",   u"(", u")",  u"a",      u" ",      u"\t",     u"\u3000",
        u"🙂", u"x.y", u"/", u"\v", u"\u0085", u"\u2028", u"\u00A0",
    };
    static const std::vector<std::u16string_view> schemes = {u"http://", u"https://", u"HTTP://", u"ftp://", u""};
    const vevu::text::Regex link(vevu::RichMarkdown::patterns::link);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<std::size_t> scheme(0, schemes.size() - 1);
    std::uniform_int_distribution<int> length(0, 3);
    std::bernoulli_distribution usually(0.85);
    const auto somePieces = [&] {
        std::u16string out;
        for (int k = length(random); k > 0; --k) out += pieces[piece(random)];
        return out;
    };
    int links = 0;
    for (int n = 0; n < 20000; ++n) {
        // "[label](scheme address)tail", each part liable to be broken.
        std::u16string text = u"[" + somePieces();
        if (usually(random)) text += u"]";
        if (usually(random)) text += u"(";
        text += schemes[scheme(random)];
        text += somePieces();
        if (usually(random)) text += u")";
        text += somePieces();
        const vevu::RichMarkdown::InlineText prepared(text);
        const auto found = prepared.linkAt(0, prepared.size());
        const auto match = link.firstMatch(text);
        ASSERT_EQ(found.has_value(), match.has_value()) << vevu::text::toUtf8(text);
        if (!found) continue;
        ++links;
        EXPECT_EQ(found->href, vevu::text::toUtf8(match->groupText(text, 2)));
        EXPECT_EQ(prepared.utf8(found->labelBegin, found->labelEnd), vevu::text::toUtf8(match->groupText(text, 1)));
        EXPECT_EQ(prepared.utf8(0, found->end), vevu::text::toUtf8(match->groupText(text, 0)));
    }
    EXPECT_GT(links, 100);
}

// A text without any character a span starts with is taken as one plain run
// without preparing it for the rules; the rules read such texts, and texts
// one marker away from them, the same way.
TEST(MarkdownInline, TextsWithoutMarkersReadAsTheRulesReadThem) {
    static const std::vector<std::u16string> pieces = {u"a",
                                                       u" ",
                                                       u"\t",
                                                       u"\u00e9",
                                                       u"e\u0301",
                                                       u"\U0001F642",
                                                       u"]",
                                                       u"(",
                                                       u")",
                                                       u"_",
                                                       u"#",
                                                       u"|",
                                                       std::u16string(1, char16_t(0xD83D)),
                                                       std::u16string(1, char16_t(0xDE42)),
                                                       u"*",
                                                       u"~",
                                                       u"`",
                                                       u"[",
                                                       u"\\"};
    std::mt19937 random(20261217);
    std::uniform_int_distribution<std::size_t> plainPiece(0, pieces.size() - 6);
    std::uniform_int_distribution<std::size_t> anyPiece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    std::bernoulli_distribution markerless(0.7);
    for (int n = 0; n < 20000; ++n) {
        const bool plain = markerless(random);
        std::u16string text;
        for (int k = length(random); k > 0; --k) text += pieces[plain ? plainPiece(random) : anyPiece(random)];
        const vevu::RichMarkdown::InlineText prepared(text);
        ASSERT_EQ(describe(inlineNodes(text)), describe(inlineNodes(prepared, 0, prepared.size())))
            << vevu::text::toUtf8(text);
    }
}

// The nodes of a run are collected in a list the thread keeps from run to
// run: what a run gives does not depend on the runs read before it, nor on
// a run so long that the list is let go.
TEST(MarkdownInline, RunsReadTheSameWhateverWasReadBefore) {
    static const std::vector<std::string> pieces = {"a", " ",  "**",  "*", "~~", "`",    "[x](https://e.x/",
                                                    ")", "\\", "\\*", "]", "é",  "🙂", "_"};
    std::mt19937 random(20261219);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::vector<std::string> runs;
    for (int n = 0; n < 3000; ++n) {
        std::string run;
        for (int k = length(random); k > 0; --k) run += pieces[piece(random)];
        runs.push_back(std::move(run));
    }
    // Thousands of nodes: more than the kept list is allowed to hold.
    runs.insert(runs.begin() + 1500, std::string(6000, '['));
    std::vector<std::string> inOrder;
    for (const std::string& run : runs) inOrder.push_back(describe(inlineNodes(run)));
    for (std::size_t i = runs.size(); i-- > 0;) {
        ASSERT_EQ(describe(inlineNodes(runs[i])), inOrder[i]) << runs[i];
    }
    EXPECT_EQ(inlineNodes(runs[1500]).size(), 6000u);
}

// A prepared text takes over the room the thread kept from the last one it
// let go: texts alive at the same time never share it, and a text prepared
// after a longer or shorter one answers only for itself.
TEST(MarkdownInline, PreparedTextsAliveTogetherKeepTheirOwnTables) {
    using vevu::RichMarkdown::InlineText;
    const auto at = [](std::size_t k) { return k == InlineText::npos ? std::string("-") : std::to_string(k); };
    const auto answers = [&](const InlineText& t) {
        return std::to_string(t.size()) + " " + t.utf8(0, t.size()) + " " + at(t.findDoubleStar(0, t.size())) + " " +
               at(t.findBacktick(0, t.size())) + " " + at(t.findSpecial(0, t.size()));
    };
    const std::u16string longText = u"a long line of plain words, then **bold** and `code` at last";
    { const InlineText warm(longText); }
    const InlineText first(u"x **y**");
    const std::string firstAnswers = answers(first);
    EXPECT_EQ(firstAnswers, "7 x **y** 2 - 2");
    {
        const InlineText second(u"`z`");
        EXPECT_EQ(answers(second), "3 `z` - 0 0");
        EXPECT_EQ(answers(first), firstAnswers);
    }
    const InlineText third(longText);
    EXPECT_EQ(answers(third), answers(InlineText(longText)));
    EXPECT_EQ(answers(first), firstAnswers);
    const InlineText shorter(u"*");
    EXPECT_EQ(answers(shorter), "1 * - - 0");
}

// Inputs built to make a naive reading rescan the text once per marker:
// each must come back quickly and with the text intact.
TEST(MarkdownInline, PathologicalInputsStayLinear) {
    std::string tildes;
    for (int i = 0; i < 40000; ++i) tildes += "~~a ";
    std::vector<vevu::TipTapNode> nodes = inlineNodes(tildes);
    std::string joined;
    for (const auto& node : nodes) {
        joined += *node.text;
        EXPECT_FALSE(node.marks.has_value());
    }
    EXPECT_EQ(joined, tildes);

    const std::string brackets(100000, '[');
    EXPECT_EQ(inlineNodes(brackets).size(), brackets.size());

    std::string stars;
    for (int i = 0; i < 30000; ++i) stars += "*a ";
    EXPECT_EQ(inlineNodes(stars).size(), 30000u);
}

// "*a *a *a ... ***" nests one italic span per "*a": far too deep to follow.
TEST(MarkdownInline, DeepNestingIsBounded) {
    std::string text;
    const int depth = 2000;
    for (int i = 0; i < depth; ++i) text += "*a ";
    text += std::string(depth + 1, '*');
    const std::vector<vevu::TipTapNode> nodes = inlineNodes(text);
    std::size_t deepest = 0;
    for (const auto& node : nodes) {
        deepest = std::max(deepest, node.marks ? node.marks->size() : 0);
    }
    EXPECT_EQ(deepest, kMaxInlineNesting);

    // A few levels are followed exactly.
    EXPECT_EQ(describe(inlineNodes(std::string("*a *b ***"))), "[a ]{italic} [b ]{italic,italic} [*]{italic,italic}");
}

}  // namespace
