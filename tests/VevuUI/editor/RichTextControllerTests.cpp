#include "editor/RichTextController.hpp"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>

#include "EditorFixture.hpp"
#include "MirrorLooks.hpp"
#include "editor/RichMirror.hpp"
#include "editor/RichStyle.hpp"
#include "editor/RichTextView.hpp"
#include "richtext/AttributedToDoc.hpp"

using namespace vevu;

namespace {

class Controller : public fixtures::EditorFixture {};

const char* const mixedNote = R"({"type":"doc","content":[
 {"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Plan"}]},
 {"type":"paragraph","content":[{"type":"text","text":"Book the "},
  {"type":"text","marks":[{"type":"bold"}],"text":"venue"},{"type":"text","text":" soon."}]},
 {"type":"bulletList","content":[
  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"guests"}]}]},
  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"rooms"}]}]}]},
 {"type":"orderedList","attrs":{"start":1},"content":[
  {"type":"listItem","content":[{"type":"paragraph","content":[{"type":"text","text":"call"}]}]}]},
 {"type":"blockquote","content":[{"type":"paragraph","content":[{"type":"text","text":"Small."}]}]},
 {"type":"horizontalRule"},
 {"type":"paragraph","content":[{"type":"text","text":"End"}]}]})";

// The text stays with the controller when its view goes away, and a view
// attached later starts from it.
TEST_F(Controller, KeepsItsTextWhenTheViewGoesAndCarriesItIntoTheNext) {
    load(paragraphs({"draft"}));
    placeCaret(5);
    QTest::keyClicks(view.get(), " two");
    const TipTapDoc edited = controller.document();

    view.reset();
    EXPECT_EQ(controller.view(), nullptr);
    EXPECT_EQ(controller.document(), edited);
    controller.perform(RichAction::rule());  // nothing without a view
    EXPECT_EQ(controller.document(), edited);

    view = std::make_unique<RichTextView>(controller);
    EXPECT_EQ(view->mirror().characters({0, view->mirror().length()}), u"draft two");
    EXPECT_EQ(controller.selection(), (TextRange{0, 0}));
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_EQ(text(), u"adraft two");
    expectInStep();
}

TEST_F(Controller, AViewOutlivingItsControllerStaysUsable) {
    auto owned = std::make_unique<RichTextController>();
    auto other = std::make_unique<RichTextView>(*owned);
    owned->load(TipTapDoc::fromJSONText(paragraphs({"left"})));
    owned.reset();
    EXPECT_EQ(other->controller(), nullptr);
    QTest::keyClicks(other.get(), "xy");
    useAppearance(Appearance::dark);
    EXPECT_EQ(other->toPlainText(), "xyleft");
}

// onEdit is the pass's last step, so it may start another pass or load.
TEST_F(Controller, OnEditMayLoadOrPerform) {
    load(paragraphs({"ab"}));
    placeCaret(2);
    bool once = true;
    controller.onEdit = [&](const RichEditedDocument&) {
        if (std::exchange(once, false)) controller.perform(RichAction::blockAction(RichBlockChoice::quote()));
    };
    QTest::keyClick(view.get(), Qt::Key_C);
    EXPECT_EQ(text(), u"abc");
    EXPECT_EQ(blockOf(0), "q");
    EXPECT_EQ(controller.revision(), 2);
    expectInStep();

    once = true;
    controller.onEdit = [&](const RichEditedDocument&) {
        if (std::exchange(once, false)) load(paragraphs({"replaced"}));
    };
    QTest::keyClick(view.get(), Qt::Key_D);
    EXPECT_EQ(text(), u"replaced");
    EXPECT_FALSE(controller.canUndo());
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text(), u"replaced");
    expectInStep();

    once = true;
    controller.onEdit = [&](const RichEditedDocument&) {
        if (std::exchange(once, false)) controller.perform(RichAction::markAction(RichMark::italic));
    };
    QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier);
    expectInStep();
}

// A seeded run of everything the user does, checking after each step that
// the text, the mirror and the reports agree; undoing all of it gives back
// the document loaded.
class RandomRun : public Controller {
protected:
    // The mirror, brought up to date paragraph by paragraph, shows the pass
    // over the whole text, as a fresh mirror of it does. The mirror's own
    // record of its pass is read only with `readingThePass`: reading it moves
    // the paragraphs an edit left unmoved, which the steps between readings
    // must also get right.
    void expectLooksInStep(bool readingThePass = true) const {
        AttributedText whole = controller.text();
        const StyledText pass = RichStyle::restyle(whole);
        if (readingThePass) {
            const StyledText& shown = view->mirror().shown();
            ASSERT_EQ(shown.paragraphs.size(), pass.paragraphs.size());
            for (std::size_t i = 0; i < pass.paragraphs.size(); ++i) {
                EXPECT_EQ(shown.paragraphs[i].range, pass.paragraphs[i].range) << "paragraph " << i;
                EXPECT_TRUE(shown.paragraphs[i].sameLook(pass.paragraphs[i])) << "paragraph " << i;
            }
        }
        QTextDocument fresh;
        RichMirror freshMirror(fresh, view->mirror().appearance());
        freshMirror.show(whole, pass);
        EXPECT_TRUE(fixtures::shownBy(*view->document()) == fixtures::shownBy(fresh));
    }

