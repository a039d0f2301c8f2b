// The capture composer through real widgets over a model of fakes: the
// texts, titles, help and enabled states of each mode and state, the border,
// the mention menu's place, the focus button, a drop outside the field,
// the submit paths, and typing that keeps the field focused while the
// understood row follows on the next turn.
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <fstream>

#include "ComposerFixture.hpp"
#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/ComposerBox.hpp"
#include "Vevu/composer/ComposerButtons.hpp"
#include "Vevu/composer/ComposerFooter.hpp"
#include "Vevu/composer/ComposerMessages.hpp"
#include "Vevu/composer/ComposerTexts.hpp"
#include "Vevu/composer/FocusPageText.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/ModePicker.hpp"
#include "Vevu/composer/PendingStrip.hpp"
#include "Vevu/composer/RecordingStrip.hpp"
#include "Vevu/composer/UnderstoodChip.hpp"
#include "Vevu/composer/UnderstoodRow.hpp"
#include "catalog/MentionCatalog.hpp"
#include "kit/TextLabel.hpp"
#include "support/TempFolder.hpp"

namespace vevu {
namespace {

using fixtures::ComposerTest;

// A small capture file that is put straight into the model, with no file on disk. Its id is what
// removePendingFile is given later, so the two must stay equal.
ComposerFile pendingFile() {
    ComposerFile file;
    file.id = "pending-1";
    file.filename = "notes.txt";
    file.mimeType = "text/plain";
    file.bytes = {'h', 'i'};
    return file;
}

// What one mode is expected to show. The texts are UTF-8 bytes, so they go through fromUtf8 before
// they are compared with widget texts; the ellipsis and curly apostrophe depend on it.
struct ModeTexts {
    CaptureMode mode;
    const char* label;
    const char* placeholder;
    const char* footer;  // empty: the Attach and Record buttons
    const char* title;
    const char* busyTitle;
    const char* help;
};

TEST_F(ComposerTest, EachModeShowsItsOwnTextsPlaceholderFooterAndSubmitButton) {
    show(panel());
    const ModeTexts cases[] = {
        {CaptureMode::thought, "Write a thought", "What\u2019s in your head?", "", "Vevu it", "Vevuing\u2026",
         "Return vevus. Shift+Return starts a new line."},
        {CaptureMode::todo, "Write a todo", "Something to do\u2026", "Adds a todo. No thought is made.", "Add todo",
         "Adding\u2026", "Return adds the todo."},
        {CaptureMode::await, "Write what you're waiting on", "What are you waiting on?",
         "@mention who you're waiting on and name a day to check. With no one, it's parked.", "Add Await",
         "Adding\u2026", "Return adds the Await."},
    };
    for (const ModeTexts& c : cases) {
        SCOPED_TRACE(c.label);
        model->captureMode.set(c.mode);
        // The previous pass ended with the model busy, which would leave the busy title on the
        // button for the next mode.
        model->isBusy.set(false);
        settle();
        ASSERT_NE(composer->field(), nullptr);
        EXPECT_EQ(composer->field()->accessibleName(), QString::fromUtf8(c.label));
        ASSERT_NE(composer->placeholder(), nullptr);
        // No pass types anything, so the draft stays empty and the placeholder is on show in every
        // mode.
        EXPECT_TRUE(composer->placeholder()->isVisible());
        EXPECT_EQ(composer->placeholder()->text(), QString::fromUtf8(c.placeholder));
        const ComposerFooter& footer = composer->footer();
        // The footer has two faces: a thought gets the Attach and Record buttons, the other modes
        // get a sentence in their place. The same flag therefore checks both, one negated.
        const bool thought = c.mode == CaptureMode::thought;
        EXPECT_EQ(footer.modeText().isVisible(), !thought);
        if (!thought) {
            EXPECT_EQ(footer.modeText().text(), QString::fromUtf8(c.footer));
        }
        EXPECT_EQ(footer.attachButton().isVisible(), thought);
        EXPECT_EQ(footer.recordButton().isVisible(), thought);
        EXPECT_EQ(footer.submitButton().title(), QString::fromUtf8(c.title));
        EXPECT_EQ(footer.submitButton().hint(), QStringLiteral("Return"));
        EXPECT_EQ(footer.submitButton().help(), QString::fromUtf8(c.help));
        EXPECT_TRUE(composer->modePicker().segment(c.mode).isChecked());

        // There is deliberately no settle between this and the check, so the title has to change
        // within the set call itself.
        model->isBusy.set(true);
        EXPECT_EQ(footer.submitButton().title(), QString::fromUtf8(c.busyTitle)) << "busy shows at once";
    }
}

// One model is taken through the conditions in turn, and each step undoes the one before, so that
// a single cause explains the button's state. No step settles: the button must follow the fields
// at once.
TEST_F(ComposerTest, TheSubmitButtonIsEnabledOnlyWhenTheModelCanTakeTheCapture) {
    show(panel());
    const SubmitButton& submit = composer->footer().submitButton();
    EXPECT_FALSE(submit.isEnabled()) << "an empty draft";
    type("  \n ");
    EXPECT_FALSE(submit.isEnabled()) << "blanks only";
    type("buy milk");
    EXPECT_TRUE(submit.isEnabled());
    model->isBusy.set(true);
    EXPECT_FALSE(submit.isEnabled()) << "busy";
    EXPECT_FALSE(composer->footer().attachButton().isEnabled());
    EXPECT_FALSE(composer->footer().recordButton().isEnabled());
    model->isBusy.set(false);
    // The draft is still "buy milk" and the model is no longer busy, so the missing key alone has
    // to disable the button.
    model->dek.set(std::nullopt);
    EXPECT_FALSE(submit.isEnabled()) << "locked";
    model->dek.set(fixtures::keyOf(7));
    // The text is emptied first, so that only the pending file can be what enables the button.
    type("");
    model->pendingFiles.set({pendingFile()});
    EXPECT_TRUE(submit.isEnabled()) << "a file alone is a capture";
}

TEST_F(ComposerTest, PendingFilesDisableThePickerUntilTheyAreRemoved) {
    show(panel());
    EXPECT_TRUE(composer->modePicker().isEnabled());
    // The button and the strip must follow the list itself, with no settle, however the file got
    // there.
    model->pendingFiles.set({pendingFile()});
    EXPECT_FALSE(composer->modePicker().isEnabled());
    EXPECT_TRUE(composer->pendingStrip().isVisible());
    model->removePendingFile("pending-1");
    EXPECT_TRUE(composer->modePicker().isEnabled());
}

// Sets the recording fields by hand, without a recorder, to check the display alone. The next test
// goes through the buttons and the model's real start and stop.
TEST_F(ComposerTest, RecordingDisablesPickerAndAttachShowsStopAndPauseFollowsTheClock) {
    show(panel());
    model->isRecording.set(true);
    // The flag and the clock are separate fields of the model. The flag says that a recording
    // runs, the clock whether it is paused, and the pause button needs both.
    model->recordingClock.set(RecordingClock(morning));
    settle();
    const ComposerFooter& footer = composer->footer();
    EXPECT_FALSE(composer->modePicker().isEnabled());
    EXPECT_FALSE(footer.attachButton().isEnabled());
    // The record button has to stay enabled while its neighbours are off, since it is now the way
    // to stop.
    EXPECT_TRUE(footer.recordButton().isEnabled());
    EXPECT_EQ(footer.recordButton().symbol(), QStringLiteral("stop.fill"));
    EXPECT_EQ(footer.recordButton().color(), ColorRole::accent);
    EXPECT_EQ(footer.recordButton().accessibleName(), QStringLiteral("Stop recording"));
    ASSERT_TRUE(footer.pauseButton().isVisible());
    EXPECT_EQ(footer.pauseButton().symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(footer.pauseButton().accessibleName(), QStringLiteral("Pause recording"));
    ASSERT_NE(composer->recordingStrip(), nullptr);
    // The draft is empty here, so the full accent border comes from the recording and not from
    // typed text.
    EXPECT_EQ(composer->box().border(), (ComposerBorder{1, ColorRole::accent, 1}));

    // The clock is a value: a paused one is built on the side and set whole, because changing a
    // copy would tell the widgets nothing.
    RecordingClock paused(morning);
    paused.pause(morning + 1000);
    model->recordingClock.set(paused);
    EXPECT_EQ(footer.pauseButton().symbol(), QStringLiteral("mic.fill"));
    EXPECT_EQ(footer.pauseButton().accessibleName(), QStringLiteral("Resume recording"));
    EXPECT_EQ(footer.pauseButton().help(), QStringLiteral("Resume recording"));

    model->isRecording.set(false);
    // Both fields are cleared, the flag first, to return to the idle state; the strip is then gone
    // altogether, not merely hidden.
    model->recordingClock.set(std::nullopt);
    settle();
    EXPECT_EQ(composer->recordingStrip(), nullptr);
    EXPECT_FALSE(footer.pauseButton().isVisible());
    EXPECT_EQ(footer.recordButton().symbol(), QStringLiteral("mic"));
    EXPECT_EQ(footer.recordButton().accessibleName(), QStringLiteral("Record a voice vevu"));
    EXPECT_TRUE(composer->modePicker().isEnabled());
}

TEST_F(ComposerTest, TheRecordAndPauseButtonsDriveTheModelsRecording) {
    show(panel());
    ComposerFooter& footer = composer->footer();
    QTest::mouseClick(&footer.recordButton(), Qt::LeftButton);
    // Starting is a task on the fixture's runtime. Draining it in each poll moves the task on,
    // while qWaitFor handles Qt's events; the limit is 5000 ms.
    const bool started = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return model->isRecording.get();
        },
        5000);
    // A timeout ends the test here, before the lines below use a strip that was never made.
    ASSERT_TRUE(started);
    settle();
    ASSERT_NE(composer->recordingStrip(), nullptr);
    ASSERT_TRUE(footer.pauseButton().isVisible());

