// The mention token at the caret: when the list opens, stays dismissed and
// opens again, where it never opens, and what inserting a choice leaves.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "EditorTextFixtures.hpp"
#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "editor/MentionInsertion.hpp"
#include "richtext/AttributeKey.hpp"

using namespace vevu;

namespace {

using fixtures::ann;

// Every token gets the same single choice here, so whether the list is open depends on the token
// alone and not on what the provider finds. A test that needs more rows, or no provider, replaces
// `mentionChoices` before it loads its text.
class Mentions : public fixtures::EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        controller.mentionChoices = [](const ComposerToken&) { return std::vector<MentionChoice>{ann}; };
    }

    // Open means that the controller holds a token; the choices are not consulted.
    [[nodiscard]] bool listOpen() const { return controller.mentionToken().has_value(); }
};

// The dismissal belongs to the token as it stands: moving within it shows
// the list, coming back hides it, and an edit ends the dismissal.
TEST_F(Mentions, ADismissalLastsWhileTheCaretStaysWhereItWas) {
    // After "@ann" the caret is at 4, and that is where the list is dismissed. Left puts it at 3,
    // where the query is only what lies between the trigger and the caret, "an". Right brings it
    // back to 4, where the dismissal still holds because no character changed in between.
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "@ann");
    controller.dismissMention();
    EXPECT_FALSE(listOpen());

    QTest::keyClick(view.get(), Qt::Key_Left);
    ASSERT_TRUE(listOpen());
    EXPECT_EQ(controller.mentionToken()->query, "an");
    QTest::keyClick(view.get(), Qt::Key_Right);
    EXPECT_FALSE(listOpen());
}

TEST_F(Mentions, TheListOpensAgainAfterAnEditWithTheFirstRow) {
    // Two rows give Down somewhere to go. Both may be the same person, since only the row's index
    // is compared.
    controller.mentionChoices = [](const ComposerToken&) { return std::vector<MentionChoice>{ann, ann}; };
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "@an");
    QTest::keyClick(view.get(), Qt::Key_Down);
    ASSERT_EQ(controller.mentionSelection(), 1);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(listOpen());
    // The letter has to arrive as a typed key: the edit ends the dismissal, and the highlight must
    // start over at row 0 instead of returning to row 1, where Escape left it.
    QTest::keyClicks(view.get(), "n");
    EXPECT_TRUE(listOpen());
    EXPECT_EQ(controller.mentionSelection(), 0);
}

TEST_F(Mentions, TheHighlightGoesBackToTheFirstRowWhenTheTokenChangesOrFocusGoes) {
    controller.mentionChoices = [](const ComposerToken&) { return std::vector<MentionChoice>{ann, ann, ann}; };
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "@an");
    QTest::keyClick(view.get(), Qt::Key_Down);
    // Left shortens the query from "an" to "a". That makes it another token, so the row chosen for
    // the old one no longer counts.
    QTest::keyClick(view.get(), Qt::Key_Left);
    EXPECT_EQ(controller.mentionSelection(), 0);
    QTest::keyClick(view.get(), Qt::Key_Down);
    controller.setFocused(false);
    EXPECT_EQ(controller.mentionSelection(), 0);
}

struct NeverCase {
    const char* name;
    std::string document;
    // Whether `mentionChoices` is set for the row; without it the controller has nobody to ask.
    bool provider;
};

TEST_F(Mentions, NeverOpensInCodeOrWithoutAProvider) {
    const std::vector<NeverCase> cases = {
        {"code block", R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"x"}]}]})",
         true},
        {"code mark", R"({"type":"doc","content":[{"type":"paragraph","content":[
            {"type":"text","marks":[{"type":"code"}],"text":"x "}]}]})",
         true},
        {"no provider", paragraphs({""}), false},
    };
    for (const NeverCase& row : cases) {
        SCOPED_TRACE(row.name);
        int asked = 0;
        // The controller lives on from row to row, but a provider holds a reference to the counter
        // of its own row. Clearing it first keeps a row without a provider from calling the one
        // before it through a counter that is gone.
        controller.mentionChoices = nullptr;
        if (row.provider) {
            controller.mentionChoices = [&asked](const ComposerToken&) {
                ++asked;
                return std::vector<MentionChoice>{ann};
            };
        }
        load(row.document);
        placeCaret(static_cast<int>(text().size()));
        // The leading space sets the trigger apart from the "x" in the code rows, so the list
        // staying closed can't be put down to a letter right before it.
        QTest::keyClicks(view.get(), " @an");
        // Shows that the keys reached the text; otherwise a closed list would prove nothing.
        EXPECT_NE(text().find(u" @an"), std::u16string::npos);
        EXPECT_FALSE(listOpen());
        EXPECT_TRUE(controller.currentMentionChoices().empty());
        // In code the provider must not even be asked, which is stricter than ignoring its answer.
        EXPECT_EQ(asked, 0);
    }
}

