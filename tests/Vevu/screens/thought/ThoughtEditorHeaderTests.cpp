// The header bar inside the real thought editor, over a model signed in to
// the fake service with the save pause on the model's fake clock: a delete
// while a save is pending, the focus keys typed in the title and the body,
// what Share hands on while the edits are not yet saved, and "Open in New
// Window" and a delete through the app's window manager (or with none).
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/thought/header/HeaderMenuButton.hpp"
#include "Vevu/screens/thought/header/ThoughtHeaderBar.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "Vevu/shell/ActivationPolicy.hpp"
#include "Vevu/shell/windows/VevuWindows.hpp"
#include "editor/RichTextView.hpp"
#include "model/RichText.hpp"
#include "support/NoteFixtures.hpp"
#include "tests/Vevu/screens/thought/ThoughtEditorScreenTest.hpp"
#include "tests/VevuUI/support/WidgetProbe.hpp"

namespace vevu {
namespace thought_editor_header_tests {

using namespace std::chrono_literals;

class ThoughtEditorHeaderTest : public fixtures::ThoughtEditorScreenTest {
protected:
    // The order matters: the editor and the windows go while the model they use is still there,
    // then the observer is removed from that model, and only then does the base class tear down
    // the rest.
    void TearDown() override {
        editor_.reset();
        stopWindows();
        if (token_) model().notes.unobserve(*token_);
        fixtures::ThoughtEditorScreenTest::TearDown();
    }

    [[nodiscard]] ThoughtHeaderBar& barOf(ThoughtEditor& editor) {
        auto* bar = dynamic_cast<ThoughtHeaderBar*>(editor.headerBar());
        EXPECT_NE(bar, nullptr);
        return *bar;
    }

    // Searches the rows of the synced snapshot, while stored() reads the model's opened notes.
    // Checking both shows that a deleted thought is left in neither.
    [[nodiscard]] bool storedRow(const std::string& id) const {
        for (const StoredNote& row : model().remoteSnapshot.get().notes) {
            if (row.id == id) return true;
        }
        return false;
    }

    // Remembers every version of the thought the model holds from now on
    // that differs from the one it holds now.
    void watchWrites(const Note& note) {
        // The note is captured by value, so later versions are compared with the one passed in.
        // There is room for one token, which TearDown uses to stop the observer, so call this once
        // in a test.
        token_ = model().notes.observe([this, note](const std::vector<Note>& notes) {
            for (const Note& now : notes) {
                if (now.id == note.id && (now.title != note.title || now.plainText != note.plainText)) {
                    written_.push_back(now.title + " | " + now.plainText);
                }
            }
        });
    }

    // "Delete…" from the More menu, then the alert's "Delete".
    void deleteThrough(ThoughtHeaderBar& bar) {
        // A failed ASSERT here leaves only this helper and the calling test goes on, so callers
        // still check that the thought is gone.
        click(&bar.moreButton());
        ASSERT_TRUE(triggerMenu(&bar.moreMenu(), QStringLiteral("Delete…")));
        QMessageBox* alert = bar.deleteAlert();
        ASSERT_NE(alert, nullptr);
        // The button is found by its text, since QMessageBox orders its buttons by platform. The
        // loop ends right after the click, because the alert and its buttons may not outlive it.
        for (QAbstractButton* button : alert->buttons()) {
            if (button->text() == QStringLiteral("Delete")) {
                click(button);
                return;
            }
        }
        ADD_FAILURE() << "no Delete button";
    }

    // The app's window manager, its thought windows holding the editor as
    // the app makes it.
    VevuWindows& startWindows() {
        windows_ = std::make_unique<VevuWindows>(model());
        // With an empty handler, a request from the manager to end the app does nothing to the
        // test run.
        windows_->onTerminate = [] {};
        WindowViews views;
        views.thoughtEditor = [this](const std::string& noteId) -> QWidget* {
            return new ThoughtEditor(model(), noteId, {.ownWindow = true, .mainWindow = false}, screenParts());
        };
        windows_->setViews(std::move(views));
        return *windows_;
    }
    // TearDown calls this for every test, also those that started no windows, where the reset does
    // nothing. The activation policy is shared by the whole process, so it is set back for the
    // next test.
    void stopWindows() {
        windows_.reset();
        AppActivation::policy = ActivationPolicy::accessory;
        settle();
    }

