// Shapes for Markdown import, documents to the editor's text and back, the
// editor's repair pass and plain text.
#include <string>

#include "Scaling.hpp"
#include "model/TipTapDoc.hpp"
#include "platform/text/Utf.hpp"
#include "richtext/AttributedToDoc.hpp"
#include "richtext/DocToAttributed.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownImport.hpp"
#include "richtext/RichTextCharacters.hpp"
#include "richtext/editor/RichEditor.hpp"

namespace vevu::scaling {
namespace {

// Nothing here or in the timing loop catches an exception, so the Markdown shapes must be inputs
// the importer accepts; a throw would end the whole run.
void importMarkdown(const std::string& input) { keep(RichMarkdown::toDoc(input)); }

// The JSON parse is inside the timed work, so its growth counts in the "document to text" figures
// too.
void toEditorText(const std::string& input) { keep(RichTextModel::attributed(TipTapDoc::fromJSONText(input))); }

// The reading covers the parse, the way to the editor's text and the way back. The lists and the
// marked paragraph are also timed under "document to text", so comparing the two rows shows what
// the way back adds.
void toEditorTextAndBack(const std::string& input) {
    keep(RichTextModel::doc(RichTextModel::attributed(TipTapDoc::fromJSONText(input))));
}

void plainText(const std::string& input) { keep(RichMarkdown::plainText(TipTapDoc::fromJSONText(input))); }

// The text goes into the JSON as it stands, unescaped. Callers must pass characters that are valid
// inside a JSON string, or write the escapes themselves, as the blank-run shape does with its
// backslash and n.
std::string paragraph(std::string_view text) {
    return R"({"type":"paragraph","content":[{"type":"text","text":")" + std::string(text) + R"("}]})";
}

// `list` is put in as the node's type, so one builder serves bullet and numbered lists.
std::string listDoc(std::string_view list, std::size_t bytes) {
    // Each repeated item ends in a comma, so the tail must bring one more item without a comma
    // before it closes list and document. An item is 92 bytes, so 10,000 bytes hold about 108 of
    // them.
    const std::string item = R"({"type":"listItem","content":[)" + paragraph("x") + "]},";
    return framed(R"({"type":"doc","content":[{"type":")" + std::string(list) + R"(","content":[)", item, bytes,
                  R"({"type":"listItem","content":[)" + paragraph("y") + "]}]}]}");
}

// All cells stand in a single row. The closing cell has no content at all, which ends the
// comma-separated run and puts an empty cell in every table. With `bytes` at 1 there is exactly
// one filled cell, whatever the length of its text.
std::string tableDoc(std::string_view cellText, std::size_t bytes) {
    const std::string cell = R"({"type":"tableCell","content":[)" + paragraph(cellText) + "]},";
    return framed(R"({"type":"doc","content":[{"type":"table","content":[{"type":"tableRow","content":[)", cell, bytes,
                  R"({"type":"tableCell"}]}]}]})");
}

std::string markedDoc(std::size_t bytes) {
    // Bold and plain runs alternate, so within the repeated part no two neighbours share their
    // marks and the number of runs grows with the input.
    const std::string run = R"({"type":"text","text":"a","marks":[{"type":"bold"}]},{"type":"text","text":"b"},)";
    return framed(R"({"type":"doc","content":[{"type":"paragraph","content":[)", run, bytes,
                  R"({"type":"text","text":"c"}]}]})");
}

// The editor's text of a list whose items have lost their markers, as after
// pasting: one "x" per item, each carrying its block.
void normalizeItems(const std::string& input) {
    // The part before the first '|' is the block and the rest is the text: "i:b|x\nx" gives block
    // "i:b" and the items "x" and "x". The input must hold a '|', since without one the whole
    // input would serve as both.
    const std::size_t split = input.find('|');
    const std::string block = input.substr(0, split);
    // One attribute set covers the whole text, line breaks included, so every item starts with the
    // same block value.
    AttributedText text(text::toUtf16(input.substr(split + 1)), Attributes{{AttributeKey::vevuBlock, block}});
    RichEditor editor(text, {text.length() / 2, 1}, {});
    editor.normalize();
    keep(text);
}

// One paragraph of text broken by many table characters, each of which must
// stand on a line of its own.
void normalizeTables(const std::string& input) {
    const Attributes paragraph{{AttributeKey::vevuBlock, std::string("p")}};
    // Tables carry the same block value as the letters around them, so the text starts as one
    // paragraph with the tables inside it.
    const Attributes table{{AttributeKey::vevuBlock, std::string("p")},
                           {AttributeKey::vevuTable, true},
                           {AttributeKey::vevuOpaqueBlock, std::string("t")}};
    AttributedText text;
    // A 't' stands for a table and any other character for itself: "atat" becomes a, table, a,
    // table. The plain widening cast is enough because the shape's input is ASCII. These appends,
    // one per character, are timed along with the repair.
    for (const char c : input) {
        if (c == 't') {
            text.append(RichTextModel::ruleCharacter, table);
        } else {
            text.append(std::u16string(1, static_cast<char16_t>(c)), paragraph);
        }
    }
    RichEditor editor(text, {text.length(), 0}, {});
    editor.normalize();
    keep(text);
}

}  // namespace

// Rows run and print in the order listed, and a command-line filter matches the reader or the
// name, so both strings are what a user types to pick a shape. The size goes to the maker alone;
// the reader sees just the finished text. In the blank-run row the size goes into the cell's text
// instead of the cell count: 10,000 gives one cell with 5,000 blanks on each side of an escaped
// line break.
std::vector<Shape> richTextShapes() {
    return {
        {"markdown", "bullet list - x", [](std::size_t n) { return repeated("- x\n", n); }, importMarkdown},
        {"markdown", "numbered list 1. x", [](std::size_t n) { return repeated("1. x\n", n); }, importMarkdown},
        {"markdown", "nested list staircase", [](std::size_t n) { return repeated("- a\n  - b\n    - c\n", n); },
         importMarkdown},
        {"markdown", "emphasis openers *a _b", [](std::size_t n) { return repeated("*a _b **c ", n); }, importMarkdown},
        {"markdown", "link openers [a](", [](std::size_t n) { return repeated("[a](b ", n); }, importMarkdown},
        {"markdown", "backticks", [](std::size_t n) { return repeated("`a ``b ", n); }, importMarkdown},
        {"markdown", "one line of stars", [](std::size_t n) { return repeated("*", n); }, importMarkdown},
        {"markdown", "table rows", [](std::size_t n) { return framed("|a|b|\n|-|-|\n", "|x|*y*|\n", n, ""); },
         importMarkdown},
        {"markdown", "quotes and headings", [](std::size_t n) { return repeated("> a\n# b\n---\n", n); },
         importMarkdown},
        {"markdown", "long run of blanks", [](std::size_t n) { return framed("a", " \t", n, "b\n"); }, importMarkdown},
        {"document to text", "bullet list", [](std::size_t n) { return listDoc("bulletList", n); }, toEditorText},
        {"document to text", "numbered list", [](std::size_t n) { return listDoc("orderedList", n); }, toEditorText},
        {"document to text", "table of many cells", [](std::size_t n) { return tableDoc("a", n); }, toEditorText},
        {"document to text", "paragraph of alternating marks", markedDoc, toEditorText},
        {"text to document", "bullet list", [](std::size_t n) { return listDoc("bulletList", n); },
         toEditorTextAndBack},
        {"text to document", "numbered list", [](std::size_t n) { return listDoc("orderedList", n); },
         toEditorTextAndBack},
        {"text to document", "paragraph of alternating marks", markedDoc, toEditorTextAndBack},
        {"normalize", "bullet items without markers", [](std::size_t n) { return framed("i:b|", "x\n", n, "x"); },
         normalizeItems},
        {"normalize", "numbered items without markers", [](std::size_t n) { return framed("i:o1|", "x\n", n, "x"); },
         normalizeItems},
        {"normalize", "nested items without markers", [](std::size_t n) { return framed("i:o1.b.o3|", "x\n", n, "x"); },
         normalizeItems},
        {"normalize", "paragraph of many tables", [](std::size_t n) { return repeated("at", n); }, normalizeTables},
        {"plain text", "table cell of a long blank run",
         [](std::size_t n) { return tableDoc("a" + repeated(" ", n / 2) + "\\n" + repeated(" ", n / 2) + "b", 1); },
         plainText},
        {"plain text", "table of many cells", [](std::size_t n) { return tableDoc("a b", n); }, plainText},
        {"plain text", "bullet list", [](std::size_t n) { return listDoc("bulletList", n); }, plainText},
    };
}

}  // namespace vevu::scaling
