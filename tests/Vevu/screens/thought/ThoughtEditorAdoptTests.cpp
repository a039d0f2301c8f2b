// How the thought editor takes in stored changes while the user types, driven
// with real key events over a model signed in to the fake service, the save
// pause on the model's fake clock: its own save coming back, another
// device's change of a thought shown as it is stored, and a change of the
// body under a title being retyped. Also the order in which the model shows
// a save and answers it, which the editor's adopting depends on.
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/thought/ThoughtEditorSaves.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/RichText.hpp"
#include "richtext/PlainText.hpp"
#include "richtext/RichMarkdownImport.hpp"
#include "support/NoteFixtures.hpp"
#include "support/VaultSeeds.hpp"
#include "tests/Vevu/screens/thought/ThoughtEditorScreenTest.hpp"

namespace vevu {
namespace thought_editor_adopt_tests {

using namespace std::chrono_literals;

class ThoughtEditorAdoptTest : public fixtures::ThoughtEditorScreenTest {
protected:
    void typeInBody(ThoughtEditor& editor, const QString& text) { typeInto(&editor.body(), text); }
    [[nodiscard]] static std::size_t caret(ThoughtEditor& editor) {
        return editor.bodyController().selection().location;
    }
    // The editor counts its edits and remembers the count its last stored save covered. Equal
    // counts mean nothing typed is still waiting to be saved.
    [[nodiscard]] static bool clean(ThoughtEditor& editor) {
        return editor.state().savedEdits() == editor.state().edits();
    }
};

TEST_F(ThoughtEditorAdoptTest, TheModelShowsASaveBeforeItAnswersIt) {
    const Note note = thought("Plans", "the rest");
    std::vector<std::string> seen;
    // The observer may run more than once for one save, so the test looks at the first and last
    // entries of the list and not at its length.
    const auto token = model().notes.observe([&](const std::vector<Note>& notes) {
        for (const Note& one : notes) {
            if (one.id == note.id && one.title == "Plans for May") seen.emplace_back("shown");
        }
    });
    // Calls the editor's write function directly, with no editor open. The empty body makes this a
    // save of the title alone.
    thoughtEditorWrite(model())({.id = note.id, .title = "Plans for May", .body = std::nullopt, .edits = 1},
                                [&](bool stored) { seen.emplace_back(stored ? "stored" : "refused"); });
    EXPECT_TRUE(waitFor([&] { return !seen.empty() && seen.back() == "stored"; }));
    // The observer writes into a local vector, so it must be gone before the test returns.
    model().notes.unobserve(token);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "shown") << "the catalog holds the save before the answer arrives";
}

TEST_F(ThoughtEditorAdoptTest, TheEchoOfABodyEditAndASpacedTitleTrimsTheTitleAndKeepsTheCaret) {
    const Note note = thought("Shopping", "Milk");
    ThoughtEditor& editor = open(note.id);
    // With everything selected the typed text replaces the old title instead of joining it.
    editor.titleField().selectAll();
    typeInto(&editor.titleField(), QStringLiteral("  Groceries  "));
    typeInBody(editor, QStringLiteral("Eggs and "));
    ASSERT_EQ(caret(editor), 9U);
    // Taken before the save, to show further down that putting the trimmed title into the field is
    // not counted as an edit. If it were, each echo would leave the editor with something new to
    // save.
    const auto edits = editor.state().edits();
    pause(1s);
    ASSERT_TRUE(waitFor([&] { return storedTitle(note.id) == "Groceries"; }));
    EXPECT_EQ(storedText(note.id), "Eggs and Milk");
    EXPECT_TRUE(waitFor([&] { return clean(editor); }));
    EXPECT_TRUE(waitFor([&] { return editor.titleField().toPlainText() == QStringLiteral("Groceries"); }))
        << "the stored title comes back trimmed into the field";
    EXPECT_EQ(editor.plainText(), "Eggs and Milk");
    EXPECT_EQ(caret(editor), 9U) << "the body shown is the stored one: it is not reloaded";
    EXPECT_EQ(editor.state().edits(), edits);
    // One more key proves where typing really lands: at offset 9, between "Eggs and " and "Milk".
    // A reload that moved the caret would put the letter elsewhere.
    typeInBody(editor, QStringLiteral("x"));
    EXPECT_EQ(editor.plainText(), "Eggs and xMilk");
}

TEST_F(ThoughtEditorAdoptTest, AStoredChangeWithTheBodyShownTakesTheTitleAndLeavesTheCaret) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    typeInBody(editor, QStringLiteral("All "));
    pause(1s);
    // Waits for the answer as well as the stored text, so the editor has no unsaved edit when the
    // other device's version arrives.
    ASSERT_TRUE(waitFor([&] { return storedText(note.id) == "All the rest" && clean(editor); }));
    ASSERT_EQ(caret(editor), 4U);

