// Plain text as a note body: one paragraph per line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/RichText.hpp"
#include "model/TipTapDoc.hpp"

namespace vevu {
namespace {

// The text sits in a child node; the paragraph itself has none, hence the nullopt.
TipTapNode paragraph(const std::string& text) {
    return TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", text)});
}
// Content is left unset here, which is not the same as an empty list.
TipTapNode emptyParagraph() { return TipTapNode("paragraph"); }

TEST(PlainToDoc, OneParagraphPerLine) {
    struct Case {
        std::string text;
        std::vector<TipTapNode> paragraphs;
    };
    // Line breaks separate lines rather than end them, so "x\n" gives two paragraphs, the last one
    // empty, and empty text still gives one. Spaces and tabs at the edges of a line are kept.
    for (const Case& c : std::vector<Case>{{"a\r\n\r\nb", {paragraph("a"), emptyParagraph(), paragraph("b")}},
                                           {"", {emptyParagraph()}},
                                           {"x\n", {paragraph("x"), emptyParagraph()}},
                                           {"  spaced  \n\tx", {paragraph("  spaced  "), paragraph("\tx")}},
                                           // A lone carriage return is text.
                                           {"a\rb", {paragraph("a\rb")}}}) {
        EXPECT_EQ(RichText::plainToDoc(c.text), TipTapDoc("doc", c.paragraphs)) << c.text;
    }
}

TEST(PlainToDoc, EmptyLineHasNoContentKey) {
    const TipTapDoc doc = RichText::plainToDoc("a\n");
    ASSERT_EQ(doc.content.size(), 2u);
    // An unset content is what keeps the key out of the JSON text below; an empty list would be a
    // value.
    EXPECT_FALSE(doc.content[1].content.has_value());
    EXPECT_EQ(
        doc.toJSONText(),
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]},{"type":"paragraph"}]})");
}

}  // namespace
}  // namespace vevu
