// The editor's key commands as the user presses them: Return, Backspace,
// Tab, Shift+Tab, Up, Down and Escape, with the mention list open (with and
// without choices) and without it.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "catalog/ComposerToken.hpp"
#include "catalog/MentionCatalogTypes.hpp"
#include "editor/RichKey.hpp"

using namespace vevu;

namespace {

// Shown as two lines, each with a bullet and a tab before its word. The first line takes positions
// 0 to 4 and the newline 5, so the second bullet is at 6 and "two" starts at 8.
const char* const twoItems = R"({"type":"doc","content":[{"type":"bulletList","content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"one"}]}]},
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"two"}]}]}]}]})";
// The bullet and the tab take positions 0 and 1, so the text starts at 2 and ends at 6.
const char* const oneItem = R"({"type":"doc","content":[{"type":"bulletList","content":[
    {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]}]}]})";
// A heading has no marker, so its text starts at 0.
const char* const title =
    R"({"type":"doc","content":[{"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Title"}]}]})";

class KeyCommands : public fixtures::EditorFixture {
protected:
    // Sends one key press as the window system would and tells whether the
    // editor took it.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The text edit inserts the text an event carries, so Tab needs its character for the
        // plain line case. The other keys are handled by their key code and carry none.
        const QString typed = key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
        QKeyEvent event(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(view.get(), &event);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(view.get(), &release);
        // Only the press counts. What became of the release is not reported.
        return event.isAccepted();
    }
};

// Without a mention list every key gets the block handling or the view's own.
struct NoListCase {
    const char* name;
    std::string document;
    // Positions count the list markers as well: the caret after "milk" is at 6, not at 4.
    int caret;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::u16string text;
    std::size_t caretAfter;
    // Block at the caret, as the controller's state encodes it. A nested bullet is "i:b.b", a
    // plain paragraph "p".
    std::string blockAtCaret;
};

TEST_F(KeyCommands, WithoutAListKeysGetTheBlockHandlingOrTheViewsOwn) {
    // Return after "milk" shows how the carets come about: the newline goes to 6, the new bullet
    // to 7 and its tab to 8, so the caret lands on 9. Leaving the list removes the two marker
    // characters, which moves the caret from 2 to 0 or from 4 to 2. Indenting swaps one bullet for
    // another of the same length, so the caret stays at 8.
    const std::vector<NoListCase> cases = {
        {"Return continues a list", oneItem, 6, Qt::Key_Return, {}, u"\u2022\tmilk\n\u2022\t", 9, "i:b"},
        {"Enter on the keypad too", oneItem, 6, Qt::Key_Enter, Qt::KeypadModifier, u"\u2022\tmilk\n\u2022\t", 9, "i:b"},
        {"Return leaves an empty item",
         R"({"type":"doc","content":[{"type":"bulletList","content":[
            {"type":"listItem","content":[{"type":"paragraph"}]}]}]})",
         2,
         Qt::Key_Return,
         {},
         u"",
         0,
         "p"},
        {"Return splits a plain line", paragraphs({"ab"}), 1, Qt::Key_Return, {}, u"a\nb", 2, "p"},
        {"Return on an empty line starts another",
         paragraphs({"a", "", "b"}),
         2,
         Qt::Key_Return,
         {},
         u"a\n\n\nb",
         3,
         "p"},
        {"Backspace at a heading's start undoes it", title, 0, Qt::Key_Backspace, {}, u"Title", 0, "p"},
        {"Backspace at an item's start leaves the list", oneItem, 2, Qt::Key_Backspace, {}, u"milk", 0, "p"},
        {"Backspace inside a line deletes one character", paragraphs({"ab"}), 2, Qt::Key_Backspace, {}, u"a", 1, "p"},
        {"Tab indents a list item", twoItems, 8, Qt::Key_Tab, {}, u"\u2022\tone\n\u25E6\ttwo", 8, "i:b.b"},
        {"Tab in a plain line is a tab character", paragraphs({"ab"}), 1, Qt::Key_Tab, {}, u"a\tb", 2, "p"},
        {"Shift+Tab outdents a list item", oneItem, 4, Qt::Key_Backtab, Qt::ShiftModifier, u"milk", 2, "p"},
        {"Shift+Tab in a plain line changes nothing", paragraphs({"ab"}), 1, Qt::Key_Backtab, Qt::ShiftModifier, u"ab",
         1, "p"},
        {"Up moves the caret", paragraphs({"first", "second"}), 6, Qt::Key_Up, {}, u"first\nsecond", 0, "p"},
        {"Down moves the caret", paragraphs({"first", "second"}), 0, Qt::Key_Down, {}, u"first\nsecond", 6, "p"},
    };
    for (const NoListCase& row : cases) {
        SCOPED_TRACE(row.name);
        load(row.document);
        placeCaret(row.caret);
        edits.clear();
        // Whether the key was taken is not checked here, since both the block handling and the
        // view's own editing are right outcomes for some row.
        press(row.key, row.modifiers);
        EXPECT_EQ(text(), row.text);
        EXPECT_EQ(controller.selection(), (TextRange{row.caretAfter, 0}));
        EXPECT_EQ(controller.state().block.encoded(), row.blockAtCaret);
        expectInStep();
    }
}