    void step(std::mt19937& random) {
        std::uniform_int_distribution<int> pick(0, 15);
        const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        static const std::array<Qt::Key, 8> moves = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                                                     Qt::Key_Home, Qt::Key_End,   Qt::Key_Left, Qt::Key_Right};
        static const std::string typed = "abc #*-1. >`~_";
        switch (pick(random)) {
            case 0:
            case 1:
            case 2:
                QTest::keyClick(view.get(), typed[static_cast<std::size_t>(below(static_cast<int>(typed.size())))]);
                break;
            case 3: QTest::keyClick(view.get(), Qt::Key_Return); break;
            case 4: QTest::keyClick(view.get(), below(2) ? Qt::Key_Backspace : Qt::Key_Delete); break;
            case 5:
                QApplication::clipboard()->setText(below(2) ? QStringLiteral("x\r\ny") : QStringLiteral("- p"));
                QTest::keySequence(view.get(), QKeySequence::Paste);
                break;
            case 6:
                QTest::keyClick(view.get(), Qt::Key_Left, Qt::ShiftModifier);
                QTest::keySequence(view.get(), QKeySequence::Cut);
                break;
            case 7: QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier); break;
            case 8: QTest::keySequence(view.get(), QKeySequence::Redo); break;
            case 9: {
                static const std::array<RichAction, 7> actions = {
                    RichAction::markAction(RichMark::bold),
                    RichAction::markAction(RichMark::code),
                    RichAction::blockAction(RichBlockChoice::bulletList()),
                    RichAction::blockAction(RichBlockChoice::heading(2)),
                    RichAction::rule(),
                    RichAction::indent(),
                    RichAction::outdent()};
                controller.perform(actions[static_cast<std::size_t>(below(static_cast<int>(actions.size())))]);
                break;
            }
            case 10:
            case 11:
                QTest::keyClick(view.get(), moves[static_cast<std::size_t>(below(static_cast<int>(moves.size())))],
                                below(3) ? Qt::NoModifier : Qt::ShiftModifier);
                break;
            case 12: placeCaret(below(static_cast<int>(text().size()) + 1)); break;
            case 13: {
                QInputMethodEvent preedit(QStringLiteral("n"), {});
                QApplication::sendEvent(view.get(), &preedit);
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("\u00F1"));
                QApplication::sendEvent(view.get(), &commit);
                break;
            }
            default: QTest::keyClick(view.get(), Qt::Key_Space); break;
        }
    }
};

TEST_F(RandomRun, TextMirrorAndReportsStayInStep) {
    for (const unsigned seed : {7u, 1234u}) {
        load(mixedNote);
        const TipTapDoc loaded = controller.document();
        std::mt19937 random(seed);
        for (int i = 0; i < 300; ++i) {
            step(random);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(i));
            expectInStep();
            expectLooksInStep();
            if (HasFailure()) return;
        }
        while (controller.canUndo()) controller.undo();
        EXPECT_EQ(controller.document(), loaded) << "seed " << seed;
        expectInStep();
    }
}

// Typing runs of keys at one place, as a user does, with the mirror's own
// pass read only now and then: the paragraphs after the typing place are
// moved only when read, and the document shows the whole pass after every
// step all the same.
TEST_F(RandomRun, TheDocumentStaysInStepBetweenReadingsOfTheMirrorsPass) {
    load(mixedNote);
    std::mt19937 random(5);
    for (int i = 0; i < 300; ++i) {
        // Three in four steps type at the caret; the rest do anything.
        if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
            step(random);
        } else {
            QTest::keyClick(view.get(), 'k');
        }
        SCOPED_TRACE("step " + std::to_string(i));
        expectInStep();
        expectLooksInStep(i % 25 == 24);
        if (HasFailure()) return;
    }
}

// Qt gives a block split off the last one that one's format; the empty
// last line shows the plain block format a loaded note shows there, after a
// Return at the end as after deleting everything.
TEST_F(RandomRun, AnEmptyLastLineShowsWhatALoadedNoteShows) {
    load(mixedNote);
    placeCaret(static_cast<int>(text().size()));
    QTest::keyClick(view.get(), Qt::Key_Return);
    ASSERT_EQ(text().back(), u'\n');
    {
        SCOPED_TRACE("a Return at the end");
        expectInStep();
        expectLooksInStep();
    }
    QTest::keyClicks(view.get(), "x");
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    {
        SCOPED_TRACE("a letter typed there and deleted");
        expectLooksInStep();
    }
    // With everything deleted the one block shows the plain block format
    // too; its character format is the caret's typing format.
    selectRange(0, static_cast<int>(text().size()));
    QTest::keyClick(view.get(), Qt::Key_Backspace);
    ASSERT_TRUE(text().empty());
    expectInStep();
    EXPECT_EQ(view->document()->firstBlock().blockFormat(), QTextBlockFormat());
}

