/*
 * Sends documents to editor text and back, and checks what survives. full() wraps an array of
 * nodes into a document, doc() parses it, and model::attributed followed by model::doc makes the
 * trip. The first two tests separate the forms that return unchanged from those that return in
 * another shape. The others edit the text between the two steps, read the result as plain text,
 * and convert trees too deep for a recursive walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "richtext/DocToAttributed.hpp"
#include "richtext/PlainText.hpp"

namespace {
using vevu::AttributedText;
using vevu::TipTapDoc;
using vevu::TipTapNode;
using vevu::fixtures::conversion::doc;
using vevu::fixtures::conversion::json;
using vevu::fixtures::conversion::paragraphs;
using vevu::fixtures::conversion::u16;
namespace model = vevu::RichTextModel;

// `content` has to be a JSON array of nodes. The result is a string that owns its text, so a
// caller may pass c_str() of a temporary.
std::string full(const char* content) { return std::string(R"({"type":"doc","content":)") + content + "}"; }

// One header cell spells out its spans of 1 and the other has no attrs, and the last cell holds an
// empty paragraph. Each must come back as written, with no default added or removed.
constexpr const char* kHeaderTable =
    R"({"type":"table","content":[
         {"type":"tableRow","content":[
           {"type":"tableHeader","attrs":{"colspan":1,"rowspan":1},"content":[
             {"type":"paragraph","content":[{"type":"text","text":"A"}]}]},
           {"type":"tableHeader","content":[{"type":"paragraph","content":[{"type":"text","text":"B"}]}]}]},
         {"type":"tableRow","content":[
           {"type":"tableCell","content":[{"type":"paragraph","content":[{"type":"text","text":"1"}]}]},
           {"type":"tableCell","content":[{"type":"paragraph"}]}]}]})";

// Every form the editor writes comes back exactly after a trip through the
// editor text.
TEST(DocAttributedRoundTrip, IsTheIdentityOnDocumentsTheEditorWrites) {
    // A std::string, because the pieces below are joined with + and two character pointers cannot
    // be added.
    const std::string table = kHeaderTable;
    // Blocks of the same kind that would merge when adjacent are kept apart here: a paragraph
    // between the ordered lists and between the quotes, a rule between the code blocks. Marks are
    // listed in the order the conversion writes them: link, bold, code, italic, strike, underline,
    // then others. Starts of 0 and -3 must be kept, as must a link whose href is a number and the
    // repeated mention and emoji nodes.
    const std::vector<std::string> contents = {
        R"([{"type":"paragraph"}])",
        R"([{"type":"paragraph","content":[{"type":"text","text":"plain"}]},{"type":"paragraph"},
            {"type":"paragraph","content":[{"type":"text","text":"après 🙂 日本"}]}])",
        R"([{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"One"}]},
            {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Two"}]},
            {"type":"heading","attrs":{"level":6}},
            {"type":"paragraph","content":[{"type":"text","text":"x"}]}])",
        R"([{"type":"bulletList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},
                {"type":"orderedList","attrs":{"start":4},"content":[
                  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]},
                    {"type":"bulletList","content":[{"type":"listItem","content":[
                      {"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]},
                  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"d"}]},
                                                {"type":"paragraph","content":[{"type":"text","text":"d2"}]}]}]}]},
              {"type":"listItem","content":[{"type":"paragraph"}]},
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"e"}]}]}]},
            {"type":"orderedList","content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]}]}]},
            {"type":"paragraph"},
            {"type":"orderedList","attrs":{"start":0},"content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"zero"}]}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"sep"}]},
            {"type":"orderedList","attrs":{"start":-3},"content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"minus"}]}]}]}])",
        R"([{"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q1"}]},
                                            {"type":"paragraph"},
                                            {"type":"paragraph","content":[{"type":"text","text":"q2"}]}]},
            {"type":"paragraph","content":[{"type":"text","text":"between"}]},
            {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"q3"}]}]}])",
        R"([{"type":"codeBlock","content":[{"type":"text","text":"int x;\n\n  return x; // <b>"}]},
            {"type":"paragraph","content":[{"type":"text","text":"after"}]},
            {"type":"codeBlock"},{"type":"horizontalRule"},
            {"type":"codeBlock","content":[{"type":"text","text":"\n"}]},
            {"type":"paragraph"}])",
        R"([{"type":"paragraph","content":[
              {"type":"text","text":"all","marks":[{"type":"link","attrs":{"href":"https://x.y/?a=1&b"}},
                {"type":"bold"},{"type":"code"},{"type":"italic"},{"type":"strike"},{"type":"underline"},
                {"type":"highlight","attrs":{"color":"#ff0"}},{"type":"textStyle"}]},
              {"type":"text","text":" plain "},
              {"type":"text","text":"b","marks":[{"type":"bold"}]},
              {"type":"text","text":"bi","marks":[{"type":"bold"},{"type":"italic"}]},
              {"type":"hardBreak"},
              {"type":"text","text":"odd link","marks":[{"type":"link","attrs":{"href":7}}]}]}])",
        R"([{"type":"horizontalRule"},{"type":"paragraph","content":[{"type":"text","text":"x"}]},
            {"type":"horizontalRule"},{"type":"horizontalRule"},{"type":"paragraph"}])",
        "[" + table + R"(,{"type":"paragraph","content":[{"type":"text","text":"below"}]},)" + table + "," + table +
            R"(,{"type":"paragraph"}])",
        R"([{"type":"image","attrs":{"src":"https://i/a.png","alt":null}},
            {"type":"callout","attrs":{"tone":"info"},"content":[
              {"type":"paragraph","content":[{"type":"text","text":"line 1"}]},
              {"type":"paragraph","content":[{"type":"text","text":"line 2","marks":[{"type":"bold"}]}]}]},
            {"type":"paragraph","content":[
              {"type":"text","text":"hi "},
              {"type":"mention","attrs":{"id":"u1","label":"Ann"}},
              {"type":"mention","attrs":{"id":"u1","label":"Ann"}},
              {"type":"text","text":" and "},
              {"type":"emoji","text":":D","marks":[{"type":"italic"}]},
              {"type":"emoji","text":":D","marks":[{"type":"italic"}]},
              {"type":"footnote","content":[{"type":"paragraph","content":[{"type":"text","text":"fn"}]}]}]}])",
        R"([{"type":"bulletList","content":[{"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"with table"}]},)" +
            table + R"(,{"type":"paragraph","content":[{"type":"text","text":"after"}]},
              {"type":"callout","content":[{"type":"paragraph","content":[{"type":"text","text":"c"}]}]}]}]},
            {"type":"paragraph"}])",
    };
    for (const std::string& content : contents) {
        const TipTapDoc original = doc(full(content.c_str()));
        // The editor text is the sole link between the two calls, so whatever the document needs
        // must be held in its characters and attributes.
        const TipTapDoc back = model::doc(model::attributed(original));
        // The JSON comparison prints both trees when it fails; the next line compares the trees
        // themselves.
        EXPECT_EQ(json(back), json(original)) << content;
        EXPECT_TRUE(back == original) << content;
    }
}

// Forms the editor does not write come back in the form it does.
TEST(DocAttributedRoundTrip, OtherFormsComeBackNormalised) {
    // Input on the left, result on the right. Text nodes with equal marks join, and marks are put
    // in order. A heading level "3" becomes the number 3 and its id is lost; a start of 1 is
    // dropped. Adjacent ordered lists starting at 3 and 7 become one list from 3, and adjacent
    // code blocks become one without its language. A line feed inside a text splits the paragraph.
    // In a list item a heading becomes a paragraph, and a code block becomes a paragraph with a
    // code mark behind an empty one.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"([])", R"([{"type":"paragraph"}])"},
        {R"([{"type":"paragraph","content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]}])",
         R"([{"type":"paragraph","content":[{"type":"text","text":"ab"}]}])"},
        {R"([{"type":"paragraph","content":[{"type":"text","text":"m","marks":[{"type":"italic"},{"type":"bold"}]}]}])",
         R"([{"type":"paragraph","content":[{"type":"text","text":"m","marks":[{"type":"bold"},{"type":"italic"}]}]}])"},
        {R"([{"type":"heading","attrs":{"level":"3","id":"h"},"content":[{"type":"text","text":"t"}]}])",
         R"([{"type":"heading","attrs":{"level":3},"content":[{"type":"text","text":"t"}]}])"},
        {R"([{"type":"orderedList","attrs":{"start":1},"content":[{"type":"listItem","content":[
              {"type":"heading","content":[{"type":"text","text":"h"}]}]}]}])",
         R"([{"type":"orderedList","content":[{"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"h"}]}]}]}])"},
        {R"([{"type":"orderedList","attrs":{"start":3},"content":[{"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]},
             {"type":"orderedList","attrs":{"start":7},"content":[{"type":"listItem","content":[
              {"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])",
         R"([{"type":"orderedList","attrs":{"start":3},"content":[
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
              {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"},
        {R"([{"type":"codeBlock","attrs":{"language":"js"},"content":[{"type":"text","text":"x"}]},
             {"type":"codeBlock","content":[{"type":"text","text":"y"}]}])",
         R"([{"type":"codeBlock","content":[{"type":"text","text":"x\ny"}]}])"},
        {R"([{"type":"paragraph","content":[{"type":"text","text":"a\nb"}]}])",
         R"([{"type":"paragraph","content":[{"type":"text","text":"a"}]},
             {"type":"paragraph","content":[{"type":"text","text":"b"}]}])"},
        {R"([{"type":"bulletList","content":[{"type":"listItem","content":[)"
         R"({"type":"codeBlock","content":[{"type":"text","text":"x"}]}]}]},{"type":"paragraph"}])",
         R"([{"type":"bulletList","content":[{"type":"listItem","content":[{"type":"paragraph"},
              {"type":"paragraph","content":[{"type":"text","text":"x","marks":[{"type":"code"}]}]}]}]},
             {"type":"paragraph"}])"},
    };
    for (const auto& [content, expected] : cases) {
        // The expected side is parsed and rewritten as well, so its layout in the source plays no
        // part. The input is printed on failure.
        EXPECT_EQ(json(model::doc(model::attributed(doc(full(content))))), json(full(expected))) << content;
    }
}

// A table inside a list item stands for its paragraph; an edit elsewhere in
// the note must not turn it into a stray U+FFFC that the next load drops.
TEST(DocAttributedRoundTrip, TableInListItemSurvivesAnEditAndReload) {
    // The std::string around the table is what makes the + between the literals possible. c_str()
    // points into a temporary that lives to the end of the statement, by which time the document
    // has been parsed.
    const TipTapDoc original =
        doc(full((R"([{"type":"bulletList","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":"a"}]},)" +
                  std::string(kHeaderTable) + R"(]}]},{"type":"paragraph","content":[{"type":"text","text":"z"}]}])")
                     .c_str()));
    AttributedText text = model::attributed(original);
    // The table takes a single U+FFFC in a paragraph of its own. Its block "m:b" continues the
    // item opened by "a", which is what puts the table back into that item later.
    EXPECT_EQ(paragraphs(text), (std::vector<std::string>{"i:b|a", "m:b|\uFFFC", "p|z"}));

    // Type "!" at the end of the note.
    vevu::RichEditor editor(text, vevu::TextRange{text.length(), 0}, vevu::Attributes());
    // An empty range at the end makes this an insertion. The "!" takes the attributes of the last
    // character, "z", so both end up in one text node in the same paragraph. Reading at length() -
    // 1 needs a text that is not empty.
    editor.replace(vevu::TextRange{text.length(), 0}, u"!", text.attributes(text.length() - 1));
    // Runs after the edit, as the step that could disturb paragraphs nobody touched: the table's
    // U+FFFC has to come through with its attributes, or the table could not be rebuilt.
    editor.normalize();

    const TipTapDoc saved = model::doc(text);
    // Starts from a copy of the original and changes the last paragraph's text alone, so a
    // difference anywhere else, the table included, fails the test.
    TipTapDoc expected = original;
    expected.content.back().content->front().text = "z!";
    EXPECT_EQ(json(saved), json(expected));
    // Converts the saved document once more. A table saved as plain U+FFFC text would already fail
    // the line above; this one shows that the saved form also loads and saves again without
    // change.
    EXPECT_EQ(json(model::doc(model::attributed(saved))), json(expected));
}

TEST(DocAttributedRoundTrip, PlainTextOfTheEditorTextMatchesTheDocument) {
    const TipTapDoc original =
        doc(full(R"([{"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Plan"}]},
        {"type":"bulletList","content":[
          {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]},
          {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"b"}]}]}]}])"));
    // The heading is followed by one line feed and the two items are separated by a blank line.
    // The plain text is taken from the document that made the trip, so list structure lost on the
    // way would show up here.
    EXPECT_EQ(vevu::RichMarkdown::plainText(model::doc(model::attributed(original))), "Plan\na\n\nb");
}

// Quotes nest as deep as Markdown import makes them; neither direction may
// recurse per level.
TEST(DocAttributedRoundTrip, DeepTreesConvertWithoutRecursion) {
    // Built from the inside out: the paragraph comes first, and each turn wraps what exists so far
    // in another quote.
    TipTapNode node("paragraph");
    // `content` is optional and unset in a new node, so emplace() creates the empty list before
    // the child is added.
    node.content.emplace().push_back(TipTapNode("text", "deep"));
    for (int i = 0; i < 50000; ++i) {
        TipTapNode quote("blockquote");
        // Moved, not copied: a copy would duplicate the whole tree at each of the 50000 levels.
        // `node` is given a new value on the next line before it is used again.
        quote.content.emplace().push_back(std::move(node));
        node = std::move(quote);
    }
    TipTapDoc deep("doc", {});
    deep.content.push_back(std::move(node));
    const AttributedText text = model::attributed(deep);
    // The editor text has one quote level, so 50000 nested quotes become a single "q" paragraph.
    // That is why the document below has one blockquote and is not compared with `deep`.
    EXPECT_EQ(paragraphs(text), (std::vector<std::string>{"q|deep"}));
    EXPECT_EQ(json(model::doc(text)), json(R"({"type":"doc","content":[{"type":"blockquote","content":[
                     {"type":"paragraph","content":[{"type":"text","text":"deep"}]}]}]})"));

    // Lists: 300 levels, each a bullet list whose item holds a paragraph and
    // the next list.
    TipTapNode list("paragraph");
    list.content.emplace().push_back(TipTapNode("text", "leaf"));
    // The first turn makes the innermost item, with the text "0", and the last turn the outermost,
    // with "299".
    for (int i = 0; i < 300; ++i) {
        TipTapNode item("listItem");
        item.content.emplace().push_back(TipTapNode("paragraph"));
        item.content->front().content.emplace().push_back(TipTapNode("text", std::to_string(i)));
        // On the first turn `list` is still a paragraph, so the innermost item gets no nested
        // list. From the second turn on it is the list built so far, placed behind the item's
        // paragraph.
        if (list.type != "paragraph") item.content->push_back(std::move(list));
        TipTapNode outer("bulletList");
        outer.content.emplace().push_back(std::move(item));
        list = std::move(outer);
    }
    TipTapDoc lists("doc", {});
    lists.content.push_back(std::move(list));
    // A plain paragraph after the list shows that the 300 levels are closed again before the next
    // block.
    lists.content.push_back(TipTapNode("paragraph"));
    // Unlike quotes, lists keep their depth, since a paragraph's block holds its full path. The
    // whole tree must therefore come back equal, including the number in each item.
    EXPECT_TRUE(model::doc(model::attributed(lists)) == lists);
}

}  // namespace
