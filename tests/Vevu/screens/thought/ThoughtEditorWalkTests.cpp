// The thought editor's keyboard walk past its body: Tab in the body is text
// (the editor kit's rule), Ctrl+Tab leaves it for the files and Shift+Tab
// from there comes back.
#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Vevu/screens/thought/ThoughtEditor.hpp"
#include "Vevu/screens/thought/ThoughtFiles.hpp"
#include "crypto/Seal.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/RichText.hpp"
#include "support/NoteFixtures.hpp"
#include "tests/Vevu/screens/thought/ThoughtEditorScreenTest.hpp"

namespace vevu {
namespace thought_editor_walk_tests {

// Drives an open editor with key presses and checks where the keyboard focus lands after each one.
// The class adds nothing to its base and only gives the suite its own name.
class ThoughtEditorWalkTest : public fixtures::ThoughtEditorScreenTest {};

TEST_F(ThoughtEditorWalkTest, CtrlTabLeavesTheBodyForTheFilesAndShiftTabComesBack) {
    Note note = fixtures::blankNote("note-lease");
    note.title = "Lease";
    note.body = RichText::plainToDoc("signed");
    note.createdAt = now() - 3'600'000;
    note.updatedAt = note.createdAt;
    seedNote(note);
    // A copy is changed and then set whole, so the model sees the finished list at once. This
    // comes before `open`, which finds the file already there and shows the files below the body.
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    snapshot.attachments.emplace();
    snapshot.attachments->push_back(Seal::attachment(
        IncomingAttachment{"lease.pdf", "application/pdf", std::vector<std::uint8_t>{'p', 'd', 'f'}, {}, {}}, note.id,
        *model().dek.get(), now()));
    model().remoteSnapshot.set(std::move(snapshot));

    ThoughtEditor& editor = open(note.id);
    ASSERT_TRUE(editor.files().isVisible());

    editor.body().setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([&] { return editor.body().hasFocus(); }));
    // The cursor is still at the start of the body, so the tab lands before the text: "signed"
    // becomes "\tsigned".
    press(&editor.body(), Qt::Key_Tab);
    EXPECT_TRUE(editor.body().hasFocus()) << "Tab in a plain line is a tab character";
    EXPECT_EQ(editor.body().toPlainText(), QStringLiteral("\tsigned"));
    press(&editor.body(), Qt::Key_Tab, Qt::ControlModifier);
    // Kept for the way back, since the next key must go to whichever widget took the focus. The
    // test asks only that it lies inside the files, not which control it is.
    QWidget* reached = QApplication::focusWidget();
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(editor.files().isAncestorOf(reached)) << "Ctrl+Tab leaves the body for the files";

    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    press(reached, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(editor.body().hasFocus());
    press(&editor.body(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(editor.body().hasFocus()) << "Ctrl+Shift+Tab leaves it backwards";
    // Leaving the body is not enough on its own: a step forwards would also leave it, but would
    // land in the files.
    EXPECT_FALSE(editor.files().isAncestorOf(QApplication::focusWidget()));
}

}  // namespace thought_editor_walk_tests
}  // namespace vevu
