#include "editor/RichTextView.hpp"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "editor/RichTextController.hpp"
#include "richtext/AttributedToDoc.hpp"

using namespace vevu;

namespace {

class TextView : public fixtures::EditorFixture {};
using fixtures::EditorFixture;

TEST_F(TextView, IsSetUpAsTheEditorShowsIt) {
    load(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Hello"}]}]})");
    QTextDocument& document = *view->document();
    EXPECT_FALSE(document.isUndoRedoEnabled());
    EXPECT_EQ(view->accessibleName(), "Text");
    EXPECT_EQ(view->lineWrapMode(), QTextEdit::WidgetWidth);

    const QTextBlock first = document.begin();
    const QPointF origin =
        document.documentLayout()->blockBoundingRect(first).topLeft() + first.layout()->lineAt(0).position();
    EXPECT_DOUBLE_EQ(origin.x(), 5);
    EXPECT_DOUBLE_EQ(origin.y(), 4);

    view->setEditable(false);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_FALSE(view->isEditable());
}

TEST_F(TextView, TypedTextReachesTheTextAndOnEdit) {
    load(paragraphs({"Hello"}));
    placeCaret(5);
    QTest::keyClicks(view.get(), " you");
    EXPECT_EQ(text(), u"Hello you");
    EXPECT_EQ(controller.revision(), 4);
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits.back(), RichTextModel::doc(controller.text()));
    expectInStep();
}

// The edit pass of a command that changes nothing: no undo step, one
// revision, one call.
TEST_F(TextView, APassThatChangesNothingStillCounts) {
    load(paragraphs({"Hello"}));
    placeCaret(2);
    const int steps = controller.history().count();
    controller.perform(RichAction::markAction(RichMark::bold));
    EXPECT_EQ(controller.history().count(), steps);
    EXPECT_EQ(controller.revision(), 1);
    EXPECT_EQ(edits.size(), 1u);
}

TEST_F(TextView, AHashAndASpaceMakeAHeadingThatOneUndoTakesBack) {
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "# ");
    EXPECT_EQ(text(), u"");
    EXPECT_EQ(controller.state().block, RichBlock::heading(2));

    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"# ");
    EXPECT_EQ(controller.state().block, RichBlock());
    EXPECT_EQ(controller.selection(), (TextRange{2, 0}));
    expectInStep();

    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"");
    EXPECT_FALSE(controller.canUndo());
}

TEST_F(TextView, UndoRedoUndoAlternateAndReportEachTime) {
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "# ");
    const TipTapDoc heading = controller.document();
    edits.clear();

    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    const TipTapDoc typed = controller.document();
    EXPECT_NE(typed, heading);
    QTest::keySequence(view.get(), QKeySequence::Redo);
    EXPECT_EQ(controller.document(), heading);
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(controller.document(), typed);
    EXPECT_EQ(edits, (std::vector<TipTapDoc>{typed, heading, typed}));
    expectInStep();
}

TEST_F(TextView, LoadClearsUndoKeepsTheRevisionAndSkipsTheMarker) {
    load(paragraphs({"Hi"}));
    placeCaret(2);
    QTest::keyClicks(view.get(), "!");
    ASSERT_TRUE(controller.canUndo());
    const auto revision = controller.revision();
    edits.clear();

    load(R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":"first"}]}]}]}]})");
    EXPECT_FALSE(controller.canUndo());
    EXPECT_EQ(controller.revision(), revision);
    EXPECT_TRUE(edits.empty());
    EXPECT_EQ(controller.selection(), (TextRange{2, 0}));
    EXPECT_EQ(view->textCursor().position(), 2);
}

TEST_F(TextView, TypingInAListKeepsItsMarkers) {
    load(R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":1},"content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]},
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"tea"}]}]}]}]})");
    placeCaret(7);
    QTest::keyClicks(view.get(), " and eggs");
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Home);
    QTest::keyClicks(view.get(), "green ");
    EXPECT_EQ(text(), u"1.\tmilk and eggs\n2.\tgreen tea");
    EXPECT_EQ(blockOf(text().size() - 1), "i:o1");
    expectInStep();
}

TEST_F(TextView, ThePasteKeepsTheParagraphsOfTheDocument) {
    load(paragraphs({"ab"}));
    placeCaret(1);
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree"));
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(text(), u"aone\ntwo\nthreeb");
    EXPECT_EQ(view->document()->blockCount(), 3);
    expectInStep();
}

