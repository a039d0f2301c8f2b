/*
 * Turns attributed editor texts into document trees through model::doc and compares the result
 * with expected JSON. Most tests build their input with Text, whose add() starts a paragraph and
 * whose with() extends it, so with() has to follow an add(). docOf() then converts the text and
 * writes the tree as JSON, while expected() parses and rewrites the wanted JSON, so both sides
 * share one format. The cases go from plain paragraphs and marks through blocks, lists and opaque
 * nodes to a very deep list, which is checked by walking the tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "richtext/DocToAttributed.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::fixtures::conversion::json;
using vevu::fixtures::conversion::u16;
namespace model = vevu::RichTextModel;

// Builds an editor text paragraph by paragraph, the way the editor lays it
// out: the block on every character of a paragraph, its line feed included.
class Text {
public:
    // `block` "" leaves the paragraph without a block attribute.
    Text& add(std::string_view block, std::string_view text, Attributes extra = {}) {
        // The line feed is written when the next paragraph starts, with the attributes of the one
        // it ends. The last paragraph therefore has no line feed, and an empty paragraph followed
        // by another keeps its block on that line feed.
        if (started_) text_.append(u"\n", lastAttributes_);
        // A flag is needed because an empty first paragraph leaves text_ empty: testing the length
        // instead would lose the line feed between it and the second paragraph.
        started_ = true;
        Attributes attributes = extra;
        // Set after copying `extra`, so a non-empty `block` wins over a vevuBlock passed in
        // `extra`.
        if (!block.empty()) attributes.set(AttributeKey::vevuBlock, std::string(block));
        text_.append(u16(text), attributes);
        // The line feed takes over just the block and the opaque block. Character attributes such
        // as bold, vevuMarker or vevuTable stay on the characters they were given for.
        lastAttributes_ = Attributes();
        if (!block.empty()) lastAttributes_.set(AttributeKey::vevuBlock, std::string(block));
        if (const std::string* opaque = extra.string(AttributeKey::vevuOpaqueBlock)) {
            lastAttributes_.set(AttributeKey::vevuOpaqueBlock, *opaque);
        }
        return *this;
    }
    // Appends characters to the current paragraph.
    Text& with(std::string_view text, Attributes attributes) {
        // Nothing is inherited from add(): the caller repeats vevuBlock, or these characters have
        // none. The line feed that later ends the paragraph still uses what add() stored.
        text_.append(u16(text), attributes);
        return *this;
    }
    // Returns a reference into this object, so the Text must outlive its use.
    const AttributedText& text() const { return text_; }

private:
    AttributedText text_;
    // What the next line feed will carry; rebuilt by each add() and left alone by with().
    Attributes lastAttributes_;
    bool started_ = false;
};

std::string docOf(const AttributedText& text) { return json(model::doc(text)); }
std::string docOf(const Text& text) { return docOf(text.text()); }
// `content` is the JSON array of top-level nodes. Because it is parsed and written again, line
// breaks, indentation and key order in the raw strings below do not matter, but the order of nodes
// and marks does.
std::string expected(std::string_view content) {
    return json(std::string(R"({"type":"doc","content":)") + std::string(content) + "}");
}

TEST(AttributedToDoc, PlainTextReadsAsParagraphs) {
    // A document is never left without a block: an empty text gives one empty paragraph, and so
    // does the text made from a document with no content.
    EXPECT_EQ(docOf(AttributedText()), expected(R"([{"type":"paragraph"}])"));
    EXPECT_EQ(docOf(model::attributed(vevu::TipTapDoc("doc", {}))), expected(R"([{"type":"paragraph"}])"));
    // "\r\n" counts as one break, and "\r", U+2029 and "\n" as one each. Four breaks make five
    // paragraphs: a, b, c and two empty ones. No vevuBlock is present, so they read as plain
    // paragraphs.
    EXPECT_EQ(docOf(AttributedText(u"a\r\nb\rc\u2029\n")),
              expected(R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                           {"type":"paragraph","content":[{"type":"text","text":"b"}]},
                           {"type":"paragraph","content":[{"type":"text","text":"c"}]},
                           {"type":"paragraph"},{"type":"paragraph"}])"));
}

TEST(AttributedToDoc, RunsBecomeTextNodesWithMarks) {
    Text text;
    // U+2028 becomes a hardBreak and loses its italic. "b" and "c" join into "bc", since the
    // vevuOpaqueBlock on "c" alone neither splits the text nor makes a block. On "d" the bold
    // attribute is false and still gives a bold mark: its presence counts, not its value. The
    // marks in vevuOtherMarks come last, and the unreadable list on "e" is dropped while its text
    // stays.
    text.add("p", "a", {{AttributeKey::vevuBold, true}})
        .with("\u2028", {{AttributeKey::vevuBlock, std::string("p")}, {AttributeKey::vevuItalic, true}})
        .with("b", {{AttributeKey::vevuBlock, std::string("p")}})
        .with("c", {{AttributeKey::vevuBlock, std::string("p")}, {AttributeKey::vevuOpaqueBlock, std::string("x")}})
        .with("d", {{AttributeKey::vevuBlock, std::string("p")},
                    {AttributeKey::vevuBold, false},
                    {AttributeKey::vevuItalic, true},
                    {AttributeKey::link, std::string("https://a.b")},
                    {AttributeKey::vevuOtherMarks, std::string(R"([{"type":"highlight"}])")}})
        .with("e", {{AttributeKey::vevuBlock, std::string("p")}, {AttributeKey::vevuOtherMarks, std::string("[oops")}});
    EXPECT_EQ(docOf(text), expected(R"([{"type":"paragraph","content":[
        {"type":"text","text":"a","marks":[{"type":"bold"}]},{"type":"hardBreak"},
        {"type":"text","text":"bc"},
        {"type":"text","text":"d","marks":[{"type":"link","attrs":{"href":"https://a.b"}},{"type":"bold"},
                                           {"type":"italic"},{"type":"highlight"}]},
        {"type":"text","text":"e"}]}])"));
}

TEST(AttributedToDoc, BlocksComeBackFromTheirParagraphs) {
    // add() returns a reference to the temporary Text, so the result is copied into a value here.
    // Binding it to a reference would leave that dangling at the end of the statement.
    const Text text = Text()
                          .add("h0", "t")
                          .add("q", "a")
                          .add("q", "b")
                          .add("c", "x")
                          .add("c", "")
                          .add("c", "y")
                          .add("r", "\uFFFC")
                          .add("c", "")
                          .add("p", "")
                          .add("c", "")
                          .add("c", "")
                          .add("i:b", "z")
                          .add("garbage", "g");
    // Neighbouring "q" paragraphs share one blockquote, and neighbouring "c" paragraphs are the
    // lines of one codeBlock, joined by line feeds: "x", "" and "y" give "x\n\ny". One empty code
    // line gives a codeBlock without content, two give "\n". The rule and the empty paragraph keep
    // the code blocks apart. An unknown block value falls back to a paragraph.
    EXPECT_EQ(docOf(text), expected(R"([
        {"type":"heading","attrs":{"level":0},"content":[{"type":"text","text":"t"}]},
        {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                                        {"type":"paragraph","content":[{"type":"text","text":"b"}]}]},
        {"type":"codeBlock","content":[{"type":"text","text":"x\n\ny"}]},
        {"type":"horizontalRule"},
        {"type":"codeBlock"},
        {"type":"paragraph"},
        {"type":"codeBlock","content":[{"type":"text","text":"\n"}]},
        {"type":"bulletList","content":[{"type":"listItem","content":[
          {"type":"paragraph","content":[{"type":"text","text":"z"}]}]}]},
        {"type":"paragraph","content":[{"type":"text","text":"g"}]}])"));
}

TEST(AttributedToDoc, CodeLinesDropTheirMarks) {
    // The U+2028 inside the second paragraph and the break between the two both become "\n", so
    // two paragraphs give three code lines. The bold on "a" is dropped.
    const Text text = Text().add("c", "a", {{AttributeKey::vevuBold, true}}).add("c", "b\u2028c");
    EXPECT_EQ(docOf(text), expected(R"([{"type":"codeBlock","content":[{"type":"text","text":"a\nb\nc"}]}])"));
}

// One row of the list table: a label for failures, the paragraphs to build, and the JSON array of
// nodes they must give. The pointers refer to string literals, so nothing has to be kept alive for
// them.
struct ListCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> paragraphs;  // block, text
    const char* content;
};

// In these block values "i:" opens a new item and "m:" continues the current one. The steps after
// it are the list levels from the outside in: "b" is a bullet list and "o3" an ordered list
// starting at 3. A start of 1 is left out of the JSON.
TEST(AttributedToDoc, ListsAreRebuiltFromPaths) {
    // Levels a path skips are filled with items holding an empty paragraph, so "i:b.b" on its own
    // gives an outer item with an empty paragraph and then the inner list. Ordered levels match by
    // kind, not by number: after "i:o2", the path "i:o9.b" still belongs to the list starting at
    // 2. There "m:o2" has already closed the inner lists, so "z" gets a new bullet list behind
    // "c", inside the same item.
    const std::vector<ListCase> cases = {
        {"nested item between two items",
         {{"i:b", "a"}, {"i:b.b", "n"}, {"i:b", "b"}},
         R"([{"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                {"type":"bulletList","content":[{"type":"listItem","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"n"}]}]}]}]},
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {"a first paragraph two levels deep",
         {{"i:b.b", "n"}},
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},
              {"type":"bulletList","content":[{"type":"listItem","content":[
                {"type":"paragraph","content":[{"type":"text","text":"n"}]}]}]}]}]}])"},
        {"the start comes from the first paragraph",
         {{"i:o3", "a"}, {"i:o7", "b"}},
         R"([{"type":"orderedList","attrs":{"start":3},"content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {"bullet then ordered gives two lists",
         {{"i:b", "a"}, {"i:o1", "b"}},
         R"([{"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
             {"type":"orderedList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {"a continuation after a plain paragraph opens an item",
         {{"p", "x"}, {"m:b", "a"}, {"m:b", "b"}},
         R"([{"type":"paragraph","content":[{"type":"text","text":"x"}]},
             {"type":"bulletList","content":[{"type":"listItem","content":[
               {"type":"paragraph","content":[{"type":"text","text":"a"}]},
               {"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {"a rule splits a list",
         {{"i:b", "a"}, {"r", "\uFFFC"}, {"i:b", "b"}},
         R"([{"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
             {"type":"horizontalRule"},
             {"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {"kinds change at an inner depth: the inner lists, the item's text and a later deeper list share one item",
         {{"i:o2", "a"}, {"i:o2.b", "x"}, {"i:o2.o5", "y"}, {"m:o2", "c"}, {"i:o9.b", "z"}},
         R"([{"type":"orderedList","attrs":{"start":2},"content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                {"type":"bulletList","content":[{"type":"listItem","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"x"}]}]}]},
                {"type":"orderedList","attrs":{"start":5},"content":[{"type":"listItem","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"y"}]}]}]},
                {"type":"paragraph","content":[{"type":"text","text":"c"}]},
                {"type":"bulletList","content":[{"type":"listItem","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"z"}]}]}]}]}]}])"},
        {"a continuation deeper than any item so far, then an item at the top",
         {{"m:b.b.b", "d"}, {"i:b", "t"}},
         R"([{"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph"},
                {"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},
                  {"type":"bulletList","content":[{"type":"listItem","content":[
                    {"type":"paragraph","content":[{"type":"text","text":"d"}]}]}]}]}]}]},
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"t"}]}]}]}])"},
        {"empty item paragraphs",
         {{"i:b", ""}, {"i:b", ""}, {"p", "end"}},
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"}]},
                                             {"type":"listItem","content":[{"type":"paragraph"}]}]},
             {"type":"paragraph","content":[{"type":"text","text":"end"}]}])"},
    };
    for (const ListCase& c : cases) {
        // A fresh Text per case, so no paragraph or pending line feed carries over from the
        // previous one.
        Text text;
        for (const auto& [block, content] : c.paragraphs) text.add(block, content);
        // A failed EXPECT does not end the loop; the name tells which case it was.
        EXPECT_EQ(docOf(text), expected(c.content)) << c.name;
    }
}

TEST(AttributedToDoc, MarkerCharactersAreNotText) {
    Text text;
    // The "1.\t" is real text in the editor, told apart by vevuMarker alone. The "a" is added
    // separately without that attribute, otherwise it would be left out of the document too.
    text.add("i:o1", "1.\t", {{AttributeKey::vevuMarker, true}})
        .with("a", {{AttributeKey::vevuBlock, std::string("i:o1")}});
    EXPECT_EQ(docOf(text), expected(R"([{"type":"orderedList","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]}])"));
}

// Serves both as the stored attribute and as the expected output. The adjacent literals are joined
// by the compiler into one JSON text.
constexpr std::string_view kOneCellTable =
    R"({"type":"table","content":[{"type":"tableRow","content":[{"type":"tableCell","content":[)"
    R"({"type":"paragraph","content":[{"type":"text","text":"A"}]}]}]}]})";

// The attributes of a paragraph that shows a stored node; Text::add() puts the vevuBlock on top.
// Inside this function `json` is the parameter and hides the helper of the same name.
Attributes opaqueBlock(std::string_view json, bool table = false) {
    Attributes attributes{{AttributeKey::vevuOpaqueBlock, std::string(json)}};
    if (table) attributes.set(AttributeKey::vevuTable, true);
    return attributes;
}

TEST(AttributedToDoc, OpaqueBlocksComeBackWhileTheirTextIsUntouched) {
    // In a raw string "\n" is a JSON escape, so the decoded text holds a line feed. The editor
    // text shows it as U+2028, because a real line feed would end the paragraph.
    const std::string callout = R"({"type":"callout","content":[{"type":"text","text":"x\ny"}]})";
    const std::string image = R"({"type":"image","attrs":{"src":"a.png"}})";
    const Text text = Text()
                          .add("p", "\uFFFC", opaqueBlock(kOneCellTable, true))
                          .add("p", "x\u2028y", opaqueBlock(callout))
                          .add("h2", "\uFFFC", opaqueBlock(image))
                          .add("p", "x\u2028y!", opaqueBlock(callout))
                          .add("p", "\uFFFC", opaqueBlock(callout))
                          .add("p", "\uFFFC", opaqueBlock("not json"))
                          .add("q", "\uFFFC", opaqueBlock(image));
    // The stored JSON is used while the paragraph still shows the node's own text: "x", U+2028,
    // "y" for the callout, and one U+FFFC for the table and the image, which have no such text. It
    // wins over the "h2" block, while "q" still wraps the image in a blockquote. With "!" added,
    // with U+FFFC in place of the callout's text, or with unreadable JSON, the paragraph is read
    // as ordinary text. The single characters in the expected strings are U+FFFC itself.
    EXPECT_EQ(docOf(text), expected("[" + std::string(kOneCellTable) + "," + callout + "," + image + R"(,
        {"type":"paragraph","content":[{"type":"text","text":"x"},{"type":"hardBreak"},{"type":"text","text":"y!"}]},
        {"type":"paragraph","content":[{"type":"text","text":"￼"}]},
        {"type":"paragraph","content":[{"type":"text","text":"￼"}]},
        {"type":"blockquote","content":[)" +
                                    image + "]}]"));
}

// Equal neighbours carry equal attributes and so share one run; each copy
// of the shown text is one node.
TEST(AttributedToDoc, AdjacentEqualOpaqueInlineNodesAreAllKept) {
    const std::string mention = R"({"type":"mention","attrs":{"id":"x"}})";
    const std::string tag = R"({"type":"tag","text":"#t","marks":[{"type":"italic"}]})";
    const Attributes asMention{{AttributeKey::vevuBlock, std::string("p")}, {AttributeKey::vevuOpaqueInline, mention}};
    // Bold here and italic in the tag's JSON differ on purpose, so the result shows which of the
    // two the marks came from.
    const Attributes asTag{{AttributeKey::vevuBlock, std::string("p")},
                           {AttributeKey::vevuOpaqueInline, tag},
                           {AttributeKey::vevuBold, true}};
    Text text;
    // The empty add() sets the block for the paragraph's line feed; the characters come from
    // with(). Three U+FFFC are three mentions, and "#t#t" is two copies of "#t", so two tags with
    // their own italic mark.
    text.add("p", "").with("\uFFFC\uFFFC\uFFFC", asMention).with("#t#t", asTag);
    text.add("p", "").with("#t#", asTag).with("\uFFFCa", asMention);
    EXPECT_EQ(docOf(text), expected("[{\"type\":\"paragraph\",\"content\":[" + mention + "," + mention + "," + mention +
                                    "," + tag + "," + tag + R"(]},
        {"type":"paragraph","content":[{"type":"text","text":"#t#","marks":[{"type":"bold"}]},
                                       {"type":"text","text":"￼a"}]}])"));
}

TEST(AttributedToDoc, OpaqueInlineNodeWhoseTextChangedIsPlainText) {
    const std::string mention = R"({"type":"mention","text":"@bob","marks":[{"type":"code"}]})";
    Text text;
    // "@bo" no longer equals the stored "@bob". The text as it stands is kept with the run's
    // strike, and the code mark in the stored JSON goes with the node.
    text.add("p", "").with("@bo", {{AttributeKey::vevuBlock, std::string("p")},
                                   {AttributeKey::vevuOpaqueInline, mention},
                                   {AttributeKey::vevuStrike, true}});
    EXPECT_EQ(docOf(text), expected(R"([{"type":"paragraph","content":[
        {"type":"text","text":"@bo","marks":[{"type":"strike"}]}]}])"));
}

// Lists whose paths are far deeper than any call stack would allow.
TEST(AttributedToDoc, DeepListPathsAreBuiltWithoutRecursion) {
    std::string block = "i:b";
    // One level from the start value plus 20000 more make the 20001 lists counted below.
    for (int i = 0; i < 20000; ++i) block += ".b";
    // The temporary Text lives until the end of this statement, long enough for the conversion to
    // read it.
    const vevu::TipTapDoc result = model::doc(Text().add(block, "deep").text());
    const vevu::TipTapNode* node = &result.content.front();
    std::size_t lists = 0;
    // Walks down with a pointer instead of comparing JSON, so the check itself needs no stack per
    // level.
    while (node->type == "bulletList") {
        ++lists;
        const vevu::TipTapNode& item = node->content->front();
        // The outer items hold a filler paragraph first and the nested list last. Taking front()
        // would stop the walk after one list.
        node = &item.content->back();
    }
    EXPECT_EQ(lists, 20001u);
    EXPECT_EQ(node->type, "paragraph");
}

}  // namespace