TEST_F(KeyCommands, BackspaceWithASelectionDeletesItEvenAtAnItemsStart) {
    load(twoItems);
    // Selects "tw" from the very start of the second item's text. With only a caret at 8,
    // Backspace would take the item out of the list; with a selection it must delete just the two
    // letters.
    selectRange(8, 2);
    press(Qt::Key_Backspace);
    EXPECT_EQ(text(), u"\u2022\tone\n\u2022\to");
    EXPECT_EQ(blockOf(8), "i:b");
    expectInStep();
}

// Escape without a list is the view's: the key goes on to the window.
TEST_F(KeyCommands, EscapeWithoutAListIsLeftToTheWindow) {
    load(paragraphs({"ab"}));
    placeCaret(1);
    // An event left unaccepted is passed on by Qt to the parent widgets, so the window can act on
    // Escape.
    EXPECT_FALSE(press(Qt::Key_Escape));
    EXPECT_EQ(controller.revision(), 0);
}

// Return with Shift keeps Qt's line break within the paragraph.
TEST_F(KeyCommands, ShiftReturnIsNotACommand) {
    load(oneItem);
    placeCaret(6);
    press(Qt::Key_Return, Qt::ShiftModifier);
    // U+2028 breaks the line inside the same item, so no second bullet follows it. Plain Return at
    // this caret gives a newline and a new marker.
    EXPECT_EQ(text(), u"\u2022\tmilk\u2028");
    expectInStep();
}

TEST_F(KeyCommands, TabStaysInTheEditorInsteadOfMovingTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // A second view on the fixture's controller, owned by the window through the layout. The text
    // typed into it is read back through the same fixture helper.
    auto* editor = new RichTextView(controller);
    layout->addWidget(editor);
    // Gives Tab somewhere to go: without a second widget that takes the focus, the focus check
    // would prove little.
    layout->addWidget(new QLineEdit);
    load(paragraphs({"ab"}));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // The tab character goes in front of the text, where the caret is after loading.
    EXPECT_EQ(text(), u"\tab");
}

// While an input method shows a composition the keys are the input
// method's.
TEST_F(KeyCommands, NothingIsTakenWhileACompositionIsShown) {
    load(twoItems);
    // The start of a list item's text, where Tab would otherwise indent and Backspace would leave
    // the list. A refusal here can therefore only come from the composition.
    placeCaret(8);
    // Text without a commit string: it is shown as a composition but is not yet part of the
    // document, which is why the revision is still 0 at the end.
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QApplication::sendEvent(view.get(), &preedit);
    ASSERT_TRUE(view->hasMarkedText());
    // Asked of the controller directly, since its answer tells whether it took the key, apart from
    // anything the text edit does with it.
    for (RichKey key : {RichKey::tab, RichKey::newline, RichKey::backtab, RichKey::backspace}) {
        EXPECT_FALSE(controller.handleKey(key));
    }
    EXPECT_EQ(blockOf(8), "i:b");
    EXPECT_EQ(controller.revision(), 0);
}

// ---- With the mention list ------------------------------------------------

