/*
 * Checks how plain text becomes a title and a TipTap document. The title tests cover picking a
 * line, trimming it and shortening it, while the document tests compare whole trees built with the
 * small paragraph helpers and, once, the exact JSON text. The two conversions treat line ends
 * differently: CR LF splits paragraphs in a document but does not end a title's line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/RichText.hpp"

namespace vevu {
namespace {

std::string repeated(const std::string& unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

TEST(RichText, Title) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Up to 80 characters stay whole; from 81 on, 77 are kept and an ellipsis follows. With 76
    // letters, two spaces and ten more letters, the cut at 77 ends in a space, which is trimmed,
    // leaving 76 and the ellipsis. An "e" with a combining accent counts as one character, so 80
    // of them stay whole although they are 160 code points.
    for (const Case& c : std::vector<Case>{{"\n\n   \n  Groceries  \nmilk", "Groceries"},
                                           {"   ", "Untitled thought"},
                                           {"", "Untitled thought"},
                                           {"\n\n", "Untitled thought"},
                                           // CR LF is no line break here.
                                           {"Groceries\r\nmilk", "Groceries\r\nmilk"},
                                           {"  \r\nx", "x"},
                                           // The first line with text is taken even when its trim empties it (a
                                           // line separator is no horizontal white space).
                                           {" \u2028 \nGroceries", "Untitled thought"},
                                           {repeated("a", 80), repeated("a", 80)},
                                           {repeated("a", 81), repeated("a", 77) + "\u2026"},
                                           // The cut is trimmed before the ellipsis.
                                           {repeated("a", 76) + "  " + repeated("b", 10), repeated("a", 76) + "\u2026"},
                                           {repeated("e\u0301", 80), repeated("e\u0301", 80)},
                                           {repeated("e\u0301", 81), repeated("e\u0301", 77) + "\u2026"}}) {
        EXPECT_EQ(RichText::title(c.text), c.expected) << c.text;
    }
}

TipTapNode paragraph(const std::string& text) {
    return TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", text)});
}
// Leaves content unset, which is not the same as an empty list; the comparison in PlainToDoc
// relies on that.
TipTapNode emptyParagraph() {
    return TipTapNode("paragraph");
}

TEST(RichText, PlainToDoc) {
    struct Case {
        std::string text;
        std::vector<TipTapNode> paragraphs;
    };
    // Each line becomes one paragraph with its spaces and tabs kept. A trailing line feed
    // therefore adds an empty paragraph, and empty text still gives one paragraph, not an empty
    // document.
    for (const Case& c : std::vector<Case>{{"a\r\n\r\nb", {paragraph("a"), emptyParagraph(), paragraph("b")}},
                                           {"", {emptyParagraph()}},
                                           {"x\n", {paragraph("x"), emptyParagraph()}},
                                           {"  spaced  \n\tx", {paragraph("  spaced  "), paragraph("\tx")}},
                                           // A lone carriage return is text.
                                           {"a\rb", {paragraph("a\rb")}}}) {
        EXPECT_EQ(RichText::plainToDoc(c.text), TipTapDoc("doc", c.paragraphs)) << c.text;
    }
}

TEST(RichText, EmptyLineHasNoContentKey) {
    const TipTapDoc doc = RichText::plainToDoc("a\n");
    ASSERT_EQ(doc.content.size(), 2u);
    EXPECT_FALSE(doc.content[1].content.has_value());
    // Compares the full text, so key order and the missing "content" key of the empty line are
    // both fixed.
    EXPECT_EQ(
        doc.toJSONText(),
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph"}]})");
}

}  // namespace
}  // namespace vevu
