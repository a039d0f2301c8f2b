/*
 * Sends keys, clicks, input method events and clipboard commands to a live editor view, then
 * compares the controller's text, the view's document and the documents reported through `onEdit`.
 * A test loads a note, places the caret or a selection, acts, and ends in many cases with
 * `expectInStep`. Loading reports nothing and leaves the revision alone, so revision and edit
 * counts measure what the test itself did. Positions count list markers as characters: a bullet
 * and its tab take two, "1." and its tab take three. Tests that read pixels process pending events
 * before grabbing the viewport.
 */
#include "editor/RichTextView.hpp"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.hpp"
#include "editor/RichTextController.hpp"
#include "kit/Colors.hpp"
#include "kit/WidgetAppearance.hpp"
#include "richtext/AttributeKey.hpp"
#include "richtext/AttributedToDoc.hpp"

using namespace vevu;

namespace {

class TextView : public fixtures::EditorFixture {};
using fixtures::EditorFixture;

TEST_F(TextView, IsSetUpAsTheEditorShowsIt) {
    load(R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"Hello"}]}]})");
    QTextDocument& document = *view->document();
    // Undo belongs to the controller's history. If the document kept its own as well, there would
    // be two records of the same edits.
    EXPECT_FALSE(document.isUndoRedoEnabled());
    EXPECT_EQ(view->accessibleName(), "Text");
    EXPECT_EQ(view->lineWrapMode(), QTextEdit::WidgetWidth);

    const QTextBlock first = document.begin();
    // The block's corner plus its first line's position gives the place where the first character
    // starts, at (5, 4). The note needs text for this, and the placeholder test further down
    // expects its ink to start from about the same place.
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
    // The four keys of " you" make four passes, each raising the revision by one and reporting one
    // document. Only the last report has to match the finished text.
    EXPECT_EQ(controller.revision(), 4);
    ASSERT_EQ(edits.size(), 4u);
    EXPECT_EQ(edits.back(), RichTextModel::doc(controller.text()));
    expectInStep();
}

// The edit pass of a command that changes nothing: no undo step, one
// revision, one call.
TEST_F(TextView, APassThatChangesNothingStillCounts) {
    load(paragraphs({"Hello"}));
    // With a bare caret there are no characters to make bold, so the command can only affect what
    // is typed next.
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
    // One hash gives level 2, not level 1. The two typed characters are removed by the conversion,
    // which leaves the text empty and the block a heading.
    EXPECT_EQ(controller.state().block, RichBlock::heading(2));

    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"# ");
    EXPECT_EQ(controller.state().block, RichBlock());
    EXPECT_EQ(controller.selection(), (TextRange{2, 0}));
    expectInStep();

    // The history holds two steps. The first undo took back only the conversion and put the caret
    // after "# " again; this one removes the hash and the space together, as one run of typing,
    // and nothing is left to undo.
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"");
    EXPECT_FALSE(controller.canUndo());
}

TEST_F(TextView, UndoRedoUndoAlternateAndReportEachTime) {
    load(paragraphs({""}));
    QTest::keyClicks(view.get(), "# ");
    const TipTapDoc heading = controller.document();
    // Drops the reports made while typing, so the list compared at the end holds just the undo,
    // the redo and the second undo.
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
    // The undo step has to exist before the load, or finding none afterwards would prove nothing.
    ASSERT_TRUE(controller.canUndo());
    const auto revision = controller.revision();
    edits.clear();

    load(R"({"type":"doc","content":[{"type":"bulletList","content":[{"type":"listItem","content":[
        {"type":"paragraph","content":[{"type":"text","text":"first"}]}]}]}]})");
    EXPECT_FALSE(controller.canUndo());
    EXPECT_EQ(controller.revision(), revision);
    EXPECT_TRUE(edits.empty());
    // The text starts with the bullet and its tab, so the first place a caret may stand is 2, in
    // the controller and in the view's cursor alike.
    EXPECT_EQ(controller.selection(), (TextRange{2, 0}));
    EXPECT_EQ(view->textCursor().position(), 2);
}

