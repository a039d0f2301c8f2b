/*
 * Checks how one mention token is exchanged for another, first in plain strings and then in
 * document trees. The string table fixes the rules: what counts as a standalone mention, how
 * letter case is treated and what happens to the spaces around it. The document tests build trees
 * with the two helpers and show that the same rules apply to each text node by itself, while
 * marks, attributes and structure stay as they were. The last test repeats this on a tree deep
 * enough to break a recursive walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TipTapDoc.hpp"
#include "writes/mentions/MentionRewrite.hpp"

namespace vevu {
namespace {

TEST(MentionRewrite, Text) {
    struct Case {
        const char* oldToken;
        const char* newToken;
        const char* text;
        const char* expected;
    };
    // A text without a replacement comes back exactly as given, double spaces included. One
    // replacement is enough to tidy the whole text: in the row before the last, two spaces, two
    // tabs and three spaces each become one space while both line ends stay. The last row needs
    // this too, since taking @sam out of "hi @sam there" leaves two spaces in a row.
    const std::vector<Case> cases = {
        // Left alone, runs of spaces included.
        {"   ", "@x", "a  @b  c", "a  @b  c"},
        {"\t", "@x", "a \t\t b", "a \t\t b"},
        {"@sam", "@sam", "hi  @sam", "hi  @sam"},
        {"@sam", "@sl", "no  mention  here", "no  mention  here"},
        // Standalone at the start, the end, after line ends, before punctuation.
        {"@sam", "@sam-lee", "@sam", "@sam-lee"},
        {"@sam", "@sl", "ask @sam", "ask @sl"},
        {"@sam", "@sl", "x\n@sam\n", "x\n@sl\n"},
        {"@sam", "@sl", "@sam. @sam, @sam; @sam: @sam! @sam?", "@sl. @sl, @sl; @sl: @sl! @sl?"},
        {"@sam", "@sl", "@sam @sam", "@sl @sl"},
        // Not standalone.
        {"@sam", "@sl", "@sam/notes @sam-lee @sam_x @sam2 @samuel", "@sam/notes @sam-lee @sam_x @sam2 @samuel"},
        {"@sam", "@sl", "me@sam (@sam) '@sam'", "me@sam (@sam) '@sam'"},
        // Case of the old mention does not matter; the new token goes in as given.
        {"@sam", "@Sam-Lee", "@SAM and @Sam", "@Sam-Lee and @Sam-Lee"},
        {"@zo\u00eb", "@z", "hi @ZO\u00cb!", "hi @z!"},
        {"@strasse", "@s", "@STRASSE @Stra\u00dfe", "@s @s"},  // full case folding
        // Pattern and template characters are literal.
        {"#a.b", "#c", "#axb #a.b", "#axb #c"},
        {"@a+b", "@c", "@aab @a+b", "@aab @c"},
        {"@sam", "@s$1\\x", "@sam", "@s$1\\x"},
        // A replacement shrinks every run of spaces and tabs, also far away; line ends stay.
        {"@sam", "@sl", "a  b\t\tc\n\n@sam   d", "a b c\n\n@sl d"},
        {"@sam", "", "hi @sam there", "hi there"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MentionRewrite::replace(c.oldToken, c.newToken, c.text), c.expected)
            << c.oldToken << " -> " << c.newToken << " in " << c.text;
    }
}

// Marks are the fifth argument of the node, so the two between text and marks, content and
// attributes, are passed as empty.
TipTapNode textNode(std::string text, std::optional<JSONArray> marks = std::nullopt) {
    return TipTapNode("text", std::move(text), std::nullopt, std::nullopt, std::move(marks));
}

TipTapNode paragraph(std::vector<TipTapNode> children, std::optional<JSONValue> attrs = std::nullopt) {
    return TipTapNode("paragraph", std::nullopt, std::move(children), std::move(attrs));
}

TEST(MentionRewrite, DocumentRewritesEveryTextNodeAndKeepsTheRest) {
    const JSONArray bold{JSONObject{{"type", "bold"}}};
    // The second attribute holds the old token on purpose, to show that only node text is
    // rewritten.
    const JSONValue attrs = JSONObject{{"textAlign", "left"}, {"note", "@sam"}};
    const TipTapDoc document(
        "doc",
        {
            paragraph({textNode("hi  @sam"), textNode("@sam.", bold)}, attrs),
            TipTapNode("bulletList", std::nullopt,
                       std::vector<TipTapNode>{TipTapNode("listItem", std::nullopt,
                                                          std::vector<TipTapNode>{paragraph({textNode("ask @Sam")})})}),
            TipTapNode("hardBreak"),
            paragraph({}),
            paragraph({textNode("x"), textNode("@sam-lee stays  as is")}),
        });
    // Spaces shrink node by node: "hi  @sam" had a replacement and loses its double space, while
    // the last paragraph keeps its own because nothing was replaced in that node.
    const TipTapDoc expected(
        "doc",
        {
            paragraph({textNode("hi @sl"), textNode("@sl.", bold)}, attrs),  // attributes are not text
            TipTapNode("bulletList", std::nullopt,
                       std::vector<TipTapNode>{TipTapNode("listItem", std::nullopt,
                                                          std::vector<TipTapNode>{paragraph({textNode("ask @sl")})})}),
            TipTapNode("hardBreak"),
            paragraph({}),
            paragraph({textNode("x"), textNode("@sam-lee stays  as is")}),
        });
    EXPECT_EQ(MentionRewrite::replace("@sam", "@sl", document), expected);
}

TEST(MentionRewrite, DocumentTokensSplitAcrossNodesAreNotFound) {
    // Side by side the two nodes read "hi @sam", but neither holds the whole token, and they are
    // not joined for the search.
    const TipTapDoc document("doc", {paragraph({textNode("hi @s"), textNode("am")})});
    EXPECT_EQ(MentionRewrite::replace("@sam", "@sl", document), document);
}

TEST(MentionRewrite, DocumentEdgeCases) {
    const TipTapDoc empty("doc", {});
    EXPECT_EQ(MentionRewrite::replace("@sam", "@sl", empty), empty);
    // Neither the type of the document nor a text node directly at the top, outside a paragraph,
    // keeps the rewrite from happening.
    const TipTapDoc other("other", {textNode("@sam")});
    EXPECT_EQ(MentionRewrite::replace("@sam", "@sl", other), TipTapDoc("other", {textNode("@sl")}));
    const TipTapDoc blank("doc", {textNode("a  @sam")});
    // A blank old token would match any space; the text must come back with both of its spaces.
    EXPECT_EQ(MentionRewrite::replace(" ", "@sl", blank), blank);
}

TEST(MentionRewrite, DeeplyNestedDocumentsDoNotExhaustTheStack) {
    constexpr int kDepth = 20000;
    // Built from the inside out: each turn wraps the node made so far. Moving it into the list
    // avoids copying the whole chain on every turn.
    TipTapNode node = textNode("@sam");
    for (int i = 0; i < kDepth; ++i) {
        std::vector<TipTapNode> children;
        children.push_back(std::move(node));
        node = TipTapNode("blockquote", std::nullopt, std::move(children));
    }
    // The copy into the document and the destruction of both trees go through the same 20000
    // levels as the rewrite, so they must not recurse per level either.
    const TipTapDoc rewritten = MentionRewrite::replace("@sam", "@sl", TipTapDoc("doc", {node}));
    const TipTapNode* inner = &rewritten.content.front();
    int depth = 0;
    // Walks down by pointer in a loop, so the check itself needs no deep stack. It ends at the
    // text node, which has no content.
    while (inner->content && !inner->content->empty()) {
        inner = &inner->content->front();
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    EXPECT_EQ(inner->text, "@sl");
}

}  // namespace
}  // namespace vevu