    std::unique_ptr<VevuWindows> windows_;
    // Each entry is "title | text", so a failure can show what was written.
    std::vector<std::string> written_;

private:
    std::optional<Observable<std::vector<Note>>::Token> token_;
};

TEST_F(ThoughtEditorHeaderTest, ADeleteWhileASaveIsPendingWritesNothingForTheThoughtAndItStaysGone) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    // Starts before the typing, so a write at any later point of the test is recorded.
    watchWrites(note);
    typeInto(&editor.titleField(), QStringLiteral(" for May"));
    typeInto(&editor.body(), QStringLiteral("Lost "));
    ASSERT_GT(editor.state().edits(), editor.state().savedEdits()) << "a save is pending";

    // A sync round holds the vault's write queue, so the delete waits in it
    // and the pause runs out while the model still holds the thought: a
    // save started now would queue behind the delete.
    std::function<async::Task<>()> syncing = [this]() -> async::Task<> { co_await clock().sleep(30); };
    // The round sleeps for 30 on the fake clock. The 2s step below leaves it holding the queue and
    // the 30s step after that takes the clock to 32, past its end, so the delete gets its turn.
    const auto round = async::spawn(model().runtime(), model().serialVaultWrite(std::move(syncing)));
    // Lets the round take the queue first. Otherwise the delete could get ahead of it and nothing
    // would be left waiting.
    settle();
    deleteThrough(barOf(editor));
    // Longer than the 1s pause that is enough for a save in the other editor tests, yet far short
    // of the end of the round.
    advance(2s);
    ASSERT_TRUE(stored(note.id).has_value()) << "the delete is still queued";
    advance(30s);
    EXPECT_TRUE(waitFor([&] { return round.done() && !stored(note.id).has_value(); }));