TEST_F(TextView, TypingInAListKeepsItsMarkers) {
    load(R"({"type":"doc","content":[{"type":"orderedList","attrs":{"start":1},"content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]},
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"tea"}]}]}]}]})");
    // The marker takes 0 to 2 and "milk" 3 to 6, so 7 is the end of the first item. Later, Down
    // and Home lead to the start of "tea", behind the second marker, which is why "green " lands
    // there and not before "2.".
    placeCaret(7);
    QTest::keyClicks(view.get(), " and eggs");
    QTest::keyClick(view.get(), Qt::Key_Down);
    QTest::keyClick(view.get(), Qt::Key_Home);
    QTest::keyClicks(view.get(), "green ");
    EXPECT_EQ(text(), u"1.\tmilk and eggs\n2.\tgreen tea");
    EXPECT_EQ(blockOf(text().size() - 1), "i:o1");
    expectInStep();
}

// An item the user opens at the end of the text and leaves empty is stored
// as an empty item: its marker holds its block. (A heading or quote chosen
// on the empty last line has no character to hold it and is stored as the
// document conversion stores an empty last paragraph: plain.)
TEST_F(TextView, AnEmptyItemOpenedAtTheEndIsSavedAsAnItem) {
    load(R"({"type":"doc","content":[{"type":"bulletList","content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]}]}]})");
    // Two characters of marker and four of "milk" put the end of the item at 6. Return there
    // writes a new line with a marker of its own, and that marker is all the text the new item
    // has.
    placeCaret(6);
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(text(), u"\u2022\tmilk\n\u2022\t");
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edits.back(), TipTapDoc::fromJSONText(R"({"type":"doc","content":[{"type":"bulletList","content":[
        {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"milk"}]}]},
        {"type":"listItem","content":[{"type":"paragraph"}]}]}]})"))
        << edits.back().toJSONText();
    expectInStep();
}

TEST_F(TextView, ThePasteKeepsTheParagraphsOfTheDocument) {
    load(paragraphs({"ab"}));
    placeCaret(1);
    // The clipboard mixes two kinds of line end. "\r\n" must count as one break and a lone "\r" as
    // one too, so three lines come out and the document has three blocks; counting "\r\n" twice
    // would add an empty paragraph.
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\rthree"));
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(text(), u"aone\ntwo\nthreeb");
    EXPECT_EQ(view->document()->blockCount(), 3);
    expectInStep();
}

TEST_F(TextView, ACutIsOneUndoableDeletion) {
    load(paragraphs({"keep this"}));
    // The arguments are a start and a length: five characters from 4 are " this", with its leading
    // space, and that is exactly what the clipboard must hold.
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
    // "first" and its line end take 0 to 5, so 9 lies behind "sec". With the letter added, the
    // second paragraph runs from 6 to 13 with its line end included, so a write may reach 14 at
    // most.
    placeCaret(9);
    std::vector<std::pair<int, int>> writes;
    // Qt sends this signal for format changes as well as for text, so restyling another paragraph
    // would show up here too. The larger of the two counts is the stretch a write touched.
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
    // Preedit text is shown at the caret but is not part of the document, so the controller must
    // still see "ab" and no revision.
    QInputMethodEvent preedit(QStringLiteral("ka"), {});
    QApplication::sendEvent(view.get(), &preedit);
    EXPECT_TRUE(view->hasMarkedText());
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_EQ(text(), u"ab");

    // An event built without arguments has an empty preedit, so sending it ends the composition
    // and inserts the commit string in one go. The two composed letters become one character and
    // one pass.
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
    // Two steps are needed to show that the selection goes on growing: from 6 the moving end goes
    // to 5 and then 4 while the anchor stays at 6. Losing the anchor after the first step would
    // leave a shorter selection.
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(controller.selection(), (TextRange{4, 2}));
    EXPECT_EQ(view->textCursor().position(), 4);
    EXPECT_EQ(view->textCursor().anchor(), 6);
}

