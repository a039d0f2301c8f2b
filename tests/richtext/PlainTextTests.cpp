/*
 * Checks how a document tree is flattened into plain text: blocks contribute line ends, table rows
 * become single lines, and the result is trimmed at both ends. Most tests build a tree from JSON
 * with doc() and compare the string that plainText returns. The same function is called with a
 * whole document, a list of nodes and a single node. The last tests cover very deep trees and the
 * folding of white space in cells, where a long input must still give an exact result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "richtext/PlainText.hpp"

namespace {
using vevu::TipTapDoc;
using vevu::TipTapNode;
using vevu::fixtures::conversion::doc;
namespace RichMarkdown = vevu::RichMarkdown;

// One row of a test table; the content is wrapped in a "doc" root before it is parsed.
struct PlainTextCase {
    const char* name;
    const char* content;  // the "content" array of a document
    const char* plain;
};

// Line ends add up as blocks close. In the heading and list case "Plan" adds one, the paragraph
// "a" adds one and its list item another, giving "Plan\na\n\nb" once the end is trimmed. The quote
// works alike: "r" ends its paragraph and then the quote, so a blank line comes before "s".
TEST(PlainText, ExtractsEachKindOfBlock) {
    const std::vector<PlainTextCase> cases = {
        {"empty document", R"([])", ""},
        {"heading then bullet list: an item's paragraph ends with two line ends",
         R"([{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Plan"}]},
             {"type":"bulletList","content":[
               {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
               {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])",
         "Plan\na\n\nb"},
        {"a code block adds no line end",
         R"([{"type":"codeBlock","content":[{"type":"text","text":"x"}]},
             {"type":"paragraph","content":[{"type":"text","text":"y"}]}])",
         "xy"},
        {"hard break",
         R"([{"type":"paragraph","content":[{"type":"text","text":"x"},{"type":"hardBreak"},{"type":"text","text":"y"}]}])",
         "x\ny"},
        {"quote holding two paragraphs",
         R"([{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q"}]},
                                             {"type":"paragraph","content":[{"type":"text","text":"r"}]}]},
             {"type":"paragraph","content":[{"type":"text","text":"s"}]}])",
         "q\nr\n\ns"},
        {"nested ordered list",
         R"([{"type":"orderedList","attrs":{"start":3},"content":[
               {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                 {"type":"orderedList","content":[
                   {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}]}]}])",
         "a\nb"},
        {"unknown node types add their text and children but no line end",
         R"([{"type":"mention","text":"@bob"},{"type":"callout","content":[{"type":"text","text":"!"}]},
             {"type":"paragraph","content":[{"type":"text","text":"z"}]}])",
         "@bob!z"},
        {"only white space and line ends",
         R"([{"type":"paragraph","content":[{"type":"text","text":" \t"}]},{"type":"paragraph"},
             {"type":"paragraph","content":[{"type":"hardBreak"},{"type":"text","text":"\u00a0\u2028"}]}])",
         ""},
        {"text is trimmed at both ends but kept inside",
         R"([{"type":"paragraph","content":[{"type":"text","text":"  a  b \n"}]}])", "a  b"},
        {"an empty text adds nothing",
         R"([{"type":"paragraph","content":[{"type":"text","text":""},{"type":"text","text":"k"}]}])", "k"},
    };
    for (const PlainTextCase& c : cases) {
        const TipTapDoc d = doc(std::string(R"({"type":"doc","content":)") + c.content + "}");
        EXPECT_EQ(RichMarkdown::plainText(d), c.plain) << c.name;
        // The list overload must give the same text as the document, whose root adds nothing of
        // its own.
        EXPECT_EQ(RichMarkdown::plainText(d.content), c.plain) << c.name;
    }
}

// A table cell: paragraph texts joined with spaces, line ends and the white
// space around them folded into one space, empty cells dropped.
TEST(PlainText, TablesGiveOneLinePerRow) {
    // The cases also fix what a cell ignores: the "text" set directly on a tableCell is not read,
    // only its content, unlike the unknown "mention" node outside tables. In the nested case the
    // inner rows do not start new lines, because everything inside the outer cell folds into "p q
    // r", and "s" follows as the next cell of the same row.
    const std::vector<PlainTextCase> cases = {
        {"header row and a row with an empty cell",
         R"([{"type":"table","content":[
               {"type":"tableRow","content":[
                 {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"A"}]}]},
                 {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"B"}]}]}]},
               {"type":"tableRow","content":[
                 {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}]},
                 {"type":"tableCell","content":[{"type":"paragraph"}]}]}]}])",
         "A B\n1"},
        {"a cell with two paragraphs and white space around the break",
         R"([{"type":"table","content":[{"type":"tableRow","content":[
               {"type":"tableCell","content":[
                 {"type":"paragraph","content":[{"type":"text","text":"a  "}]},
                 {"type":"paragraph","content":[{"type":"text","text":"\tb"}]}]},
               {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":" c "}]}]}]}]},
             {"type":"paragraph","content":[{"type":"text","text":"after"}]}])",
         "a b c\nafter"},
        {"rows without cells and cells without content",
         R"([{"type":"table","content":[{"type":"tableRow"},{"type":"tableRow","content":[{"type":"tableCell"}]},
             {"type":"tableRow","content":[{"type":"tableCell","text":"ignored",
               "content":[{"type":"text","text":"x"}]}]}]}])",
         "x"},
        {"a table nested in a cell is read as the cell's own text",
         R"([{"type":"tableRow","content":[{"type":"tableCell","content":[
               {"type":"table","content":[
                 {"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"text","text":"p"}]},
                                              {"type":"tableCell","content":[{"type":"text","text":"q"}]}]},
                 {"type":"tableRow","content":[{"type":"tableCell","content":[{"type":"text","text":"r"}]}]}]}]},
               {"type":"tableCell","content":[{"type":"text","text":"s"}]}]}])",
         "p q r s"},
    };
    for (const PlainTextCase& c : cases) {
        const TipTapDoc d = doc(std::string(R"({"type":"doc","content":)") + c.content + "}");
        EXPECT_EQ(RichMarkdown::plainText(d), c.plain) << c.name;
    }
}

// A list item would end with line ends of its own, so this also shows that the single-node
// overload trims its result: " a " gives "a".
TEST(PlainText, SingleNodeEqualsTheOneNodeList) {
    const TipTapNode node = doc(R"({"type":"doc","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":" a "}]}]}]})")
                                .content.front();
    EXPECT_EQ(RichMarkdown::plainText(node), "a");
    EXPECT_EQ(RichMarkdown::plainText(std::vector<TipTapNode>{node}), "a");
}

// Trees built in memory (Markdown import) can nest far deeper than any call
// stack allows.
TEST(PlainText, DeepTreesDoNotExhaustTheStack) {
    TipTapNode node("text", "deep");
    // Wraps the text from the inside out, alternating quotes and cells. The last step, i = 49999,
    // is odd, so the outermost node is a tableCell and fits directly into the row below. Both the
    // quote path and the cell path are thus met at great depth.
    for (int i = 0; i < 50000; ++i) {
        TipTapNode outer(i % 2 == 0 ? "blockquote" : "tableCell");
        // Moving hands the subtree over as it is; a copy here would duplicate the whole chain
        // built so far at every step.
        outer.content.emplace().push_back(std::move(node));
        node = std::move(outer);
    }
    TipTapNode row("tableRow");
    row.content.emplace().push_back(std::move(node));
    // Filled with push_back and a move, because a braced initializer list would copy its elements
    // and with them the entire deep tree.
    std::vector<TipTapNode> nodes;
    nodes.push_back(std::move(row));
    EXPECT_EQ(RichMarkdown::plainText(nodes), "deep");
}

}  // namespace

// A table cell folds each run of white space holding a line end into one
// space and keeps any other run as it is. `text` is JSON string content.
TEST(PlainText, CellLineEndsFoldWithTheirWhiteSpace) {
    // The text is pasted between JSON quotes unescaped, so a line end must arrive as the two
    // characters \n (written "\\n" in C++) and be decoded by the JSON reader. A quote mark or a
    // lone backslash in it would break the document.
    const auto cellText = [](const std::string& text) {
        const TipTapDoc d = doc(R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[)"
                                R"({"type":"tableCell","content":[{"type":"text","text":")" +
                                text + R"("}]}]}]}]})");
        return RichMarkdown::plainText(d);
    };
    struct CellCase {
        const char* text;
        const char* plain;
    };
    // In "a \\t \\r\\n\\tb  c" the run after "a" mixes spaces, tabs and line ends and becomes one
    // space, while the two spaces before "c" hold no line end and stay. The no-break space and
    // U+2003 count as white space too. Runs at either end of the cell vanish.
    for (const CellCase& c : std::vector<CellCase>{
             {"a \\n b", "a b"},
             {"a  b", "a  b"},
             {"a\\n\\n\\nb", "a b"},
             {"a \\t \\r\\n\\tb  c", "a b  c"},
             {"a\u00a0\\n\u2003b", "a b"},
             {"a\\nb \\n c\\td", "a b c\td"},
             {" \\n a \\n ", "a"},
         }) {
        EXPECT_EQ(cellText(c.text), c.plain) << c.text;
    }
    // Long runs, with and without a line end in them, are read once.
    const std::string run(200'000, ' ');
    // With no line end in it, the run must survive in full, all 200,000 spaces.
    EXPECT_EQ(cellText("a" + run + "b"), "a" + run + "b");
    // The first two runs surround a line end and fold together into one space; the third stands
    // apart from it and is kept whole.
    EXPECT_EQ(cellText("a" + run + "\\n" + run + "b" + run + "c"), "a b" + run + "c");
}