// The mixed note's blocks `copies` times over: a note long enough for edits
// far apart from one another.
std::string longMixedNote(int copies) {
    const std::string note = mixedNote;
    const std::size_t open = note.find('[') + 1;
    const std::string blocks = note.substr(open, note.rfind(']') - open);
    std::string json = note.substr(0, open);
    for (int i = 0; i < copies; ++i) json += (i ? "," : "") + blocks;
    return json + "]}";
}

// Edits far apart, at the very start, joins and splits of paragraphs,
// pastes and replacements of many paragraphs and undo, in a long note: after
// each the mirror shows the pass over the whole text, reading the mirror's
// own record of it only now and then, and every document handed over or
// read is the whole text's conversion.
TEST_F(RandomRun, EditsAnywhereInALongNoteStayInStep) {
    for (const unsigned seed : {11u, 2024u}) {
        load(longMixedNote(12));
        const TipTapDoc loaded = controller.document();
        std::mt19937 random(seed);
        const auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        controller.onEdit = [&](const RichEditedDocument& edited) {
            edits.push_back(edited.document());
            EXPECT_EQ(edited.document().toJSONText(), RichTextModel::doc(controller.text()).toJSONText());
        };
        const auto lineStart = [this](int near) {
            const std::size_t end = text().rfind(u'\n', static_cast<std::size_t>(std::max(near - 1, 0)));
            return end == std::u16string::npos || near == 0 ? 0 : static_cast<int>(end) + 1;
        };
        for (int i = 0; i < 200; ++i) {
            const int length = static_cast<int>(text().size());
            switch (below(9)) {
                case 0:  // a few keys far from the last edit
                    placeCaret(below(length + 1));
                    QTest::keyClicks(view.get(), below(2) ? "ab" : "xyz ");
                    break;
                case 1:  // at the very start
                    QTest::keyClick(view.get(), Qt::Key_Home, Qt::ControlModifier);
                    QTest::keyClicks(view.get(), "S");
                    break;
                case 2:  // a paragraph joined to the one before
                    placeCaret(lineStart(below(length + 1)));
                    QTest::keyClick(view.get(), Qt::Key_Backspace);
                    break;
                case 3:  // a paragraph split
                    placeCaret(below(length + 1));
                    QTest::keyClick(view.get(), Qt::Key_Return);
                    break;
                case 4: {  // many paragraphs pasted
                    QApplication::clipboard()->setText(
                        QStringLiteral("one\ntwo\n- three\n\n> four\r\nfive\n1. six\nseven"));
                    placeCaret(below(length + 1));
                    QTest::keySequence(view.get(), QKeySequence::Paste);
                    break;
                }
                case 5: {  // many paragraphs replaced by a letter
                    const int from = below(length + 1);
                    selectRange(from, std::min(below(200), length - from));
                    QTest::keyClick(view.get(), 'r');
                    break;
                }
                case 6: QTest::keyClick(view.get(), Qt::Key_Z, Qt::ControlModifier); break;
                case 7: QTest::keySequence(view.get(), QKeySequence::Redo); break;
                default: step(random); break;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(i));
            expectInStep();
            expectLooksInStep(i % 10 == 9);
            if (below(6) == 0) {
                EXPECT_EQ(controller.document().toJSONText(), RichTextModel::doc(controller.text()).toJSONText());
            }
            if (HasFailure()) return;
        }
        while (controller.canUndo()) controller.undo();
        EXPECT_EQ(controller.document(), loaded) << "seed " << seed;
        expectInStep();
        expectLooksInStep();
    }
}

// A screen that saves after a pause reads the document now and then, not
// at every edit, and the capture composer reads the one each edit hands
// over: whichever is read, its stored text is that of a conversion of the
// whole text at that moment.
TEST_F(RandomRun, EverySavedTextIsTheWholeTextsConversion) {
    for (const unsigned seed : {3u, 99u}) {
        load(mixedNote);
        std::mt19937 random(seed);
        const auto oneIn = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random) == 0; };
        int saves = 0;
        controller.onEdit = [&](const RichEditedDocument& edited) {
            if (!oneIn(4)) return;
            ++saves;
            EXPECT_EQ(edited.document().toJSONText(), RichTextModel::doc(controller.text()).toJSONText());
        };
        for (int i = 0; i < 300; ++i) {
            step(random);
            if (oneIn(5)) {
                ++saves;
                EXPECT_EQ(controller.document().toJSONText(), RichTextModel::doc(controller.text()).toJSONText())
                    << "seed " << seed << " step " << i;
            }
            if (HasFailure()) return;
        }
        EXPECT_GT(saves, 50);
    }
}

}  // namespace
