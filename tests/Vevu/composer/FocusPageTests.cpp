// The focus page: what it opens from the model's drafts, typing mirrored
// into the draft, the empty page after a capture, the placeholder during a
// drag, the unmatched mention's text, the switch back to the field for todo
// and await, and the page's layout.
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "ComposerFixture.hpp"
#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/FocusPageText.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/PageLayout.hpp"
#include "catalog/ComposerToken.hpp"
#include "editor/RichTextController.hpp"
#include "editor/RichTextView.hpp"
#include "model/RichText.hpp"

namespace vevu {
namespace {

using fixtures::ComposerTest;

// Checks the rich-text focus page against a real model, through a composer shown by the shared
// fixture. Tests either set the drafts and read the page's document, or type into its view and
// read the draft, the rich text and the mode back from the model. This helper reduces a document
// to one string per block, so that line structure can be compared without regard to formatting.
// The last two tests check the page's geometry, first as pure arithmetic and then in a laid-out
// window.
std::vector<std::string> paragraphTexts(const TipTapDoc& doc) {
    std::vector<std::string> texts;
    for (const TipTapNode& block : doc.content) texts.push_back(AppModel::plainText({block}));
    return texts;
}

TipTapDoc boldLine(const std::string& text) {
    // The text is pasted into the JSON as it is, so it must not contain quotes, backslashes or
    // control characters.
    return TipTapDoc::fromJSONText(
        R"({"type":"doc","content":[{"type":"paragraph","content":[{"type":"text","text":")" + text +
        R"(","marks":[{"type":"bold"}]}]}]})");
}

// The composer has either a page or a field, never both here, and each line of the plain draft
// becomes its own paragraph.
TEST_F(ComposerTest, APlainDraftOpensAsOneParagraphPerLine) {
    model->setCaptureDraft("first line\nsecond line");
    show(focusPage(), 1000, 700);
    ASSERT_NE(composer->page(), nullptr);
    EXPECT_EQ(composer->field(), nullptr);
    const TipTapDoc& loaded = composer->page()->controller().document();
    EXPECT_EQ(paragraphTexts(loaded), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_TRUE(composer->page()->view().hasFocus()) << "the page takes the keyboard on the next turn";
}

// The rich text is used only while its plain form equals the draft. Once the draft says something
// else the plain draft wins, and it is converted without the old formatting.
TEST_F(ComposerTest, ARichDraftOpensWithItsFormattingOnlyWhileItMatchesThePlainDraft) {
    model->setCaptureRich(boldLine("bold words"));
    model->setCaptureDraft("bold words");
    EXPECT_EQ(FocusPageText::documentToLoad(*model), boldLine("bold words"));

    model->setCaptureDraft("other words");
    EXPECT_EQ(FocusPageText::documentToLoad(*model), RichText::plainToDoc("other words"));
}

TEST_F(ComposerTest, TypingOnThePageUpdatesTheDraftAtOnceWithTheCaretAtTheEnd) {
    show(focusPage(), 1000, 700);
    RichTextView& view = composer->page()->view();
    ASSERT_TRUE(view.hasFocus());
    QTest::keyClicks(&view, QStringLiteral("hello"));
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, QStringLiteral("world"));
    EXPECT_EQ(model->captureDraft.get(), "hello\nworld");
    // The caret counts the line break between the paragraphs: 5 + 1 + 5 is 11.
    EXPECT_EQ(model->captureCursor.get(), 11);
    ASSERT_TRUE(model->captureRich.get().has_value());
    EXPECT_EQ(paragraphTexts(*model->captureRich.get()), (std::vector<std::string>{"hello", "world"}));
    EXPECT_TRUE(composer->footer().isEnabled());
    settle();
    EXPECT_EQ(model->captureMode.get(), CaptureMode::thought);
}

TEST_F(ComposerTest, CtrlReturnOnThePageSubmits) {
    show(focusPage(), 1000, 700);
    RichTextView& view = composer->page()->view();
    QTest::keyClicks(&view, QStringLiteral("a page thought"));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ControlModifier);
    // Filing finishes on later turns, so the predicate drains the fixture's work on each try. It
    // also waits for the busy flag to clear, and gives up after ten seconds.
    const bool filed = QTest::qWaitFor(
        [&] {
            parts.rt.drain();
            return !model->notes->empty() && !model->isBusy.get();
        },
        10000);
    ASSERT_TRUE(filed);
    EXPECT_EQ(model->notes->front().plainText, "a page thought");
}

// An empty draft alone does not clear the page: while rich text is still stored, the page keeps
// its content. Only an empty draft without rich text counts as a filed capture.
TEST_F(ComposerTest, AFiledCaptureEmptiesThePageButAnEmptyDraftWithRichTextLeavesIt) {
    show(focusPage(), 1000, 700);
    RichTextView& view = composer->page()->view();
    QTest::keyClicks(&view, QStringLiteral("kept"));

    model->setCaptureDraft("");  // the rich text remains
    EXPECT_EQ(paragraphTexts(composer->page()->controller().document()), (std::vector<std::string>{"kept"}));

    model->setCaptureRich(std::nullopt);
    // The draft is already empty at this point, so it goes through "x" to make the next empty
    // value a real change.
    model->setCaptureDraft("x");
    model->setCaptureDraft("");
    EXPECT_EQ(composer->page()->controller().document(), FocusPageText::emptyPage());
}