using fixtures::ann;
// The last field is what gets written after the "@" when this choice is inserted.
const MentionChoice anna{"p2", "Anna", "anna"};

class MentionKeys : public KeyCommands {
protected:
    void SetUp() override {
        KeyCommands::SetUp();
        // The provider returns the choices as they stand when it is called, so a test can change
        // them after the setup. It does not filter by the token: the list keeps its length
        // whatever is typed.
        controller.mentionChoices = [this](const ComposerToken& token) {
            ++asked;
            asks.push_back(token);
            return choices;
        };
    }

    // "Hi @an" typed into an empty second line, the list open on "@an".
    void typeToken() {
        load(paragraphs({"first", ""}));
        // Position 6 is the empty second line, after the five letters of "first" and the newline.
        placeCaret(6);
        QTest::keyClicks(view.get(), "Hi @an");
        // A failure here ends only this helper, not the test that called it.
        ASSERT_TRUE(controller.mentionToken().has_value());
        edits.clear();
    }

    // The order is that of the rows: ann is row 0, anna row 1.
    std::vector<MentionChoice> choices{ann, anna};
    int asked = 0;
    // The tokens in the order the provider was asked about them. The last one belongs to the
    // latest request.
    std::vector<ComposerToken> asks;
};

TEST_F(MentionKeys, UpAndDownMoveTheHighlightRoundTheChoices) {
    typeToken();
    EXPECT_TRUE(press(Qt::Key_Down));
    // With two rows the highlight goes from 0 to 1, then wraps to 0, and Up from there wraps back
    // to 1.
    EXPECT_EQ(controller.mentionSelection(), 1);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_EQ(controller.mentionSelection(), 0);
    EXPECT_TRUE(press(Qt::Key_Up));
    EXPECT_EQ(controller.mentionSelection(), 1);
    // The arrows move only the highlight: the caret stays behind the token and nothing is edited.
    EXPECT_EQ(controller.selection(), (TextRange{12, 0}));
    EXPECT_TRUE(edits.empty());
    // The provider is asked afresh for every key, with the token typed.
    ASSERT_FALSE(asks.empty());
    // The token starts at its "@", 6 for the first line and its newline plus 3 for "Hi ", and ends
    // at the caret, 12. The query leaves out the "@".
    EXPECT_EQ(asks.back(), (ComposerToken{ComposerTokenKind::person, 9, 12, "an"}));
}

struct InsertingKey {
    const char* name;
    Qt::Key key;
    // How often Down is pressed first, which is also the row that gets inserted.
    int downs;
    std::u16string text;
};

TEST_F(MentionKeys, ReturnAndTabInsertTheHighlightedChoice) {
    // The whole token from 9 to 12 is replaced by "@", the name and a space. For anna the text is
    // then 15 long, and the caret ends behind the space.
    for (const InsertingKey& row : {InsertingKey{"Return, first row", Qt::Key_Return, 0, u"first\nHi @ann-lee "},
                                    InsertingKey{"Return, second row", Qt::Key_Return, 1, u"first\nHi @anna "},
                                    InsertingKey{"Tab, second row", Qt::Key_Tab, 1, u"first\nHi @anna "}}) {
        SCOPED_TRACE(row.name);
        // Typing the token anew for each row also needs the highlight back on row 0, or the number
        // of Down presses would point to the wrong row.
        typeToken();
        for (int i = 0; i < row.downs; ++i) press(Qt::Key_Down);
        EXPECT_TRUE(press(row.key));
        EXPECT_EQ(text(), row.text);
        EXPECT_EQ(controller.selection(), (TextRange{row.text.size(), 0}));
        EXPECT_FALSE(controller.mentionToken().has_value());
        EXPECT_EQ(controller.mentionSelection(), 0);
        // The name and the space after it have to come as one edit.
        EXPECT_EQ(edits.size(), 1u);
        expectInStep();
    }
}

TEST_F(MentionKeys, BackspaceAndShiftTabActAsWithoutAList) {
    typeToken();
    press(Qt::Key_Backspace);
    EXPECT_EQ(text(), u"first\nHi @a");
    // Backspace shortens the query, and the list stays open for the shorter token.
    ASSERT_TRUE(controller.mentionToken().has_value());
    EXPECT_EQ(controller.mentionToken()->query, "a");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    // Shift+Tab must not pick a choice as Tab does. In a plain line it changes nothing.
    EXPECT_EQ(text(), u"first\nHi @a");
    expectInStep();
}

