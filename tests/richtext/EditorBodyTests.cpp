/*
 * Checks how a note's title and body are split for editing and joined again for storing. On
 * opening, a first paragraph or heading whose text equals the title is moved out of the body into
 * lead; otherwise lead stays empty. stored() takes the edited body and the current title and puts
 * the lead back in front, with new text if the title changed. Markdown typed as plain paragraphs
 * is converted on opening, before the lead is looked for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionTestSupport.hpp"
#include "MarkdownTestSupport.hpp"
#include "model/Note.hpp"
#include "richtext/EditorBody.hpp"

namespace {
using vevu::RichBody;
using vevu::TipTapDoc;
using vevu::TipTapNode;
using vevu::fixtures::conversion::doc;
using vevu::fixtures::markdown::writtenJSON;

// Expected and actual documents are both passed through writtenJSON, so the line breaks and
// indentation in these literals do not matter.
const char* kGroceries = R"({"type":"doc","content":[
    {"type":"paragraph","content":[{"type":"text","text":"Groceries"}]},
    {"type":"paragraph","content":[{"type":"text","text":"milk"}]}]})";
const char* kMilk = R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]})";
const char* kEmpty = R"({"type":"doc","content":[{"type":"paragraph"}]})";

// Builds a whole note from JSON so that the RichBody constructor taking a Note is exercised. The
// body argument must itself be JSON; the fields other than title and body are fixed filler.
vevu::Note note(std::string_view title, std::string_view body) {
    vevu::JSONObject json{{"id", "note-1"},
                          {"title", vevu::JSONValue(title)},
                          {"body", vevu::JSONValue::parse(body)},
                          {"plainText", ""},
                          {"brainId", "brain-1"},
                          {"tagIds", vevu::JSONArray{}},
                          {"personIds", vevu::JSONArray{}},
                          {"source", "web"},
                          {"createdAt", 1.0},
                          {"updatedAt", 1.0}};
    return vevu::Note::fromJSON(vevu::JSONValue(std::move(json)));
}

TEST(EditorBody, SplitsTheTitleBlockOffAndPutsItBack) {
    const RichBody opened(note("Groceries", kGroceries));
    EXPECT_EQ(writtenJSON(opened.body), writtenJSON(kMilk));
    ASSERT_TRUE(opened.lead.has_value());
    // Compares raw text, so the key order counts here: type comes before content.
    EXPECT_EQ(opened.lead->toJSONText(), R"({"type":"paragraph","content":[{"type":"text","text":"Groceries"}]})");

    EXPECT_EQ(writtenJSON(opened.stored(opened.body, "Groceries")), writtenJSON(kGroceries));
    // A changed title is trimmed before it replaces the lead's text, so the spaces and the line
    // feed are gone from the stored block.
    EXPECT_EQ(writtenJSON(opened.stored(opened.body, "  Shopping\n")), writtenJSON(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"Shopping"}]},
        {"type":"paragraph","content":[{"type":"text","text":"milk"}]}]})"));
    // A blank title never gets a block of its own.
    EXPECT_EQ(writtenJSON(opened.stored(opened.body, " \t")), writtenJSON(kMilk));
}

TEST(EditorBody, TitleOnlyBodyOpensEmptyAndStoresTheLeadAlone) {
    const char* titleOnly =
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Groceries"}]}]})";
    // The trailing space in the title does not prevent the match. With its only block taken as the
    // lead, the body opens as one empty paragraph, not as an empty content list.
    const RichBody opened("Groceries ", doc(titleOnly));
    EXPECT_EQ(writtenJSON(opened.body), writtenJSON(kEmpty));
    EXPECT_EQ(writtenJSON(opened.stored(opened.body, "Groceries")), writtenJSON(titleOnly));
    // A single empty paragraph counts as no body, whether its content is missing or an empty
    // array, so storing does not append a blank line to the title.
    EXPECT_EQ(
        writtenJSON(opened.stored(doc(R"({"type":"doc","content":[{"type":"paragraph","content":[]}]})"), "Groceries")),
        writtenJSON(titleOnly));
    // Two empty paragraphs are real content, and both are kept after the lead.
    EXPECT_EQ(writtenJSON(opened.stored(doc(R"({"type":"doc","content":[{"type":"paragraph"},{"type":"paragraph"}]})"),
                                        "Groceries")),
              writtenJSON(R"({"type":"doc","content":[
                  {"type":"paragraph","content":[{"type":"text","text":"Groceries"}]},
                  {"type":"paragraph"},{"type":"paragraph"}]})"));
}

TEST(EditorBody, FormattedHeadingLeadKeepsItsFormattingOnlyWhileTheTitleHolds) {
    const char* body = R"({"type":"doc","content":[
        {"type":"heading","content":[{"type":"text","text":"Plan","marks":[{"type":"bold"}]}],"attrs":{"level":3}},
        {"type":"paragraph","content":[{"type":"text","text":"x"}]}]})";
    const RichBody opened("Plan", doc(body));
    ASSERT_TRUE(opened.lead.has_value());
    EXPECT_EQ(writtenJSON(opened.stored(opened.body, "Plan")), writtenJSON(body));
    // A new title keeps the block's type and level, here heading 3, but its text becomes one
    // unmarked node, so the bold is lost.
    EXPECT_EQ(writtenJSON(opened.stored(opened.body, "New plan")), writtenJSON(R"({"type":"doc","content":[
        {"type":"heading","content":[{"type":"text","text":"New plan"}],"attrs":{"level":3}},
        {"type":"paragraph","content":[{"type":"text","text":"x"}]}]})"));
}

TEST(EditorBody, NoLeadLeavesTheBodyAsGiven) {
    struct Case {
        const char* name;
        const char* title;
        const char* body;
    };
    // The list, code block and quote cases hold exactly the title's text, which shows that the
    // block's type decides as well as its text.
    const std::vector<Case> cases = {
        {"blank title", "   ", kGroceries},
        {"first block differs", "Errands", kGroceries},
        {"first block is a list", "a", R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]}]})"},
        {"first block is a code block", "a", R"({"type":"doc","content":[{"type":"codeBlock","content":[
            {"type":"text","text":"a"}]}]})"},
        {"first block is a quote", "a", R"({"type":"doc","content":[{"type":"blockquote","content":[
            {"type":"paragraph","content":[{"type":"text","text":"a"}]}]}]})"},
        {"empty body", "a", R"({"type":"doc","content":[]})"},
        {"not a doc", "a", R"({"type":"page","content":[{"type":"bulletList"}]})"},
    };
    // Differs from the bodies above and is stored under an unrelated title: without a lead,
    // stored() must return it unchanged and add no title block.
    const TipTapDoc edited =
        doc(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"e"}]}]})");
    for (const Case& c : cases) {
        const RichBody opened(c.title, doc(c.body));
        EXPECT_FALSE(opened.lead.has_value()) << c.name;
        EXPECT_EQ(writtenJSON(opened.body), writtenJSON(c.body)) << c.name;
        EXPECT_EQ(writtenJSON(opened.stored(edited, "Anything")), writtenJSON(edited)) << c.name;
    }
}

TEST(EditorBody, MarkdownBodyOpensConverted) {
    // The Markdown heading that repeats the title is dropped during conversion, so it is in
    // neither the body nor the lead.
    const RichBody opened("Trip", doc(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"# Trip"}]},
        {"type":"paragraph","content":[{"type":"text","text":"tickets"}]}]})"));
    EXPECT_FALSE(opened.lead.has_value());
    EXPECT_EQ(writtenJSON(opened.body), writtenJSON(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"tickets"}]}]})"));

    // Converted, and then its first paragraph is the title: that is the lead.
    const RichBody withLead("Trip", doc(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"Trip"}]},
        {"type":"paragraph","content":[{"type":"text","text":"- tickets"}]}]})"));
    ASSERT_TRUE(withLead.lead.has_value());
    EXPECT_EQ(withLead.body.content.front().type, "bulletList");
}

TEST(EditorBody, DocumentTypeIsKeptWithoutALeadAndMadeDocWithOne) {
    // The "# x" paragraph would become a heading if Markdown were converted, but it stays plain
    // text in both halves of the test. Conversion is thus skipped for a page, even when taking out
    // the lead changes the body's type to doc.
    const char* page = R"({"type":"page","content":[{"type":"paragraph","content":[{"type":"text","text":"T"}]},
        {"type":"paragraph","content":[{"type":"text","text":"# x"}]}]})";
    const RichBody without("Other", doc(page));
    EXPECT_EQ(without.body.type, "page");
    EXPECT_EQ(writtenJSON(without.body), writtenJSON(page));
    const RichBody with("T", doc(page));
    EXPECT_EQ(with.body.type, "doc");
    EXPECT_EQ(writtenJSON(with.body), writtenJSON(R"({"type":"doc","content":[
        {"type":"paragraph","content":[{"type":"text","text":"# x"}]}]})"));
}

TEST(EditorBody, Equality) {
    const RichBody a("Groceries", doc(kGroceries));
    // Each copy is changed in one member only, to show that lead and body both take part in the
    // comparison.
    RichBody b = a;
    EXPECT_EQ(a, b);
    b.lead.reset();
    EXPECT_NE(a, b);
    RichBody c = a;
    c.body.type = "page";
    EXPECT_NE(a, c);
}

}  // namespace