TEST_F(TextView, FocusIsReported) {
    load(paragraphs({"x"}));
    view->activateWindow();
    // A widget gets keyboard focus only in an active window, so the test cannot go on before the
    // window is one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->clearFocus();
    EXPECT_FALSE(controller.isFocused());
    // The spy starts after focus was cleared, so it counts one gain and one loss.
    QSignalSpy focused(&controller, &RichTextController::isFocusedChanged);
    placeCaret(1);
    controller.focus(true);
    EXPECT_TRUE(controller.isFocused());
    // Asking for focus with `true` also moves the caret to the start: it was placed at 1 and is
    // now at 0.
    EXPECT_EQ(controller.selection(), (TextRange{0, 0}));
    view->clearFocus();
    EXPECT_FALSE(controller.isFocused());
    EXPECT_EQ(focused.count(), 2);
}

TEST_F(TextView, ActionsRunThroughTheEditPass) {
    load(paragraphs({"one", "two"}));
    // Seven characters cover "one", the line end and "two", so both paragraphs become items. Each
    // then has a two-character marker, which puts the second item's text at 8 to 10, and 9 inside
    // it.
    selectRange(0, 7);
    controller.perform(RichAction::blockAction(RichBlockChoice::bulletList()));
    EXPECT_EQ(text(), u"\u2022\tone\n\u2022\ttwo");
    placeCaret(9);
    controller.perform(RichAction::indent());
    EXPECT_EQ(blockOf(9), "i:b.b");
    controller.perform(RichAction::outdent());
    EXPECT_EQ(blockOf(9), "i:b");
    controller.perform(RichAction::rule());
    // The rule stands in the text as one object replacement character, U+FFFC.
    EXPECT_NE(text().find(u'\uFFFC'), std::u16string::npos);
    EXPECT_EQ(controller.revision(), 4);
    expectInStep();
    while (controller.canUndo()) controller.undo();
    EXPECT_EQ(text(), u"one\ntwo");
}

// A document that ends in a block with no text: the editor text has no
// character to hold that block, yet typing goes into it.
TEST_F(TextView, TypingGoesIntoAnEmptyBlockAtTheEnd) {
    struct Case {
        const char* json;
        RichBlock block;
        const char* written;  // the node the typed text is written back in
    };
    // A code block with its content left out and one with an empty content list must behave alike.
    // The heading's expected string is only its level attribute, while the others name the whole
    // node.
    const Case cases[] = {
        {R"({"type":"doc","content":[{"type":"codeBlock"}]})", RichBlock::code(),
         R"({"type":"codeBlock","content":[{"type":"text","text":"x"}]})"},
        {R"({"type":"doc","content":[{"type":"codeBlock","content":[]}]})", RichBlock::code(),
         R"({"type":"codeBlock","content":[{"type":"text","text":"x"}]})"},
        {R"({"type":"doc","content":[{"type":"heading","attrs":{"level":3}}]})", RichBlock::heading(3), R"("level":3)"},
        {R"({"type":"doc","content":[{"type":"blockquote","content":[{"type":"paragraph"}]}]})", RichBlock::quote(),
         R"({"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"x"}]}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        load(c.json);
        // Read before any key is pressed: the block has to be known from the load, as the empty
        // text has no character to carry it.
        EXPECT_EQ(controller.state().block, c.block);
        QTest::keyClick(view.get(), Qt::Key_X);
        EXPECT_EQ(text(), u"x");
        EXPECT_EQ(blockOf(0), c.block.encoded());
        ASSERT_FALSE(edits.empty());
        EXPECT_NE(edits.back().toJSONText().find(c.written), std::string::npos) << edits.back().toJSONText();
        expectInStep();
    }
}

// The same when the document was loaded before the view was made.
class LoadedBeforeTheView : public fixtures::WidgetTest {};