    QTest::mouseClick(&footer.pauseButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(model->recordingClock.get().has_value());
    EXPECT_TRUE(model->recordingClock.get()->isPaused);
    EXPECT_EQ(footer.pauseButton().symbol(), QStringLiteral("mic.fill"));
    // The strip must hold the paused clock as well, not just the model and the button's symbol.
    EXPECT_TRUE(composer->recordingStrip()->clock().isPaused) << "the strip shows the new clock";

    // The same button that started the recording stops it, and here it does so from the paused
    // state.
    QTest::mouseClick(&footer.recordButton(), Qt::LeftButton);
    const bool stopped = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return !model->isRecording.get();
        },
        5000);
    ASSERT_TRUE(stopped);
    settle();
    EXPECT_EQ(composer->recordingStrip(), nullptr);
}

TEST_F(ComposerTest, ThePickerStoresAPickedModeAndTypingAMarkerSwitchesIt) {
    show(panel());
    QTest::mouseClick(&composer->modePicker().segment(CaptureMode::await), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->captureMode.get(), CaptureMode::await);
    // Goes back to a thought, so that the marker typed below has a mode to switch from.
    QTest::mouseClick(&composer->modePicker().segment(CaptureMode::thought), Qt::LeftButton);
    settle();
    ASSERT_EQ(model->captureMode.get(), CaptureMode::thought);

    CaptureField& field = *composer->field();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("todo: call"));
    EXPECT_EQ(model->captureMode.get(), CaptureMode::todo);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("call"));
    // The model and the field are checked before this turn, the picker and the submit title after
    // it.
    settle();
    EXPECT_TRUE(composer->modePicker().segment(CaptureMode::todo).isChecked());
    EXPECT_EQ(composer->footer().submitButton().title(), QStringLiteral("Add todo"));
}