TEST_F(MentionKeys, EscapeDismissesTheList) {
    typeToken();
    EXPECT_TRUE(press(Qt::Key_Escape));
    // Escape closes the list but leaves "@an" in the text, so the token must not come back just
    // because the text still matches.
    EXPECT_FALSE(controller.mentionToken().has_value());
    EXPECT_TRUE(controller.currentMentionChoices().empty());
    // Closed, the list takes no more keys: Return is a new line again.
    press(Qt::Key_Return);
    EXPECT_EQ(text(), u"first\nHi @an\n");
}

struct NoChoicesCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::u16string text;
    // Caret after the key. It was at 12 before, so one character more gives 13 and one less gives
    // 11.
    std::size_t caret;
};

// With the list open but nothing to choose, the keys act as without it.
TEST_F(MentionKeys, WithNoChoicesKeysActAsWithoutAList) {
    // The provider is still there and the token is still open; only the answer is empty. This
    // differs from having no provider, where no token appears at all.
    choices.clear();
    const std::vector<NoChoicesCase> cases = {
        {"Return", Qt::Key_Return, {}, u"first\nHi @an\n", 13},
        {"Tab", Qt::Key_Tab, {}, u"first\nHi @an\t", 13},
        {"Backspace", Qt::Key_Backspace, {}, u"first\nHi @a", 11},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, u"first\nHi @an", 12},
    };
    for (const NoChoicesCase& row : cases) {
        SCOPED_TRACE(row.name);
        typeToken();
        press(row.key, row.modifiers);
        EXPECT_EQ(text(), row.text);
        EXPECT_EQ(controller.selection(), (TextRange{row.caret, 0}));
        expectInStep();
    }
    // Up and Down move the caret between the lines.
    typeToken();
    press(Qt::Key_Up);
    // Positions 0 to 5 belong to the first line and 6 starts the second. Which column the caret
    // lands on depends on the font's widths, so only the line is checked.
    EXPECT_LE(controller.selection().location, 5u);
    press(Qt::Key_Down);
    EXPECT_GE(controller.selection().location, 6u);
    EXPECT_EQ(text(), u"first\nHi @an");

    typeToken();
    // Unlike the keys above, Escape is still taken with an empty list, because there is an open
    // token to dismiss.
    EXPECT_TRUE(press(Qt::Key_Escape));
    EXPECT_FALSE(controller.mentionToken().has_value());
}

TEST_F(MentionKeys, TenThousandChoicesWrapAndInsertTheLast) {
    choices.clear();
    // The names run from n0 to n9999, so the inserted text shows which row was chosen.
    for (int i = 0; i < 10'000; ++i) choices.push_back({std::to_string(i), "n", "n" + std::to_string(i)});
    typeToken();
    // The highlight starts at row 0, so a single Up has to wrap to the last of the ten thousand
    // rows and a single Down back to the first.
    press(Qt::Key_Up);
    EXPECT_EQ(controller.mentionSelection(), 9'999);
    press(Qt::Key_Down);
    EXPECT_EQ(controller.mentionSelection(), 0);
    press(Qt::Key_Up);
    press(Qt::Key_Return);
    EXPECT_EQ(text(), u"first\nHi @n9999 ");
}

// Without a provider there is never a list: Escape and the arrows are the
// view's.
TEST_F(KeyCommands, WithoutAProviderEscapeAndTheArrowsAreTheViews) {
    load(paragraphs({"first", ""}));
    placeCaret(6);
    QTest::keyClicks(view.get(), "@an");
    // This runs on the plain fixture, which installs no provider, so typing "@an" opens no token.
    EXPECT_FALSE(controller.mentionToken().has_value());
    EXPECT_FALSE(press(Qt::Key_Escape));
    press(Qt::Key_Up);
    EXPECT_LE(controller.selection().location, 5u);
    press(Qt::Key_Down);
    EXPECT_GE(controller.selection().location, 6u);
    EXPECT_EQ(text(), u"first\n@an");
}

}  // namespace