TEST_F(LoadedBeforeTheView, KeepsTheEmptyBlockAtTheEnd) {
    // The load comes first, so the view must pick up both the text and the empty block at the end
    // from the controller when it is constructed. The controller is declared before the view and
    // is therefore destroyed after it.
    RichTextController controller;
    controller.load(TipTapDoc::fromJSONText(R"({"type":"doc","content":[{"type":"codeBlock"}]})"));
    RichTextView view(controller);
    view.resize(400, 300);
    ASSERT_TRUE(fixtures::showAndWait(view));
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_EQ(controller.text().string(), u"x");
    EXPECT_EQ(controller.state().block, RichBlock::code());
    EXPECT_EQ(RichTextModel::doc(controller.text()).toJSONText(),
              R"({"type":"doc","content":[{"type":"codeBlock","content":[{"type":"text","text":"x"}]}]})");
}

TEST_F(TextView, AnAppearanceChangeRecoloursWithoutAPass) {
    load(paragraphs({"plain"}));
    // The colour of the first run of text in the first block; "plain" makes sure that there is
    // one. It is read again after the change, and the revision of 0 shows that the recolouring
    // went past the edit pass.
    const QColor light = view->document()->begin().begin().fragment().charFormat().foreground().color();
    useAppearance(Appearance::dark);
    QApplication::processEvents();
    const QColor dark = view->document()->begin().begin().fragment().charFormat().foreground().color();
    EXPECT_NE(light, dark);
    EXPECT_EQ(controller.revision(), 0);
    EXPECT_TRUE(edits.empty());
    expectInStep();
}

// The link text "there" covers positions 3 to 7, between "go " at 0 to 2 and " now" at 8 to 11.
// The tests use 4 and 5 for the link and 1 and 10 for plain text.
const char* const linkedNote =
    R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":"go "},)"
    R"({"type":"text","marks":[{"type":"link","attrs":{"href":"https://vevu.app"}}],"text":"there"},)"
    R"({"type":"text","text":" now"}]}]})";

// The foreground of the character after `position` as the document shows it.
QColor shownColor(const QTextDocument& document, int position) {
    // The cursor's constructor takes a document that is not const, but nothing is changed through
    // it here.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // A cursor's character format is that of the character before it, so it has to stand one
    // further on to report the character after `position`.
    cursor.setPosition(position + 1);
    return cursor.charFormat().foreground().color();
}

TEST_F(TextView, ThePointerIsAHandOverLinks) {
    load(linkedNote);
    const auto pointerAt = [this](int position) {
        QTextCursor cursor(view->document());
        cursor.setPosition(position);
        // The caret's rectangle lies on the edge before the character, and one pixel to the right
        // moves the point onto the character itself. Without it, a point on the edge could belong
        // to either neighbour.
        const QPointF point = QRectF(view->cursorRect(cursor)).center() + QPointF(1, 0);
        QMouseEvent move(QEvent::MouseMove, point, view->viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        return view->viewport()->cursor().shape();
    };
    EXPECT_EQ(pointerAt(4), Qt::PointingHandCursor);
    EXPECT_EQ(pointerAt(1), Qt::IBeamCursor);
    EXPECT_EQ(pointerAt(10), Qt::IBeamCursor);
    // Going back to the link after plain text shows that the hand returns, not just that it was
    // there at first.
    EXPECT_EQ(pointerAt(5), Qt::PointingHandCursor);
}

// However the palette turns dark, a link takes the dark link colour and the
// placeholder the dark tertiary colour; back to light, the light ones.
TEST_F(TextView, ColoursFollowThePaletteWhereverItChanges) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(view.get());
    window.resize(400, 300);
    ASSERT_TRUE(fixtures::showAndWait(window));
    const std::function<void(Appearance)> ways[] = {
        [](Appearance appearance) { useAppearance(appearance); },
        [&window](Appearance appearance) { window.setPalette(appearancePalette(appearance)); },
        [this](Appearance appearance) { view->setPalette(appearancePalette(appearance)); },
    };
    // Each way goes to dark and then back to light. The linked note is loaded before the change,
    // so text already on show has to be recoloured, not merely loaded with the right colours.
    for (std::size_t way = 0; way < std::size(ways); ++way) {
        SCOPED_TRACE(way);
        for (const Appearance appearance : {Appearance::dark, Appearance::light}) {
            load(linkedNote);
            ways[way](appearance);
            QApplication::processEvents();
            EXPECT_EQ(shownColor(*view->document(), 4), roleColor(ColorRole::accentText, appearance));
            EXPECT_EQ(shownColor(*view->document(), 1), roleColor(ColorRole::label, appearance));

            load(paragraphs({""}));
            view->setPlaceholder(QStringLiteral("W"));
            QApplication::processEvents();
            const QImage shown = view->viewport()->grab().toImage();
            // A pixel near the bottom right corner, far from the text, gives the background as
            // really painted, and the placeholder's expected colour is composited over it.
            const QColor background = shown.pixelColor(shown.width() - 2, shown.height() - 2);
            const QColor ink = fixtures::composite(roleColor(ColorRole::tertiaryLabel, appearance), background);
            bool inkSeen = false;
            for (int y = 0; y < 40 && !inkSeen; ++y) {
                for (int x = 0; x < 60 && !inkSeen; ++x) inkSeen = fixtures::sameColor(shown.pixelColor(x, y), ink, 12);
            }
            EXPECT_TRUE(inkSeen);
            // Cleared so that setting "W" in the next round is a change again.
            view->setPlaceholder(QString());
        }
        ways[way](Appearance::light);
    }
    view->setParent(nullptr);  // the fixture, not the window, owns the view
}

}  // namespace