TEST_F(ComposerTest, AMarkerTypedAfterALineBreakOrWithAFilePendingDoesNotSwitch) {
    show(panel());
    model->updateCaptureDraft("first\ntodo: x", 13);
    EXPECT_EQ(model->captureMode.get(), CaptureMode::thought);
    type("");
    // With a file pending the picker is locked, so a marker must not change the mode by another
    // way. The draft then keeps the marker as typed.
    model->pendingFiles.set({pendingFile()});
    type("todo: x");
    EXPECT_EQ(model->captureMode.get(), CaptureMode::thought);
    EXPECT_EQ(composer->field()->toPlainText(), QStringLiteral("todo: x"));
}

// Checks which state wins. A border is compared whole: width, colour role and strength.
TEST_F(ComposerTest, TheBorderFollowsDragRecordingAndDraft) {
    show(panel());
    const ComposerBox& box = composer->box();
    EXPECT_EQ(box.border(), (ComposerBorder{1, ColorRole::label, 0.08}));
    type("x");
    EXPECT_EQ(box.border(), (ComposerBorder{1, ColorRole::accent, 0.6}));
    // The "x" is still in the draft, so this shows that a drag outranks a draft: the width goes
    // from 1 to 2 and the strength from 0.6 to 1.
    model->captureDropActive.set(true);
    EXPECT_EQ(box.border(), (ComposerBorder{2, ColorRole::accent, 1}));
    model->captureDropActive.set(false);
    type("");
    EXPECT_EQ(box.border(), (ComposerBorder{1, ColorRole::label, 0.08}));
}