    // The editor goes (its last save) and time passes.
    editor_.reset();
    settle();
    advance(3s);
    // The condition is never true, so this just runs the event loop for 100ms of real time, in
    // which a late write could still land.
    waitFor([] { return false; }, 100ms);
    EXPECT_FALSE(stored(note.id).has_value());
    EXPECT_FALSE(storedRow(note.id));
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(written_.empty()) << written_.front();
    EXPECT_EQ(model().errorMessage.get(), std::nullopt) << "no failed save is reported for the deleted thought";
}

TEST_F(ThoughtEditorHeaderTest, TheFocusKeysWorkFromTheTitleAndTheBodyAndTypeNothing) {
    struct Place {
        const char* name;
        ThoughtEditor::Options options;
    };
    const std::vector<Place> places{
        {"the main window", {.ownWindow = false, .mainWindow = true}},
        {"its own window", {.ownWindow = true, .mainWindow = false}},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Focus is kept in the model, which both rounds share, so it is cleared for each round to
        // start from the same state.
        model().setWindowFocus(false);
        const Note note = thought("Plans", "the rest");
        ThoughtEditor& editor = open(note.id, place.options);
        for (QWidget* typedIn : std::vector<QWidget*>{&editor.titleField(), &editor.body()}) {
            SCOPED_TRACE(typedIn == &editor.body() ? "in the body" : "in the title");
            // The same keys turn focus on and, pressed again below, off. Each field therefore
            // leaves the editor unfocused for the next one.
            press(typedIn, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_TRUE(editor.focused());
            EXPECT_EQ(readingOf(barOf(editor).focusButton()).name, "Exit Focus");
            // Only an editor in its own window goes full screen with focus. In the main window
            // focus changes and the window stays as it is.
            EXPECT_EQ(editor.isFullScreen(), place.options.ownWindow);
            press(typedIn, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_FALSE(editor.focused());
            EXPECT_FALSE(editor.isFullScreen());
            // Return could also have broken a line in either field, so the texts and the edit
            // count must be just as they were on opening.
            EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans"));
            EXPECT_EQ(editor.plainText(), "the rest");
            EXPECT_EQ(editor.state().edits(), 0);
        }
    }
}

TEST_F(ThoughtEditorHeaderTest, ShareHandsOnTheUnsavedTitleTrimmedAsTheSaveTrimsItAndTheUnsavedText) {
    const Note note = thought("Garden plan", "Beans by the fence");
    ThoughtEditor& editor = open(note.id);
    editor.titleField().selectAll();
    typeInto(&editor.titleField(), QStringLiteral("  Allotment  "));
    typeInto(&editor.body(), QStringLiteral("Peas. "));
    ThoughtHeaderBar& bar = barOf(editor);
    // The fake clock has not moved since the typing, so what Share hands on can only come from the
    // editor and not from the vault.
    click(&bar.shareButton());
    ASSERT_TRUE(triggerMenu(&bar.shareMenu(), QStringLiteral("Copy")));
    // The title loses its outer spaces, a blank line follows, and then the body with the new words
    // in front.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Allotment\n\nPeas. Beans by the fence"));
    EXPECT_EQ(stored(note.id)->title, "Garden plan") << "shared before the save";
}

TEST_F(ThoughtEditorHeaderTest, TheAppsWindowsOpenAThoughtInANewWindowAndADeleteClosesIt) {
    const Note note = thought("Plans", "the rest");
    VevuWindows& windows = startWindows();
    ThoughtEditor& inMain = open(note.id);
    click(&barOf(inMain).moreButton());
    ASSERT_TRUE(triggerMenu(&barOf(inMain).moreMenu(), QStringLiteral("Open in New Window")));
    ASSERT_TRUE(waitFor([&] { return windows.thoughtWindow(note.id) != nullptr; }));
    // A QPointer turns null when the window is destroyed, which lets the test tell a window that
    // is gone from one that is merely hidden.
    QPointer<QWidget> window(windows.thoughtWindow(note.id));
    EXPECT_TRUE(waitFor([&] { return window->isVisible(); }));
    auto* own = window->findChild<ThoughtEditor*>();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->options().ownWindow);
    EXPECT_EQ(own->noteId(), note.id);

    // The delete is asked for in the thought's own window, while the main editor stays open on the
    // same thought.
    deleteThrough(barOf(*own));
    EXPECT_TRUE(waitFor([&] { return window.isNull(); })) << "the thought's window closed and went";
    EXPECT_EQ(windows.thoughtWindow(note.id), nullptr);
    EXPECT_TRUE(waitFor([&] { return !stored(note.id).has_value(); }));
    // Nobody touched this editor: it learns of the delete from the model they share.
    EXPECT_EQ(inMain.shows(), ThoughtEditor::Shows::gone);
}

TEST_F(ThoughtEditorHeaderTest, WithoutAWindowManagerOpeningOrClosingAThoughtWindowDoesNothing) {
    const Note kept = thought("Plans", "the rest");
    const Note deleted = thought("Old plans", "gone soon");
    // The rest of the test means something only if no manager is left over from an earlier one.
    ASSERT_EQ(VevuWindows::shared, nullptr);
    ThoughtEditor& inMain = open(kept.id);
    // Counted with the editor already open, so a further window is what would change the number.
    const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
    click(&barOf(inMain).moreButton());
    ASSERT_TRUE(triggerMenu(&barOf(inMain).moreMenu(), QStringLiteral("Open in New Window")));
    settle();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);

    // open() replaces the fixture's editor, so inMain refers to a destroyed one from here on.
    ThoughtEditor& own = open(deleted.id, {.ownWindow = true, .mainWindow = false});
    deleteThrough(barOf(own));
    EXPECT_TRUE(waitFor([&] { return !stored(deleted.id).has_value(); }));
    EXPECT_TRUE(own.isVisible()) << "the delete goes through; there is no window to close";
    EXPECT_TRUE(stored(kept.id).has_value());
}

}  // namespace thought_editor_header_tests
}  // namespace vevu