namespace {

// Counts the paint events sent to the object it is installed on. Returning false passes the event
// on, so the object still paints. It holds a reference to the caller's counter, which therefore
// has to outlive it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    int& paints_;
};

class Placeholder : public fixtures::EditorFixture {
protected:
    // Pixels of the placeholder's colour to the right of where one typed
    // character ends.
    [[nodiscard]] int placeholderPixels() {
        QApplication::processEvents();
        const QImage shown = view->viewport()->grab().toImage();
        const QColor background = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        int count = 0;
        for (int y = 4; y < 24; ++y) {
            // The scan starts at 30, beyond the one letter a test types at the left edge, so that
            // letter does not count. Whatever differs from the background by more than 8 counts,
            // whichever colour it has.
            for (int x = 30; x < 200; ++x) {
                if (!fixtures::sameColor(shown.pixelColor(x, y), background, 8)) ++count;
            }
        }
        return count;
    }
};

TEST_F(Placeholder, ShowsOnlyWhileTheTextIsEmpty) {
    load(paragraphs({""}));
    // With no placeholder set the area must be blank, which shows that later counts come from the
    // placeholder and not from something else drawn there.
    EXPECT_EQ(placeholderPixels(), 0);
    view->setPlaceholder(QStringLiteral("Write something long"));
    EXPECT_EQ(view->placeholder(), "Write something long");
    EXPECT_GT(placeholderPixels(), 20);

    QTest::keyClick(view.get(), Qt::Key_X);
    EXPECT_EQ(placeholderPixels(), 0);
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    EXPECT_EQ(text(), u"");
    EXPECT_GT(placeholderPixels(), 20);
}

// Drawn at the first character's place in the tertiary colour.
TEST_F(Placeholder, StartsWhereTheFirstCharacterWouldInTheTertiaryColour) {
    load(paragraphs({""}));
    view->setPlaceholder(QStringLiteral("W"));
    QApplication::processEvents();
    const QImage shown = view->viewport()->grab().toImage();
    const QColor background = shown.pixelColor(shown.width() - 2, shown.height() - 2);
    // The tertiary colour is looked up for the view's own appearance and laid over the painted
    // background.
    const QColor ink = fixtures::composite(roleColor(ColorRole::tertiaryLabel, *view), background);
    QRect inked;
    bool inkSeen = false;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            if (fixtures::sameColor(pixel, background, 8)) continue;
            // Joining one-pixel rectangles grows the bounding box of everything that is not
            // background. Its left and top are then checked against the text's origin at (5, 4),
            // with a few pixels allowed for the space around the letter.
            inked |= QRect(x, y, 1, 1);
            inkSeen = inkSeen || fixtures::sameColor(pixel, ink, 12);
        }
    }
    EXPECT_TRUE(inkSeen);
    EXPECT_GE(inked.left(), 5);
    EXPECT_LE(inked.left(), 8);
    EXPECT_GE(inked.top(), 4);
    EXPECT_LE(inked.top(), 10);
}