// The menu's top edge in the box's coordinates.
int menuTopInBox(const CaptureComposer& composer) {
    // The menu's position is relative to its own parent, which has to be an ancestor of the box
    // for mapFrom to work. A result above the box's height lies below the box.
    const MentionMenu& menu = composer.mentionMenu();
    return composer.box().mapFrom(menu.parentWidget(), menu.pos()).y();
}

TEST_F(ComposerTest, TheMentionMenuHangsSixPointsBelowTheBoxWhateverItsHeight) {
    show(panel(), 420, 700);
    // The names are chosen for their matches: "#zzz" finds none of the eleven tags, "#alpha" three
    // and "#beta" eight.
    setTags({"alpha1", "alpha2", "alpha3", "beta1", "beta2", "beta3", "beta4", "beta5", "beta6", "beta7", "beta8"});
    struct Case {
        const char* draft;
        std::size_t choices;
        int offset;
    };
    for (const Case c : {Case{"#zzz", 0, 50}, Case{"#alpha", 3, 108}, Case{"#beta", 8, 182}}) {
        SCOPED_TRACE(c.draft);
        type(c.draft);
        settle();
        const MentionMenu& menu = composer->mentionMenu();
        ASSERT_TRUE(menu.isVisible());
        EXPECT_EQ(menu.values().choices.size(), c.choices);
        // The offset grows with the number of choices, 50, 108 and 182, while the top edge checked
        // next stays 6 below the box. Changing the menu's height without the offset would part the
        // two.
        EXPECT_EQ(CaptureComposer::mentionMenuOffset(false, c.choices), c.offset);
        EXPECT_EQ(menuTopInBox(*composer), composer->box().height() + 6);
        EXPECT_EQ(composer->box().mapFrom(menu.parentWidget(), menu.pos()).x(), 0);
        EXPECT_EQ(menu.width(), 300);
    }
    // The loop ended on "#beta", so a menu with eight choices is still open and Return belongs to
    // it.
    EXPECT_EQ(composer->field()->values().menuConsumesEnter, true);
    type("#zzz");
    EXPECT_FALSE(composer->field()->values().menuConsumesEnter) << "an empty menu leaves Return to the text";
    type("no mention");
    EXPECT_FALSE(composer->mentionMenu().isVisible());
}

TEST_F(ComposerTest, TheMenuFollowsTheCatalogAndADismissalWhileTheDraftStays) {
    show(panel(), 420, 700);
    setTags({"alpha1", "alpha2"});
    type("#alpha");
    const MentionMenu& menu = composer->mentionMenu();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.values().choices.size(), 2U);
    // The draft is not typed again: the new tag alone has to refresh the choices. The menu grows
    // with them, so its top edge is checked again below.
    setTags({"alpha1", "alpha2", "alpha3"});
    EXPECT_EQ(menu.values().choices.size(), 3U) << "a new tag shows at once";
    EXPECT_EQ(menuTopInBox(*composer), composer->box().height() + 6);

    // A dismissal is stored by the token's key, so the test derives the key from the draft and
    // caret the model holds, just as they stand.
    const auto token = MentionCatalog::token(model->captureDraft.get(), model->captureCursor.get());
    ASSERT_TRUE(token.has_value());
    model->setComposerMenuDismissed(AppModel::mentionTokenKey(*token));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_FALSE(composer->field()->values().menuConsumesEnter) << "Return goes back to submitting";
}