// The mention takes the trigger's formatting, never its link, and the
// caret ends after the gap.
TEST_F(Mentions, ABoldTriggerGivesABoldMentionWithoutALink) {
    load(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"see "},
        {"type":"text","marks":[{"type":"bold"},{"type":"link","attrs":{"href":"https://a.example"}}],"text":"@an"},
        {"type":"text","text":"!"}]}]})");
    // In "see @an!" the trigger is at 4 and the caret at 7, right after the token. Replacing 4 to
    // 7 with "@ann-lee" and a space, nine characters, puts the caret at 13, before the "!".
    placeCaret(7);
    ASSERT_TRUE(listOpen());
    controller.insertMention(ann);
    EXPECT_EQ(text(), u"see @ann-lee !");
    EXPECT_EQ(controller.selection(), (TextRange{13, 0}));
    // The range takes in the gap at 12, so the added space is bold and unlinked like the name. The
    // "!" at 13 keeps its plain look.
    for (std::size_t at = 4; at < 13; ++at) {
        SCOPED_TRACE(at);
        EXPECT_NE(controller.text().attribute(AttributeKey::vevuBold, at), std::nullopt);
        EXPECT_EQ(controller.text().attribute(AttributeKey::link, at), std::nullopt);
    }
    EXPECT_EQ(controller.text().attribute(AttributeKey::vevuBold, 13), std::nullopt);
    expectInStep();
}

// A mention followed by a space already gets no second one; the token left
// at the caret does not open the list again.
TEST_F(Mentions, ATokenLeftAtTheCaretStaysClosed) {
    load(paragraphs({"@an tea"}));
    placeCaret(3);
    ASSERT_TRUE(listOpen());
    controller.insertMention(ann);
    EXPECT_EQ(text(), u"@ann-lee tea");
    // "@ann-lee" takes 0 to 8 and the old space stays at 8, so the caret ends before that space,
    // still touching what reads as a token.
    EXPECT_EQ(controller.selection(), (TextRange{8, 0}));
    EXPECT_FALSE(listOpen());
    // The load leaves the revision at 0, and the whole insertion counts as one edit.
    EXPECT_EQ(controller.revision(), 1);
}

TEST_F(Mentions, NothingToInsertOrDismissWithoutAToken) {
    load(paragraphs({"plain"}));
    placeCaret(5);
    // The spy starts after the load and the caret move, so only signals from the two calls below
    // would be counted.
    QSignalSpy token(&controller, &RichTextController::mentionTokenChanged);
    controller.insertMention(ann);
    controller.dismissMention();
    EXPECT_EQ(text(), u"plain");
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_EQ(token.count(), 0);
}

// The list is anchored at the caret, from the editor's top-left corner; the
// anchor stays where it was once the token is gone.
TEST_F(Mentions, TheCaretRectangleFollowsTheTokenOnly) {
    load(paragraphs({"first", ""}));
    // Position 6 is the start of the empty second paragraph, after "first" and its newline. The
    // caret is therefore below a whole line, and its top can't be near zero.
    placeCaret(6);
    QTest::keyClicks(view.get(), "@a");
    const QRectF atToken = controller.mentionCaret();
    // As high as the line; the text system always gives the caret a height.
    EXPECT_GE(atToken.height(), 1);
    EXPECT_GT(atToken.top(), 4);
    EXPECT_GT(atToken.left(), 5);
    EXPECT_EQ(atToken, view->caretRect());
    QTest::keyClicks(view.get(), "n");
    EXPECT_GT(controller.mentionCaret().left(), atToken.left());

    // Taken while the token is still there; the words typed next move the real caret on, but not
    // this rectangle.
    const QRectF last = controller.mentionCaret();
    QTest::keyClicks(view.get(), " and more");
    EXPECT_FALSE(listOpen());
    EXPECT_EQ(controller.mentionCaret(), last);
}

// ---- The insertion itself --------------------------------------------------

struct InsertionCase {
    const char* name;
    std::u16string text;
    // Start and end are offsets into `text` with the end exclusive: in "hi @an" the token is 3 to
    // 6. They are signed and may lie outside the text.
    ComposerToken token;
    std::u16string expected;
    std::size_t caret;
};

// Both ends are brought into the text before anything is replaced. For "abc", 10 to 12 becomes the
// empty range at 3, so the mention is appended and the caret ends at 3 + 9 = 12. For "@a", -5 to 2
// becomes 0 to 2, and the caret ends at 9. The token's kind decides between "@" and "#".
TEST(MentionInsertion, ReplacesTheClampedTokenRange) {
    const std::vector<InsertionCase> cases = {
        {"token at the end", u"hi @an", {ComposerTokenKind::person, 3, 6, "an"}, u"hi @ann-lee ", 12},
        {"a space follows", u"@an x", {ComposerTokenKind::person, 0, 3, "an"}, u"@ann-lee x", 8},
        {"a tag", u"#wo", {ComposerTokenKind::tag, 0, 3, "wo"}, u"#ann-lee ", 9},
        {"range past the end", u"abc", {ComposerTokenKind::person, 10, 12, ""}, u"abc@ann-lee ", 12},
        {"end past the end", u"ab @a", {ComposerTokenKind::person, 3, 40, "a"}, u"ab @ann-lee ", 12},
        {"negative start", u"@a", {ComposerTokenKind::person, -5, 2, "a"}, u"@ann-lee ", 9},
    };
    for (const InsertionCase& row : cases) {
        SCOPED_TRACE(row.name);
        AttributedText text;
        text.append(row.text, fixtures::block("p"));
        // The editor changes `text` in place, which is why the result is read from there. Its
        // caret starts at the end of the text in every row, so in "@an x" it has to move from 5 to
        // 8, not merely stay put.
        RichEditor editor(text, {row.text.size(), 0}, fixtures::block("p"));
        insertMentionText(editor, row.token, ann.insertSlug);
        EXPECT_EQ(text.string(), row.expected);
        EXPECT_EQ(editor.selection, (TextRange{row.caret, 0}));
        EXPECT_TRUE(editor.changedCharacters);
    }
}

}  // namespace