// Setting the same placeholder again asks for no repaint.
TEST_F(Placeholder, RepaintsOnlyWhenTheTextChanged) {
    load(paragraphs({""}));
    view->setPlaceholder(QStringLiteral("Note"));
    QApplication::processEvents();
    int paints = 0;
    PaintCounter counter(paints);
    // Installed on the viewport, since that is where a scroll area's contents are painted, and
    // only after pending events have run, so the repaint for the first "Note" is not counted. Qt
    // removes a filter by itself when it is destroyed.
    view->viewport()->installEventFilter(&counter);
    view->setPlaceholder(QStringLiteral("Note"));
    QApplication::processEvents();
    EXPECT_EQ(paints, 0);
    view->setPlaceholder(QStringLiteral("Other"));
    QApplication::processEvents();
    EXPECT_GT(paints, 0);
}

TEST_F(TextView, AClickBelowAShortNotePutsTheCaretInTheText) {
    load(paragraphs({"short"}));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->clearFocus();
    placeCaret(0);
    // The point lies well below the single line of text. The caret starts at 0, so finding it at 5
    // shows that the click moved it to the end of the text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 250));
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(controller.selection(), (TextRange{5, 0}));
}

// Formatted text comes in as its plain text, formatted as at the caret; the
// input rules do not run on it.
TEST_F(TextView, PastedFormattedTextTakesTheFormattingAtTheCaret) {
    load(R"({"type":"doc","content":[{"type":"paragraph","content":[
        {"type":"text","marks":[{"type":"bold"}],"text":"ab"}]}]})");
    placeCaret(1);
    // The clipboard takes ownership of the data, so the test does not delete it.
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<i>it</i><a href=\"https://x.example\">ly</a>"));
    data->setText(QStringLiteral("itly"));
    QApplication::clipboard()->setMimeData(data);
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(text(), u"aitlyb");
    // The pasted letters stand at 1 to 4, between the old "a" and "b". Each must be bold like its
    // surroundings, with neither the italic nor the link that the HTML gave it.
    for (std::size_t at = 1; at < 5; ++at) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(controller.text().attribute(AttributeKey::vevuBold, at).has_value());
        EXPECT_FALSE(controller.text().attribute(AttributeKey::vevuItalic, at).has_value());
        EXPECT_FALSE(controller.text().attribute(AttributeKey::link, at).has_value());
    }
    expectInStep();

    load(paragraphs({""}));
    // Typed, these two characters would make a heading. Pasted, they stay as text in a plain
    // paragraph.
    QApplication::clipboard()->setText(QStringLiteral("# "));
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(text(), u"# ");
    EXPECT_EQ(blockOf(0), "p");
}

TEST_F(TextView, OnlyTextIsPasted) {
    load(paragraphs({"ab"}));
    placeCaret(1);
    auto* html = new QMimeData;
    // HTML with no plain text beside it is not turned into text, so there is nothing to paste, and
    // the same holds for the image after it. The revision of 0 shows that neither paste even
    // started a pass.
    html->setHtml(QStringLiteral("<b>x</b>"));
    QApplication::clipboard()->setMimeData(html);
    QTest::keySequence(view.get(), QKeySequence::Paste);
    auto* image = new QMimeData;
    image->setImageData(QImage(2, 2, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    QTest::keySequence(view.get(), QKeySequence::Paste);
    EXPECT_EQ(text(), u"ab");
    EXPECT_EQ(controller.revision(), 0);
}

}  // namespace