TEST_F(ComposerTest, OnTheFocusPageTheMenuRisesIntoTheBoxInTodoModeAndNeverShowsForAThought) {
    // The mode is set before the window is shown, so the page opens with the field in place.
    model->captureMode.set(CaptureMode::todo);
    show(focusPage(), 1000, 700);
    setTags({"alpha1", "alpha2", "alpha3"});
    type("#alpha");
    settle();
    ASSERT_NE(composer->field(), nullptr) << "todo mode keeps the field on the page";
    EXPECT_GT(composer->field()->height(), CaptureComposer::fieldHeight) << "the field grows on the page";
    const MentionMenu& menu = composer->mentionMenu();
    ASSERT_TRUE(menu.isVisible());
    // On the page the menu is held by its bottom edge, 52 above the bottom of the box. In a box
    // 500 high it would end at 448, however many choices it has.
    EXPECT_EQ(menuTopInBox(*composer) + menu.height(), composer->box().height() - 52);

    // A thought on the focus page is written in the page widget, so field() turns null and page()
    // appears. The pointers must be asked for again after the turn.
    model->captureMode.set(CaptureMode::thought);
    type("#alpha");
    settle();
    EXPECT_EQ(composer->field(), nullptr);
    ASSERT_NE(composer->page(), nullptr);
    EXPECT_FALSE(menu.isVisible()) << "the page has a menu of its own";
}

TEST_F(ComposerTest, TheFocusButtonClearsTheOpenItemTogglesFocusAndAsksForTheKeyboard) {
    show(stream());
    ComposerSymbolButton* button = composer->focusButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->symbol(), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Focus"));
    EXPECT_EQ(button->help(), QStringLiteral("Focus: write on a page that fills the window"));
    // An open note gives the click something to clear; without it the check for an empty id would
    // pass even if nothing happened.
    model->windowNoteId.set("note-1");
    // The request for the keyboard is a counter, so the test compares with the value before the
    // click and not with a fixed number.
    const std::int64_t request = model->captureFocusRequest.get();

    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->windowNoteId.get(), std::nullopt);
    EXPECT_EQ(model->windowTodoId.get(), std::nullopt);
    EXPECT_TRUE(model->windowFocus.get());
    EXPECT_EQ(model->captureFocusRequest.get(), request + 1);

    // The focus page's button only leaves focus mode.
    window.reset();
    show(focusPage(), 1000, 700);
    ComposerSymbolButton* exit = composer->focusButton();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->symbol(), QStringLiteral("arrow.down.right.and.arrow.up.left"));
    EXPECT_EQ(exit->accessibleName(), QStringLiteral("Exit Focus"));
    // This time the open note has to survive the click, which is how leaving differs from
    // entering.
    model->windowNoteId.set("note-2");
    QTest::mouseClick(exit, Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->windowFocus.get());
    EXPECT_EQ(model->windowNoteId.get(), "note-2");
    // The 2 counts one request for each click, so leaving focus mode asks for the keyboard as
    // well.
    EXPECT_EQ(model->captureFocusRequest.get(), request + 2);
}

TEST_F(ComposerTest, ThePanelShowsNoFocusButton) {
    show(panel());
    // Null means that the button is not made at all in the panel, so callers have to check
    // focusButton() before using it.
    EXPECT_EQ(composer->focusButton(), nullptr);
}

TEST_F(ComposerTest, TheFieldTakesTheFocusOnAppearOnlyWhereTheHostAsks) {
    show(panel());
    EXPECT_TRUE(composer->field()->hasFocus());
    // The panel's window is closed first, so the field of the second window is judged alone.
    window.reset();
    show(stream());
    EXPECT_FALSE(composer->field()->hasFocus());
    // Raising the counter is the way to ask for the keyboard later; a host that does not focus on
    // appear must still honour it.
    model->captureFocusRequest.set(model->captureFocusRequest.get() + 1);
    settle();
    EXPECT_TRUE(composer->field()->hasFocus());
}

