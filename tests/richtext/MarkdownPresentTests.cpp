/*
 * Checks how a body of plain paragraphs holding Markdown source turns into a structured document,
 * and how a leading heading that repeats the title is dropped. Inputs are parsed from JSON text
 * with doc(), and converted documents are compared as JSON through writtenJSON, so one comparison
 * covers node types, marks and attributes. The reading of paragraphs as plain text is tested by
 * itself first, then the whole conversion, then bodies that must come back untouched, and last the
 * heading removal.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "MarkdownTestSupport.hpp"
#include "richtext/RichMarkdownPresent.hpp"

namespace {
using vevu::TipTapDoc;
using vevu::fixtures::conversion::doc;
using vevu::fixtures::markdown::writtenJSON;
using vevu::RichMarkdown::droppingTitleHeading;
using vevu::RichMarkdown::plainParagraphText;
using vevu::RichMarkdown::present;

// Paragraphs are joined by one line feed, so an empty one shows up as a blank line: "a", "" and
// "bc" give "a\n\nbc". Neighbouring text nodes inside a paragraph join with nothing between them.
TEST(MarkdownPresent, PlainParagraphText) {
    struct Case {
        const char* name;
        const char* doc;
        // Holds nullopt where a single unsuitable node, such as a bold text or a hard break,
        // rejects the whole document rather than just its own paragraph.
        std::optional<std::string> text;
    };
    const std::vector<Case> cases = {
        {"paragraphs, one empty", R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a"}]},
            {"type":"paragraph"},
            {"type":"paragraph","content":[{"type":"text","text":"b"},{"type":"text","text":"c"}]}]})",
         "a\n\nbc"},
        {"empty marks count as none, absent text as empty", R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a","marks":[]},{"type":"text"}]}]})",
         "a"},
        {"a marked node", R"({"type":"doc","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a"}]},
            {"type":"paragraph","content":[{"type":"text","text":"b","marks":[{"type":"bold"}]}]}]})",
         std::nullopt},
        {"a hard break", R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"hardBreak"}]}]})",
         std::nullopt},
        {"a heading", R"({"type":"doc","content":[{"type":"heading","content":[{"type":"text","text":"a"}]}]})",
         std::nullopt},
        {"no nodes", R"({"type":"doc","content":[]})", std::nullopt},
        {"not a doc", R"({"type":"page","content":[{"type":"paragraph"}]})", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(plainParagraphText(doc(c.doc)), c.text) << c.name;
}

// Each Markdown line is an unmarked paragraph of its own, so the heading and the list exist only
// as characters in the text.
const char* kTripBody = R"({"type":"doc","content":[
    {"type":"paragraph","content":[{"type":"text","text":"# Trip"}]},
    {"type":"paragraph","content":[{"type":"text","text":"- tickets"}]}]})";

// The node that "- tickets" becomes, kept separate so that an expected document can hold it alone
// or after a heading.
const char* kTicketsList = R"({"type":"bulletList","content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"tickets"}]}]}]})";

TEST(MarkdownPresent, ConvertsPlainMarkdownAndDropsTheTitleHeading) {
    EXPECT_EQ(writtenJSON(present("Trip", doc(kTripBody))),
              writtenJSON(std::string(R"({"type":"doc","content":[)") + kTicketsList + "]}"));
    // The title may itself be a heading line.
    EXPECT_EQ(writtenJSON(present("  # **Trip** ", doc(kTripBody))),
              writtenJSON(std::string(R"({"type":"doc","content":[)") + kTicketsList + "]}"));
    // A different title leaves the heading in place. It also shows the level the conversion gives:
    // one "#" becomes level 2.
    EXPECT_EQ(writtenJSON(present("Travel", doc(kTripBody))), writtenJSON(std::string(R"({"type":"doc","content":[
                  {"type":"heading","content":[{"type":"text","text":"Trip"}],"attrs":{"level":2}},)") +
                                                                          kTicketsList + "]}"));
}

TEST(MarkdownPresent, LeavesOtherBodiesUnchanged) {
    // The bodies differ in why they stay as they are: no Markdown in the text, a marked text node,
    // a root that is not "doc", and no nodes at all.
    const std::vector<const char*> bodies = {
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"just a note"}]}]})",
        R"({"type":"doc","content":[{"type":"paragraph","content":[
            {"type":"text","text":"**not** converted","marks":[{"type":"italic"}]}]}]})",
        R"({"type":"note","content":[{"type":"paragraph","content":[{"type":"text","text":"# Trip"}]}]})",
        R"({"type":"doc","content":[]})",
    };
    for (const char* body : bodies) EXPECT_EQ(writtenJSON(present("Trip", doc(body))), writtenJSON(body)) << body;
}

TEST(MarkdownPresent, DroppingTitleHeading) {
    const TipTapDoc onlyHeading = doc(R"({"type":"doc","content":[
        {"type":"heading","content":[{"type":"text","text":" Caf\u00e9 ","marks":[{"type":"bold"}]}],"attrs":{"level":3}}]})");
    // Compared on plain text, trimmed, under canonical equivalence.
    EXPECT_EQ(writtenJSON(droppingTitleHeading(onlyHeading, "Cafe\u0301")),
              writtenJSON(R"({"type":"doc","content":[{"type":"paragraph"}]})"));
    EXPECT_EQ(writtenJSON(droppingTitleHeading(onlyHeading, "Cafe")), writtenJSON(onlyHeading));

    // An empty title equals the empty heading's text, yet nothing is dropped: empty text never
    // counts as a repeated title.
    const TipTapDoc emptyHeading = doc(R"({"type":"doc","content":[{"type":"heading"}]})");
    EXPECT_EQ(writtenJSON(droppingTitleHeading(emptyHeading, "")), writtenJSON(emptyHeading));

    // Equal text is not enough, since the first block must be a heading.
    const TipTapDoc paragraphFirst =
        doc(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Trip"}]}]})");
    EXPECT_EQ(writtenJSON(droppingTitleHeading(paragraphFirst, "Trip")), writtenJSON(paragraphFirst));
}

}  // namespace
