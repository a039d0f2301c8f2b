// The composer's rich text against capture parsing: the lines of a block,
// the plain text of the blocks, and the blocks rebuilt against the text the
// note was filed with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/JSONValue.hpp"
#include "model/TipTapDoc.hpp"
#include "model/TipTapNode.hpp"

namespace vevu {
namespace rich_capture_text_tests {

using Nodes = std::vector<TipTapNode>;

TipTapNode text(const std::string& value) { return TipTapNode("text", value); }
// The mark goes in the last argument, after the content and the attributes, which stay unset. Two
// text nodes with equal words but different marks are meant to compare unequal, which is how the
// tests below tell a kept block from a rebuilt one.
TipTapNode bold(const std::string& value) {
    return TipTapNode("text", value, std::nullopt, std::nullopt,
                      JSONArray{JSONValue(JSONObject{{"type", JSONValue("bold")}})});
}
TipTapNode hardBreak() { return TipTapNode("hardBreak"); }
TipTapNode paragraph(Nodes children) { return TipTapNode("paragraph", std::nullopt, std::move(children)); }
// Has no content at all, unlike paragraph({}), which would hold an empty list of children. The
// expected bodies below use this form.
TipTapNode emptyParagraph() { return TipTapNode("paragraph"); }
TipTapNode plainParagraph(const std::string& line) { return paragraph({text(line)}); }
JSONValue levelAttrs(int level) { return JSONValue(JSONObject{{"level", JSONValue(level)}}); }
TipTapNode heading(int level, Nodes children) {
    return TipTapNode("heading", std::nullopt, std::move(children), levelAttrs(level));
}
TipTapNode codeBlock(const std::string& code) {
    return TipTapNode("codeBlock", std::nullopt, Nodes{text(code)},
                      JSONValue(JSONObject{{"language", JSONValue("python")}}));
}

TEST(RichCaptureText, TheLinesOfABlockAndThePlainTextOfBlocks) {
    struct Case {
        const char* name;
        TipTapNode block;
        std::vector<std::string> lines;
    };
    // Marks vanish and adjacent text nodes join into one line; only a hard break or a newline
    // inside code starts another. The fences of a code block count as lines of their own, so an
    // empty block still gives three, and indentation after a break is kept.
    const std::vector<Case> cases{
        {"a paragraph", paragraph({bold("Call"), text(" Ana")}), {"Call Ana"}},
        {"an empty paragraph", emptyParagraph(), {""}},
        {"a hard break, its second line indented", paragraph({text("a"), hardBreak(), text("  b")}), {"a", "  b"}},
        {"a code block", codeBlock("x = 1\ny = 2"), {"```", "x = 1", "y = 2", "```"}},
        {"an empty code block", TipTapNode("codeBlock"), {"```", "", "```"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppModel::plainLines(c.block), c.lines);
    }
    // The lines of all blocks are joined by single newlines: "a", "", "```", "x", "```", "b". The
    // empty paragraph is visible only as the doubled newline after "a".
    EXPECT_EQ(AppModel::plainText({plainParagraph("a"), emptyParagraph(), codeBlock("x"), plainParagraph("b")}),
              "a\n\n```\nx\n```\nb");
    EXPECT_EQ(AppModel::plainText({}), "");
}

TEST(RichCaptureText, BlocksAreRebuiltAgainstTheFiledText) {
    const TipTapNode marked = paragraph({bold("Call"), text(" Ana")});
    const TipTapNode indented = paragraph({bold("a"), hardBreak(), text("  b")});
    // "café" typed with a combining accent, filed composed.
    const TipTapNode decomposed = plainParagraph("cafe\xcc\x81");
    // The filed text will be "Buy milk", without the "/errands" part, so this line no longer
    // matches and the paragraph has to be rebuilt.
    TipTapNode alignedParagraph = paragraph({bold("Buy milk /errands")});
    alignedParagraph.attrs = JSONValue(JSONObject{{"textAlign", JSONValue("center")}});
    // The expected rebuild: the same type and the same alignment, but one unmarked text node,
    // since the bold run covered words that are gone.
    TipTapNode keptKind("paragraph", std::nullopt, Nodes{text("Buy milk")}, alignedParagraph.attrs);

    struct Case {
        const char* name;
        Nodes blocks;
        std::string filed;
        Nodes body;
    };
    // Block lines are matched in order against the filed lines, ignoring indentation: "  b" is
    // found as "b" and the block keeps its two spaces. A line without a match must not use up a
    // filed line. With "alpha", "beta", "gamma" filed as "alpha\ngamma", "beta" is dropped and
    // "gamma" still finds its place. In the "Title\n" case "/errands" likewise leaves the empty
    // second line for the empty paragraph after it.
    const std::vector<Case> cases{
        {"every line found: kept whole with its marks", {marked, indented}, "Call Ana\na\nb", {marked, indented}},
        {"canonically equal lines are found", {decomposed}, "caf\xc3\xa9", {decomposed}},
        {"a paragraph the parser changed keeps its kind and attributes, not its marks",
         {alignedParagraph},
         "Buy milk",
         {keptKind}},
        {"a one-line heading keeps its level",
         {heading(2, {bold("Plan /work")})},
         "Plan",
         {heading(2, {text("Plan")})}},
        {"a two-line heading becomes plain paragraphs",
         {heading(2, {text("Plan /work"), hardBreak(), text("next")})},
         "Plan\nnext",
         {plainParagraph("Plan"), plainParagraph("next")}},
        {"a line parsed to nothing leaves the empty text line to the next block",
         {paragraph({text("Title"), hardBreak(), text("/errands")}), emptyParagraph()},
         "Title\n",
         {plainParagraph("Title"), emptyParagraph()}},
        {"a line found nowhere is dropped and its block disappears",
         {plainParagraph("alpha"), plainParagraph("beta"), plainParagraph("gamma")},
         "alpha\ngamma",
         {plainParagraph("alpha"), plainParagraph("gamma")}},
        {"a code block found with its fences", {codeBlock("x = 1")}, "```\nx = 1\n```", {codeBlock("x = 1")}},
        {"a code block without its fences in the text", {codeBlock("x = 1")}, "x = 1", {plainParagraph("x = 1")}},
        {"more block lines than text lines",
         {plainParagraph("a"), paragraph({text("b"), hardBreak(), text("c")})},
         "a\nb",
         {plainParagraph("a"), plainParagraph("b")}},
        {"text lines left over are not used", {plainParagraph("a")}, "a\nextra", {plainParagraph("a")}},
        {"every block gone", {plainParagraph("zzz")}, "", {emptyParagraph()}},
        {"no blocks", {}, "whatever", {emptyParagraph()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The result holds at least one block: when nothing survives, or there were no blocks, a
        // single empty paragraph stands in.
        const TipTapDoc body = AppModel::richBody(c.blocks, c.filed);
        EXPECT_EQ(body.type, "doc");
        // Compares nodes with their marks and attributes, not only their words; a mismatch prints
        // the body as JSON.
        EXPECT_EQ(body.content, c.body) << TipTapDoc("doc", body.content).toJSONText();
    }
}

TEST(RichCaptureText, BlocksReadBackFromTheirOwnPlainTextAreKeptWhole) {
    // Chosen to cover what plain text loses or alters: a heading level, an empty block, a
    // multi-line code block with its language, a mark in mid-line and a tab after a hard break.
    const Nodes blocks{heading(1, {bold("Trip")}), emptyParagraph(), codeBlock("ls -la\ncd /tmp"),
                       paragraph({text("pack "), bold("boots"), hardBreak(), text("\tand socks")})};
    // The filed text here is the blocks' own, so each line finds its match and the blocks must
    // come back equal. A change to plainText() that richBody() does not follow shows up here.
    EXPECT_EQ(AppModel::richBody(blocks, AppModel::plainText(blocks)).content, blocks);
}

}  // namespace rich_capture_text_tests
}  // namespace vevu