TEST_F(ComposerTest, FilesDroppedOutsideTheFieldArePendingAndTheDragShowsOnThePlaceholder) {
    fixtures::TempFolder folder;
    const auto path = folder.path() / "dropped.txt";
    // The stream is a temporary that closes at the end of this statement, so the words are on disk
    // before the drop reads the file.
    std::ofstream(path) << "dropped words";
    show(panel());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    // The events below are sent straight to the composer, so the point has to be in its
    // coordinates. It lies just inside the footer and therefore outside the field.
    const QPoint footer = composer->footer().mapTo(composer, QPoint(2, 2));

    QDragEnterEvent enter(footer, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(composer, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(model->captureDropActive.get());
    EXPECT_EQ(composer->placeholder()->text(), QStringLiteral("Drop to attach"));
    EXPECT_EQ(composer->box().border().width, 2);

    QDropEvent drop(QPointF(footer), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(composer, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drag state ends with the drop itself, while the file is added by a task that still has
    // to be drained.
    EXPECT_FALSE(model->captureDropActive.get());
    EXPECT_EQ(composer->placeholder()->text(), QString::fromUtf8("What\u2019s in your head?"));
    const bool added = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return !model->pendingFiles->empty();
        },
        5000);
    ASSERT_TRUE(added);
    EXPECT_EQ(model->pendingFiles->front().filename, "dropped.txt");
    settle();
    ASSERT_EQ(composer->pendingStrip().files().size(), 1U);
    EXPECT_FALSE(composer->modePicker().isEnabled());
}

TEST_F(ComposerTest, ADragWithoutFilesIsRefusedAndLeavingRestoresThePlaceholder) {
    show(panel());
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QDragEnterEvent refused(QPoint(2, 2), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // The flag is cleared beforehand, so it could be true afterwards only if a handler accepted
    // the drag.
    refused.setAccepted(false);
    QCoreApplication::sendEvent(composer, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_FALSE(model->captureDropActive.get());

    fixtures::TempFolder folder;
    const auto path = folder.path() / "a.txt";
    std::ofstream(path) << "a";
    // A real file follows, so that the drag is accepted and leaving has a state to undo.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(composer, &enter);
    ASSERT_TRUE(model->captureDropActive.get());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(composer, &leave);
    EXPECT_FALSE(model->captureDropActive.get());
    EXPECT_EQ(composer->placeholder()->text(), QString::fromUtf8("What\u2019s in your head?"));
}

TEST_F(ComposerTest, ReturnInATodoDraftAddsTheTodoAndTheNoticeShowsUnderTheBox) {
    model->captureMode.set(CaptureMode::todo);
    show(panel());
    CaptureField& field = *composer->field();
    // The field is used without setFocus; keyClicks sends the keys to the widget it is given.
    QTest::keyClicks(&field, QStringLiteral("buy milk"));
    QTest::keyClick(&field, Qt::Key_Return);
    const bool added = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return model->notice.get() == std::optional<std::string>("Added to Todos.");
        },
        10000);
    ASSERT_TRUE(added);
    ASSERT_EQ(model->todos->size(), 1U);
    EXPECT_EQ(model->todos->front().title, "buy milk");
    settle();
    EXPECT_EQ(model->captureMode.get(), CaptureMode::thought);
    EXPECT_EQ(field.toPlainText(), QString());
    EXPECT_TRUE(composer->messages().notice().isVisible());
    EXPECT_EQ(composer->messages().notice().text(), QStringLiteral("Added to Todos."));
    EXPECT_TRUE(composer->placeholder()->isVisible());
}

TEST_F(ComposerTest, TheSubmitButtonFilesAThought) {
    show(panel());
    type("a thought to keep");
    QTest::mouseClick(&composer->footer().submitButton(), Qt::LeftButton);
    const bool filed = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            // The note may be in the list while the capture is still finishing, so the wait also
            // asks that the model is no longer busy before the draft is read.
            return !model->notes->empty() && !model->isBusy.get();
        },
        10000);
    ASSERT_TRUE(filed);
    EXPECT_EQ(model->notes->front().plainText, "a thought to keep");
    EXPECT_EQ(model->captureDraft.get(), "");
}

TEST_F(ComposerTest, ShiftReturnIsALineBreakAndReturnOnTheFocusPageFieldToo) {
    // A thought would have no field on the focus page, so the test needs one of the other modes.
    model->captureMode.set(CaptureMode::await);
    show(focusPage(), 1000, 700);
    CaptureField& field = *composer->field();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("a"));
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClicks(&field, QStringLiteral("b"));
    EXPECT_EQ(model->captureDraft.get(), "a\nb") << "Return is a line break on the page";
    EXPECT_EQ(composer->footer().submitButton().hint(), QStringLiteral("Ctrl+Return"));
    EXPECT_EQ(composer->footer().submitButton().help(), QStringLiteral("Ctrl+Return vevus. Return starts a new line."));
}

