// The thought editor when what it may change changes under it, over a model
// signed in to the fake service with the save pause on the model's fake
// clock: its brain becomes shared while it is open (the linked todos follow),
// and the vault is locked and unlocked (nothing can be typed, nothing is
// written, and the text comes back).
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Vevu/screens/thought/LinkedTodoCheck.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "kit/AddThoughtTodoField.hpp"
#include "kit/SymbolLabel.hpp"
#include "kit/TextLabel.hpp"
#include "model/RichText.hpp"
#include "richtext/PlainText.hpp"
#include "support/NoteFixtures.hpp"
#include "tests/Vevu/screens/thought/ThoughtEditorScreenTest.hpp"

namespace vevu {
namespace thought_editor_locked_tests {

using namespace std::chrono_literals;

class ThoughtEditorLockedTest : public fixtures::ThoughtEditorScreenTest {
protected:
    // A sync finds the brain shared with others (or no longer).
    void shareBrain(const std::string& brainId, bool shared) {
        // Works on a copy of the snapshot and puts it back whole. The catalog is loaded after
        // that, because it is built from the snapshot the model holds at that moment.
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        for (Brain& brain : snapshot.brains.edit()) {
            if (brain.id == brainId) brain.sharedId = shared ? std::optional<std::string>("share-1") : std::nullopt;
        }
        model().remoteSnapshot.set(std::move(snapshot));
        model().loadCatalog();
        settle();
    }
    // What an unlock brings back: the key, then the catalog opened with it.
    void unlock(const std::optional<crypto::SymmetricKey>& key) {
        // The key has to be in place before the catalog is loaded, since the stored notes are
        // opened with it.
        model().dek.set(key);
        model().loadCatalog();
        settle();
    }
};

TEST_F(ThoughtEditorLockedTest, LinkedTodoRowsFollowTheThoughtBecomingLockedAndUnlocked) {
    const Brain brain = seedBrain("Home");
    const Note note = thought("Trip", "pack", brain.id);
    seedTodoWith("Book the train", TodoStatus::open(), note.id);
    ThoughtEditor& editor = open(note.id);
    ASSERT_EQ(editor.todoRows().size(), 1U);
    EXPECT_FALSE(editor.todoRows().front()->locked());
    EXPECT_NE(editor.todoRows().front()->editButton(), nullptr);
    EXPECT_TRUE(editor.todoRows().front()->check().isEnabled());

    shareBrain(brain.id, true);
    EXPECT_TRUE(editor.lockedLine().isVisible());
    ASSERT_EQ(editor.todoRows().size(), 1U);
    // The row is fetched again after every change of sharing, as the editor may have made its rows
    // anew. Don't keep this reference past the next change.
    LinkedTodoRow& locked = *editor.todoRows().front();
    EXPECT_TRUE(locked.locked());
    EXPECT_EQ(locked.editButton(), nullptr) << "a locked row has no Edit";
    EXPECT_FALSE(locked.check().isEnabled());
    EXPECT_EQ(locked.title().text(), QStringLiteral("Book the train"));
    EXPECT_EQ(editor.addTodoField(), nullptr);

    shareBrain(brain.id, false);
    ASSERT_EQ(editor.todoRows().size(), 1U);
    EXPECT_FALSE(editor.todoRows().front()->locked());
    EXPECT_NE(editor.todoRows().front()->editButton(), nullptr);
    EXPECT_TRUE(editor.todoRows().front()->check().isEnabled());
    EXPECT_NE(editor.addTodoField(), nullptr);
}

TEST_F(ThoughtEditorLockedTest, WithoutTheVaultKeyTheTitleAndBodyTakeNoKeys) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    const auto key = model().dek.get();
    // Only the key is taken away and the catalog is not loaded again, so the thought stays on show
    // and just stops taking input. lockVault() in the next test goes further and leaves the editor
    // in its gone state.
    model().dek.set(std::nullopt);
    settle();
    EXPECT_TRUE(editor.titleField().isReadOnly());
    EXPECT_FALSE(editor.body().isEditable());
    typeInto(&editor.titleField(), QStringLiteral("x"));
    typeInto(&editor.body(), QStringLiteral("y"));
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans"));
    EXPECT_EQ(editor.plainText(), "the rest");
    // Keys that were turned away must not count as edits either, or the editor would have a save
    // pending for text that never changed.
    EXPECT_EQ(editor.state().edits(), 0);
    model().dek.set(key);
    settle();
    EXPECT_FALSE(editor.titleField().isReadOnly());
    EXPECT_TRUE(editor.body().isEditable());
}

TEST_F(ThoughtEditorLockedTest, ALockShowsTheThoughtGoneWritesNothingAndTheUnlockBringsItBack) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    typeInto(&editor.body(), QStringLiteral("Saved "));
    // Saved before the lock, so nothing is unsaved and a write during the lock could only be a
    // mistaken one.
    pause(1s);
    ASSERT_TRUE(waitFor([&] { return storedText(note.id) == "Saved the rest"; }));
    const auto key = model().dek.get();
    const double savedAt = stored(note.id)->updatedAt;
    // Counted in the snapshot, which can still be read while the vault is locked and the thought
    // itself counts as gone.
    const std::size_t rows = model().remoteSnapshot.get().notes.rows().size();

    model().lockVault();
    settle();
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::gone);
    EXPECT_FALSE(editor.body().isVisible());
    pause(3s);
    // Hiding the editor makes it save, so after the pause this is the second chance for a write
    // under the lock.
    editor.hide();
    settle();
    EXPECT_EQ(model().remoteSnapshot.get().notes.rows().size(), rows) << "the hide's save made nothing";

    editor.show();
    unlock(key);
    EXPECT_EQ(editor.shows(), ThoughtEditor::Shows::thought);
    // An unchanged time rules out a rewrite of the existing thought, as the row count above ruled
    // out a new one.
    EXPECT_EQ(stored(note.id)->updatedAt, savedAt) << "nothing was written while locked";
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Plans"));
    EXPECT_EQ(editor.plainText(), "Saved the rest");
    EXPECT_TRUE(editor.body().isEditable());
    // The caret stood after "Saved ", at offset 6, when the vault was locked. The new words land
    // there, so the lock and unlock did not send it back to the start.
    typeInto(&editor.body(), QStringLiteral("Then "));
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Saved Then the rest"; })) << "typed where the caret was";
}

TEST_F(ThoughtEditorLockedTest, TextTypedJustBeforeALockIsSavedOnceTheVaultIsOpenAgain) {
    const Note note = thought("Plans", "the rest");
    ThoughtEditor& editor = open(note.id);
    const auto key = model().dek.get();
    typeInto(&editor.body(), QStringLiteral("Late "));
    // No time passes between typing and locking, so the save is still waiting when the key goes
    // and can only be tried without it.
    model().lockVault();
    settle();
    pause(1s);
    EXPECT_NE(editor.state().savedEdits(), editor.state().edits()) << "the refused save leaves the text unsaved";
    unlock(key);
    // The unlock brings back a catalog that still holds "the rest". An unsaved body edit keeps
    // that from being loaded over the typed text.
    EXPECT_EQ(editor.plainText(), "Late the rest") << "the stored text does not replace it";
    // Destroying the editor makes its last save, so the text reaches the vault without the fake
    // clock being moved again.
    editor_.reset();
    EXPECT_TRUE(waitFor([&] { return storedText(note.id) == "Late the rest"; }));
}

}  // namespace thought_editor_locked_tests
}  // namespace vevu
