/*
 * Checks how a TipTap document, written as JSON, turns into attributed text. Content arrays are
 * wrapped into a document, converted, and read back either as compact paragraph strings or
 * attribute by attribute at fixed offsets. Blocks and marks live in attributes on characters, so
 * an empty last paragraph has nothing to hold its block, and model::loaded returns that block
 * separately. Tables, unknown blocks and unknown inline nodes show as U+FFFC or as their plain
 * text, with the node's JSON kept in an opaque attribute on those characters.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "richtext/DocToAttributed.hpp"
#include "richtext/RichTextCharacters.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::fixtures::conversion::doc;
using vevu::fixtures::conversion::markers;
using vevu::fixtures::conversion::paragraphs;
using vevu::fixtures::conversion::u16;
using vevu::fixtures::conversion::u8;
namespace model = vevu::RichTextModel;

// Takes the document's content as a JSON array, brackets included, and joins the rest around it:
// [] becomes {"type":"doc","content":[]}.
AttributedText shown(std::string_view content) {
    return model::attributed(doc(std::string(R"({"type":"doc","content":)") + std::string(content) + "}"));
}

using Lines = std::vector<std::string>;

// Block codes in the expected lines: p paragraph, h with its level, c code, q quote, r rule, and -
// for no block attribute. In lists, i: opens an item and m: is a later paragraph of the same item.
// The path after it runs from the outermost level inwards, b for bullets and o with the start
// number, so i:b.o4 opens an item of a numbered list starting at 4 inside a bullet list.
struct ParagraphCase {
    const char* name;
    const char* content;
    Lines paragraphs;  // "<encoded block>|<text without markers>"
};

// Heading levels fall back to 2 when they are missing, a bool, out of range like 1e300, or when
// attrs is not an object. Numbers are cut toward zero, and negative ones are kept: -1.5 gives -1.
// Text counts if it is a plain integer, so "3" gives 3 and "+5" gives 5, while " 4", "0x4" and
// "inf" fall back to 2.
TEST(DocToAttributed, BlocksAndTheirEncodedForms) {
    // Adjacent text nodes are joined before lines are split, so "x\n" and "y" in one code block
    // give two code lines. The outer block wins: a heading in a quote is q, and code or a quote in
    // a list item is m:b. An item that does not begin with a paragraph or heading first gets an
    // empty i: paragraph to open it. A rule keeps its own r inside an item, and the paragraph
    // after it still continues that item.
    const std::vector<ParagraphCase> cases = {
        {"no nodes: one empty paragraph without attributes", R"([])", {"-|"}},
        {"paragraph then heading",
         R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]},
             {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"b"}]}])",
         {"p|a", "h2|b"}},
        {"an empty last heading carries no block",
         R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"heading","attrs":{"level":3}}])",
         {"p|a", "-|"}},
        {"heading levels: missing, text, fraction, bool, negative, huge, not finite as text",
         R"([{"type":"heading","content":[{"type":"text","text":"a"}]},
             {"type":"heading","attrs":{"level":"3"},"content":[{"type":"text","text":"b"}]},
             {"type":"heading","attrs":{"level":2.9},"content":[{"type":"text","text":"c"}]},
             {"type":"heading","attrs":{"level":true},"content":[{"type":"text","text":"d"}]},
             {"type":"heading","attrs":{"level":-1.5},"content":[{"type":"text","text":"e"}]},
             {"type":"heading","attrs":{"level":1e300},"content":[{"type":"text","text":"f"}]},
             {"type":"heading","attrs":{"level":"inf"},"content":[{"type":"text","text":"g"}]},
             {"type":"heading","attrs":{"level":" 4"},"content":[{"type":"text","text":"h"}]},
             {"type":"heading","attrs":{"level":"0x4"},"content":[{"type":"text","text":"i"}]},
             {"type":"heading","attrs":{"level":"+5"},"content":[{"type":"text","text":"j"}]},
             {"type":"heading","attrs":[4],"content":[{"type":"text","text":"k"}]}])",
         {"h2|a", "h3|b", "h2|c", "h2|d", "h-1|e", "h2|f", "h2|g", "h2|h", "h2|i", "h5|j", "h2|k"}},
        {"bullet list with a nested ordered list starting at 4",
         R"([{"type":"bulletList","content":[
               {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
               {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]},
                 {"type":"orderedList","attrs":{"start":4},"content":[
                   {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]}]}])",
         {"i:b|a", "i:b|b", "i:b.o4|c"}},
        {"an item of two paragraphs; ordered lists without start or with start 1",
         R"([{"type":"orderedList","content":[{"type":"listItem","content":[
               {"type":"paragraph","content":[{"type":"text","text":"a"}]},
               {"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]},
             {"type":"orderedList","attrs":{"start":1},"content":[{"type":"listItem","content":[
               {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"c"}]}]}]}])",
         {"i:o1|a", "m:o1|b", "i:o1|c"}},
        {"an item starting with a nested list gets an empty opening paragraph",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[
               {"type":"bulletList","content":[{"type":"listItem","content":[
                 {"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]}]}]}])",
         {"i:b|", "i:b.b|x"}},
        {"an item starting with a code block: code lines continue the item, code-marked",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[
               {"type":"codeBlock","content":[{"type":"text","text":"x\ny"}]}]}]}])",
         {"i:b|", "m:b|x", "m:b|y"}},
        {"an item without content",
         R"([{"type":"bulletList","content":[{"type":"listItem"}]},{"type":"paragraph"}])",
         {"i:b|", "-|"}},
        {"code block at top level and in a quote",
         R"([{"type":"codeBlock","attrs":{"language":"js"},"content":[{"type":"text","text":"x\n"},{"type":"text","text":"y"}]},
             {"type":"blockquote","content":[{"type":"codeBlock","content":[{"type":"text","text":"z"}]},
                                             {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"h"}]}]}])",
         {"c|x", "c|y", "q|z", "q|h"}},
        {"an empty code block is one empty code line",
         R"([{"type":"codeBlock"},{"type":"paragraph","content":[{"type":"text","text":"a"}]}])",
         {"c|", "p|a"}},
        {"a rule inside a list item sits between the item's paragraphs",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[
               {"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"horizontalRule"},
               {"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])",
         {"i:b|a", "r|\uFFFC", "m:b|b"}},
        {"a line feed inside a text node splits the paragraph",
         R"([{"type":"heading","attrs":{"level":4},"content":[{"type":"text","text":"a\nb"}]}])",
         {"h4|a", "h4|b"}},
        {"a quote inside a list item keeps the list path",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[
               {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q"}]}]}]}]}])",
         {"i:b|", "m:b|q"}},
    };
    // Compares the whole list, so an extra or missing paragraph fails too. The lines leave list
    // markers out; ListItemsStartWithTheirMarkers checks those.
    for (const ParagraphCase& c : cases) EXPECT_EQ(paragraphs(shown(c.content)), c.paragraphs) << c.name;
}

// The block an empty last paragraph has no character to carry is handed
// on beside the text.
TEST(DocToAttributed, AnEmptyLastBlockIsHandedOnBesideTheText) {
    using vevu::RichBlock;
    // A content array and the block loaded() must report for it, which is a plain paragraph when
    // there is nothing to hand on.
    struct EndCase {
        const char* content;
        RichBlock block;
    };
    // A trailing line feed leaves an empty last paragraph: code "a\n" gives the line a and an
    // empty code line, so code is reported. With "a" alone the character carries the code block
    // itself, and the result is RichBlock::paragraph(). An empty plain paragraph and a document
    // without nodes give that same value, so it does not tell these cases apart.
    const std::vector<EndCase> cases = {
        {R"([{"type":"codeBlock"}])", RichBlock::code()},
        {R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"codeBlock","content":[]}])",
         RichBlock::code()},
        {R"([{"type":"heading","attrs":{"level":3}}])", RichBlock::heading(3)},
        {R"([{"type":"blockquote","content":[{"type":"paragraph"}]}])", RichBlock::quote()},
        {R"([{"type":"codeBlock","content":[{"type":"text","text":"a\n"}]}])", RichBlock::code()},
        {R"([{"type":"codeBlock","content":[{"type":"text","text":"a"}]}])", RichBlock::paragraph()},
        {R"([{"type":"paragraph"}])", RichBlock::paragraph()},
        {R"([])", RichBlock::paragraph()},
    };
    for (const EndCase& c : cases) {
        // These cases have no names, so the JSON identifies a failing one.
        SCOPED_TRACE(c.content);
        const model::LoadedText loaded =
            model::loaded(doc(std::string(R"({"type":"doc","content":)") + c.content + "}"));
        EXPECT_EQ(loaded.emptyEndBlock, c.block);
        // Both entry points must agree on the text; the end block is extra information and changes
        // nothing in it.
        EXPECT_EQ(loaded.text, shown(c.content));
    }
}

TEST(DocToAttributed, ListItemsStartWithTheirMarkers) {
    // The start value 3 numbers the first item. Its second paragraph, b, has no marker and does
    // not advance the count, so c gets 4. The bullet at depth two is drawn as ◦, not as the • of
    // the outermost level.
    const AttributedText text = shown(R"([{"type":"orderedList","attrs":{"start":3},"content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                                      {"type":"paragraph","content":[{"type":"text","text":"b"}]}]},
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]},
          {"type":"bulletList","content":[{"type":"listItem","content":[
            {"type":"paragraph","content":[{"type":"text","text":"d"}]}]}]}]}]}])");
    EXPECT_EQ(markers(text), (Lines{"3.\t", "", "4.\t", "◦\t"}));
}

TEST(DocToAttributed, TableIsOnePlaceholderCarryingItsJSON) {
    // The keys stand here with type first, while the expected JSON below has them sorted, so the
    // test also shows that the node is written anew and not copied from the input.
    const std::string table =
        R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","attrs":{"colspan":1},)"
        R"("content":[{"type":"paragraph","content":[{"type":"text","text":"A"}]}]}]}]})";
    const AttributedText text = shown("[" + table + R"(,{"type":"paragraph","content":[{"type":"text","text":"z"}]}])");
    // Offset 0 is the placeholder, 1 the line feed that ends its paragraph, and 2 the z.
    EXPECT_EQ(paragraphs(text), (Lines{"p|\uFFFC", "p|z"}));
    // The table flag sits on the placeholder alone, whereas the JSON below covers the line feed as
    // well.
    EXPECT_TRUE(text.attribute(AttributeKey::vevuTable, 0));
    EXPECT_FALSE(text.attribute(AttributeKey::vevuTable, 1));
    const std::string expectedJSON =
        R"({"content":[{"content":[{"attrs":{"colspan":1},"content":[{"content":[{"text":"A","type":"text"}],)"
        R"("type":"paragraph"}],"type":"tableCell"}],"type":"tableRow"}],"type":"table"})";
    for (const std::size_t i : {0u, 1u}) {
        // Stops the test on null, because the next line dereferences the pointer.
        ASSERT_NE(text.stringAttribute(AttributeKey::vevuOpaqueBlock, i), nullptr) << i;
        EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueBlock, i), expectedJSON) << i;
    }
    EXPECT_EQ(text.stringAttribute(AttributeKey::vevuOpaqueBlock, 2), nullptr);
}

TEST(DocToAttributed, UnknownBlockShowsItsPlainTextOnOneLine) {
    const AttributedText text = shown(R"([{"type":"callout","attrs":{"tone":"warn"},"content":[
        {"type":"paragraph","content":[{"type":"text","text":"x"}]},
        {"type":"paragraph","content":[{"type":"text","text":"y"}]}]},
        {"type":"image","attrs":{"src":"a.png"}}])");
    // U+2028 joins the two inner paragraphs without ending the outer one, so the callout stays one
    // paragraph with one opaque value. Offsets are x 0, separator 1, y 2, line feed 3 and the
    // image's placeholder 4.
    EXPECT_EQ(u8(text.string()), "x\u2028y\n\uFFFC");
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueBlock, 0),
              R"({"attrs":{"tone":"warn"},"content":[{"content":[{"text":"x","type":"text"}],"type":"paragraph"},)"
              R"({"content":[{"text":"y","type":"text"}],"type":"paragraph"}],"type":"callout"})");
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueBlock, 4), R"({"attrs":{"src":"a.png"},"type":"image"})");
    // An image shows the same placeholder character as a table, so this flag is what tells them
    // apart.
    EXPECT_FALSE(text.attribute(AttributeKey::vevuTable, 4));
}

TEST(DocToAttributed, InlineNodesAndMarks) {
    const AttributedText text = shown(R"([{"type":"paragraph","content":[
        {"type":"text","text":"b","marks":[{"type":"bold"},{"type":"highlight","attrs":{"z":1,"a":2}}]},
        {"type":"hardBreak","marks":[{"type":"italic"}]},
        {"type":"mention","attrs":{"id":"x"}},
        {"type":"emoji","text":"🙂","marks":[{"type":"link","attrs":{"href":"https://e.x"}}]},
        {"type":"text"},{"type":"text","text":""},
        {"type":"text","text":"l","marks":[{"type":"link","attrs":{"href":"https://a.b"}}]}]}])");
    // Offsets count UTF-16 units: b is 0, the hard break 1, the mention 2, the emoji 3 and 4 as a
    // surrogate pair, and l is 5. The text nodes with missing or empty text add no characters.
    EXPECT_EQ(text.string(), u16("b\u2028\uFFFC🙂l"));
    EXPECT_TRUE(text.attribute(AttributeKey::vevuBold, 0));
    // Marks without an attribute of their own are gathered into one JSON array with sorted keys.
    // Bold has its own attribute and is left out of the array.
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOtherMarks, 0),
              R"([{"attrs":{"a":2,"z":1},"type":"highlight"}])");
    EXPECT_TRUE(text.attribute(AttributeKey::vevuItalic, 1));
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueInline, 2), R"({"attrs":{"id":"x"},"type":"mention"})");
    // An unknown inline node that has text shows it and still keeps the whole node. Its link is
    // therefore held twice: in this JSON, with slashes escaped, and as a link attribute with the
    // plain address.
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueInline, 3),
              R"({"marks":[{"attrs":{"href":"https:\/\/e.x"},"type":"link"}],"text":"🙂","type":"emoji"})");
    EXPECT_EQ(*text.stringAttribute(AttributeKey::link, 3), "https://e.x");
    EXPECT_EQ(*text.stringAttribute(AttributeKey::link, 5), "https://a.b");
    // The l is an ordinary text node, so the emoji's opaque value must end before it even though
    // both are linked.
    EXPECT_EQ(text.stringAttribute(AttributeKey::vevuOpaqueInline, 5), nullptr);
    // Breaks, placeholders and both halves of the emoji must carry the paragraph's block too.
    for (std::size_t i = 0; i < text.length(); ++i) EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuBlock, i), "p");
}

// A node holding a number JSON cannot write leaves an empty opaque value,
// which reads back as no node; the conversion itself does not fail.
TEST(DocToAttributed, UnwritableNodeLeavesEmptyOpaqueValue) {
    vevu::TipTapNode odd("widget");
    // Built in memory instead of through shown(), since JSON text has no way to write infinity.
    odd.attrs = vevu::JSONValue(vevu::JSONObject{{"n", std::numeric_limits<double>::infinity()}});
    const AttributedText text = model::attributed(vevu::TipTapDoc("doc", {odd}));
    EXPECT_EQ(text.string(), u"\uFFFC");
    // The value is present but empty, unlike the null pointer that marks an absent attribute.
    EXPECT_EQ(*text.stringAttribute(AttributeKey::vevuOpaqueBlock, 0), "");
}

}  // namespace