TEST_F(ComposerTest, MessagesShowOnlyWhenSetAndNotEmpty) {
    show(panel());
    ComposerMessages& messages = composer->messages();
    EXPECT_FALSE(messages.isVisible());
    // Unset and empty are different values of the field, and both have to leave the line hidden.
    model->notice.set("");
    EXPECT_FALSE(messages.notice().isVisible()) << "an empty notice shows no line";
    model->notice.set("Vevued.");
    model->errorMessage.set("Could not vevu that.");
    EXPECT_TRUE(messages.notice().isVisible());
    // Each message has its own line, so two that are set must not bring out the third.
    EXPECT_FALSE(messages.mailboxLine().isVisible());
    EXPECT_TRUE(messages.errorLine().isVisible());
    EXPECT_EQ(messages.error().text(), QStringLiteral("Could not vevu that."));
    model->mailboxNotice.set("2 captures could not be added.");
    EXPECT_TRUE(messages.mailboxLine().isVisible());
    model->notice.set(std::nullopt);
    model->errorMessage.set(std::nullopt);
    model->mailboxNotice.set(std::nullopt);
    // The whole area hides only once the last of the three fields is unset, which leaves no gap
    // under the box.
    EXPECT_FALSE(messages.isVisible());
}

TEST_F(ComposerTest, TypingKeepsTheFocusAndTheUnderstoodRowFollowsOncePerTurn) {
    show(panel());
    CaptureField& field = *composer->field();
    ASSERT_TRUE(field.hasFocus());
    QTest::keyClicks(&field, QStringLiteral("call mom tomorrow"));
    // Nothing has turned the event loop yet, so the facts are still those of the empty draft.
    EXPECT_TRUE(composer->understoodRow().facts().chips.empty()) << "the row waits for the next turn";
    settle();
    UnderstoodRow& row = composer->understoodRow();
    EXPECT_TRUE(row.isVisible());
    ASSERT_FALSE(row.chips().empty());
    // The address is kept to compare identity. Rebuilding the row for each change would give a new
    // widget with the same text and fail the later check.
    UnderstoodChip* first = row.chips().front();
    QTest::keyClicks(&field, QStringLiteral(" ~daily"));
    settle();
    ASSERT_FALSE(row.chips().empty());
    EXPECT_EQ(row.chips().front(), first) << "a chip whose text stays is kept";
    EXPECT_TRUE(field.hasFocus());
    // With the caret at the end, the row's update has neither moved it nor rewritten the text
    // under it.
    EXPECT_EQ(field.caretOffset(), field.toPlainText().size());
}

TEST_F(ComposerTest, KeysArrivingInOneTurnReadTheDraftForTheRowOnce) {
    show(panel());
    CaptureField& field = *composer->field();
    // The counter may already have moved while the window was shown, so only the difference
    // counts.
    const std::size_t before = composer->understoodReads();
    QTest::keyClicks(&field, QStringLiteral("pay rent friday"));
    EXPECT_EQ(composer->understoodReads(), before) << "nothing is read inside the keys";
    settle();
    // Fifteen keys lead to a single read, because the keys of one turn share one pending update.
    EXPECT_EQ(composer->understoodReads(), before + 1);
    ASSERT_FALSE(composer->understoodRow().facts().chips.empty());
    settle();
    EXPECT_EQ(composer->understoodReads(), before + 1) << "no change, no read";
}

TEST(CaptureModeValues, OnlyTheThreeRawValuesNameAMode) {
    for (const CaptureMode mode : composer_texts::allModes) {
        EXPECT_EQ(composer_texts::modeOf(composer_texts::rawValue(mode)), mode);
    }
    // Near misses: empty, a capital, a trailing space, a plural and a foreign word. The match has
    // to be exact, with no trimming or folding of case.
    for (const char* other : {"", "Thought", "todo ", "awaits", "note"}) {
        EXPECT_EQ(composer_texts::modeOf(other), std::nullopt) << other;
    }
}

TEST_F(ComposerTest, EveryControlHasAName) {
    show(stream());
    type("#x");
    settle();
    for (QWidget* unnamed : fixtures::unnamedInteractiveWidgets(*window)) {
        // ADD_FAILURE does not stop the loop, so one run lists each unnamed widget by its class.
        ADD_FAILURE() << unnamed->metaObject()->className() << " has no name";
    }
}

}  // namespace
}  // namespace vevu