    // Starting from the stored copy keeps the body equal to the one shown, so only the title and
    // the time differ. The later time marks this as the newer version.
    Note phone = *stored(note.id);
    phone.title = "Plans for May";
    phone.updatedAt = now() + 1;
    storeElsewhere(phone);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans for May"));
    EXPECT_EQ(editor.plainText(), "All the rest");
    EXPECT_EQ(caret(editor), 4U) << "a body equal to the one shown is not reloaded";
    typeInBody(editor, QStringLiteral("of "));
    EXPECT_EQ(editor.plainText(), "All of the rest");
}

TEST_F(ThoughtEditorAdoptTest, ARetitleAloneLetsAStoredBodyInAndKeepsTheTypedTitle) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    editor.titleField().selectAll();
    typeInto(&editor.titleField(), QStringLiteral("Plans for June"));
    // Half of the 1s the other tests give a save, so the typed title is meant to be still waiting
    // when the phone's version comes in.
    pause(500ms);

    Note phone = *stored(note.id);
    // Only the body is changed here. The phone's copy keeps the title the vault holds, which must
    // not replace the one being typed.
    phone.body = RichText::plainToDoc("from the phone");
    phone.updatedAt = now() + 1;
    storeElsewhere(phone);
    EXPECT_EQ(editor.plainText(), "from the phone") << "no body edit is unsaved: the stored body reloads";
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans for June")) << "the typed title stays";

    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedTitle(note.id) == "Plans for June"; }));
    // The title's save must not carry the body the editor was opened with, or "the rest" would
    // overwrite what the phone stored.
    EXPECT_EQ(storedText(note.id), "from the phone");
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans for June"));
}

TEST_F(ThoughtEditorAdoptTest, OpeningAStyledBodyIsNoEditAndWritesNothing) {
    // The tag and the person exist in the vault before the body that mentions them is opened.
    seedTag("errands");
    seedPerson("Ana Silva");
    struct Case {
        const char* name;
        const char* title;
        const char* markdown;
    };
    const std::vector<Case> cases{
        {"tag, person and link", "Week", "Buy #errands with @Ana Silva, see [the list](https://example.com/list)"},
        {"lists", "Packing", "- socks\n- shoes\n\n1. passport\n2. tickets\n\n- [ ] charger"},
        {"a lead that is the title", "Call mum", "Call mum\n\nabout **Sunday**"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // thought() takes plain text only, so the styled body is set on the note it returns, and
        // the note is seeded again under the same id.
        Note note = thought(one.title, "");
        note.body = RichMarkdown::toDoc(one.markdown);
        note.plainText = RichMarkdown::plainText(note.body);
        seedNote(note);
        // thought() dates the note an hour back, so a save that stamps the current time would show
        // up as a different value.
        const double storedAt = stored(note.id)->updatedAt;
        ThoughtEditor& editor = open(note.id);
        EXPECT_EQ(editor.state().edits(), 0) << "loading and styling are not edits";
        // Three times what a save needs in the tests above, so one set off by loading or styling
        // would have run by now.
        pause(3s);
        // Closing the editor is a second occasion for a save, so it is checked as well as the
        // pause.
        editor_.reset();
        settle();
        pause(1s);
        EXPECT_EQ(stored(note.id)->updatedAt, storedAt);
    }
}

}  // namespace thought_editor_adopt_tests
}  // namespace vevu