// There is no settle() between the steps, so the placeholder has to follow the flag at once, in
// both directions.
TEST_F(ComposerTest, TheEmptyPageSaysDropToAttachDuringADrag) {
    show(focusPage(), 1000, 700);
    RichTextView& view = composer->page()->view();
    EXPECT_EQ(view.placeholder(), QString::fromUtf8("What\u2019s in your head?"));
    model->captureDropActive.set(true);
    EXPECT_EQ(view.placeholder(), QStringLiteral("Drop to attach"));
    model->captureDropActive.set(false);
    EXPECT_EQ(view.placeholder(), QString::fromUtf8("What\u2019s in your head?"));
}

TEST_F(ComposerTest, AnUnmatchedMentionOnThePageSaysWhatVevuingCreates) {
    // The token covers offsets 0 to 4, the trigger and three letters. The trigger in the sentence
    // comes from the kind: # for a tag, @ for a person and / for a brain.
    EXPECT_EQ(FocusPageText::unmatchedText({ComposerTokenKind::tag, 0, 4, "zzz"}), "No match. Vevuing creates #zzz.");
    EXPECT_EQ(FocusPageText::unmatchedText({ComposerTokenKind::person, 0, 4, "ann"}),
              "No match. Vevuing creates @ann.");
    EXPECT_EQ(FocusPageText::unmatchedText({ComposerTokenKind::brain, 0, 4, "work"}),
              "No match. Vevuing creates /work.");

    show(focusPage(), 1000, 700);
    RichTextView& view = composer->page()->view();
    QTest::keyClicks(&view, QStringLiteral("see #zzz"));
    settle();
    MentionMenu& menu = composer->page()->mentionMenu();
    ASSERT_TRUE(menu.isVisible());
    // Shows that the page hands its own wording to the menu, whose default would say what Return
    // creates.
    EXPECT_EQ(menu.emptyText(), QStringLiteral("No match. Vevuing creates #zzz."));
}

// The marker is taken out of the draft, which leaves "b" and sets the mode. The remaining "uy"
// goes to whatever widget has the focus, so a draft of "buy" proves that no key is lost in the
// switch.
TEST_F(ComposerTest, AMarkerTypedOnThePageSwitchesBackToTheFieldForTodoAndAwait) {
    struct Case {
        const char* typed;
        CaptureMode mode;
        const char* draft;
    };
    for (const Case c : {Case{"todo: b", CaptureMode::todo, "buy"}, Case{"await: b", CaptureMode::await, "buy"}}) {
        SCOPED_TRACE(c.typed);
        // Both rounds share one model, so the mode, rich text and draft left by the first must be
        // reset before the page is shown again.
        model->captureMode.set(CaptureMode::thought);
        model->setCaptureRich(std::nullopt);
        model->updateCaptureDraft("", 0);
        show(focusPage(), 1000, 700);
        ASSERT_NE(composer->page(), nullptr);
        QTest::keyClicks(&composer->page()->view(), QString::fromUtf8(c.typed));
        EXPECT_EQ(model->captureMode.get(), c.mode);
        EXPECT_EQ(model->captureDraft.get(), "b");
        // The field replaces the page at once and takes the next keys.
        EXPECT_EQ(composer->page(), nullptr);
        ASSERT_NE(composer->field(), nullptr);
        // The field exists at once but takes the focus on a later turn, so the queue must run
        // before the focus is checked.
        settle();
        ASSERT_EQ(QApplication::focusWidget(), composer->field());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("uy"));
        EXPECT_EQ(model->captureDraft.get(), c.draft);
        settle();
        EXPECT_EQ(composer->field()->toPlainText(), QString::fromUtf8(c.draft));
        window.reset();
        settle();
    }
}

// At 1200 wide the margins are (1200 - 680) / 2 = 260. At 736 the 680 fit exactly between paddings
// of 28, and at 700 the width shrinks to 700 - 56 = 644. The height loses 20 at the top and
// bottom, and without page layout the rectangle comes back unchanged.
TEST(PageLayoutRules, APageIsAtMost680WideCentredAndPadded) {
    EXPECT_EQ(PageLayout::contentRect(QRect(0, 0, 1200, 800), true), QRect(260, 20, 680, 760));
    EXPECT_EQ(PageLayout::contentRect(QRect(0, 0, 736, 800), true), QRect(28, 20, 680, 760));
    EXPECT_EQ(PageLayout::contentRect(QRect(0, 0, 700, 800), true), QRect(28, 20, 644, 760));
    EXPECT_EQ(PageLayout::contentRect(QRect(0, 0, 1200, 800), false), QRect(0, 0, 1200, 800));
    EXPECT_EQ(PageLayout::contentRect(QRect(0, 0, 40, 30), true).width(), 0) << "never a negative size";
}

TEST_F(ComposerTest, TheFocusPageIsLaidOutAsAPage) {
    show(focusPage(), 1200, 800);
    // Mapped into the composer's coordinates, because the box may sit inside other widgets and its
    // own position would be relative to its parent.
    const QRect box = QRect(composer->box().mapTo(composer, QPoint(0, 0)), composer->box().size());
    EXPECT_EQ(box.left(), 260);
    EXPECT_EQ(box.width(), 680);
    EXPECT_EQ(box.top(), 20);
    EXPECT_GT(box.height(), 600) << "the box fills the page's height";
}

}  // namespace
}  // namespace vevu