TEST_F(TextView, ACutIsOneUndoableDeletion) {
    load(paragraphs({"keep this"}));
    selectRange(4, 5);
    QTest::keySequence(view.get(), QKeySequence::Cut);
    EXPECT_EQ(text(), u"keep");
    EXPECT_EQ(QApplication::clipboard()->text(), " this");
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"keep this");
    expectInStep();
}

// The mirror is rewritten only where the typed character is: every write
// of one keystroke falls in its own paragraph.
TEST_F(TextView, OneTypedCharacterRewritesOnlyItsParagraph) {
    load(paragraphs({"first", "second", "third"}));
    placeCaret(9);
    std::vector<std::pair<int, int>> writes;
    QObject::connect(view->document(), &QTextDocument::contentsChange,
                     [&writes](int at, int removed, int added) { writes.emplace_back(at, std::max(removed, added)); });
    QTest::keyClick(view.get(), Qt::Key_X);
    ASSERT_EQ(text(), u"first\nsecxond\nthird");
    ASSERT_FALSE(writes.empty());
    // Qt reports a block's format from the line end before it.
    for (const auto& [at, length] : writes) {
        EXPECT_GE(at, 5);
        EXPECT_LE(at + length, 14) << at << "+" << length;
    }
}

TEST_F(TextView, ACompositionStartsNoPassUntilItIsCommitted) {
    load(paragraphs({"ab"}));
    placeCaret(1);
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QApplication::sendEvent(view.get(), &preedit);
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_EQ(text(), u"ab");

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u304B"));
    QApplication::sendEvent(view.get(), &commit);
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(text(), u"a\u304Bb");
    EXPECT_EQ(controller.revision(), 1);
    expectInStep();
}

TEST_F(TextView, TheCaretNeverRestsInAMarkerAndShiftKeepsExtending) {
    load(R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":"milk"}]}]}]}]})");
    placeCaret(6);
    QTest::keyClick(view.get(), Qt::Key_Home);
    EXPECT_EQ(controller.selection(), (TextRange{2, 0}));
    EXPECT_EQ(view->textCursor().position(), 2);

    placeCaret(6);
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(controller.selection(), (TextRange{4, 2}));
    EXPECT_EQ(view->textCursor().position(), 4);
    EXPECT_EQ(view->textCursor().anchor(), 6);
}

TEST_F(TextView, FocusIsReported) {
    load(paragraphs({"x"}));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->clearFocus();
    EXPECT_FALSE(controller.isFocused());
    QSignalSpy focused(&controller, &RichTextController::isFocusedChanged);
    placeCaret(1);
    controller.focus(true);
    EXPECT_TRUE(controller.isFocused());
    EXPECT_EQ(controller.selection(), (TextRange{0, 0}));
    view->clearFocus();
    EXPECT_FALSE(controller.isFocused());
    EXPECT_EQ(focused.count(), 2);
}

TEST_F(TextView, ActionsRunThroughTheEditPass) {
    load(paragraphs({"one", "two"}));
    selectRange(0, 7);
    controller.perform(RichAction::blockAction(RichBlockChoice::bulletList()));
    EXPECT_EQ(text(), u"\u2022\tone\n\u2022\ttwo");
    placeCaret(9);
    controller.perform(RichAction::indent());
    EXPECT_EQ(blockOf(9), "i:b.b");
    controller.perform(RichAction::outdent());
    EXPECT_EQ(blockOf(9), "i:b");
    controller.perform(RichAction::rule());
    EXPECT_NE(text().find(u'\uFFFC'), std::u16string::npos);
    EXPECT_EQ(controller.revision(), 4);
    expectInStep();
    while (controller.canUndo()) controller.undo();
    EXPECT_EQ(text(), u"one\ntwo");
}

TEST_F(TextView, AnAppearanceChangeRecoloursWithoutAPass) {
    load(paragraphs({"plain"}));
    const QColor light = view->document()->begin().begin().fragment().charFormat().foreground().color();
    useAppearance(Appearance::dark);
    QApplication::processEvents();
    const QColor dark = view->document()->begin().begin().fragment().charFormat().foreground().color();
    EXPECT_NE(light, dark);
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_TRUE(edits.empty());
    expectInStep();
}

}  // namespace
