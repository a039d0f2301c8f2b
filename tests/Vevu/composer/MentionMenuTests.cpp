// The mention menu over a real model: its height by rows, the highlight and
// what rows show, the empty texts, a click's pick, and the highlight moved
// by the capture field's keys through the model, wrapping around and
// scrolled into the middle.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/composer/CaptureField.hpp"
#include "Vevu/composer/MentionMenu.hpp"
#include "Vevu/composer/MentionMenuRow.hpp"
#include "Vevu/model/AppModel.hpp"
#include "kit/ObserveOnMain.hpp"
#include "kit/Utf8Text.hpp"
#include "support/AppModelFixture.hpp"
#include "support/WidgetProbe.hpp"
#include "support/WidgetTest.hpp"

namespace vevu {
namespace mention_menu_widget_tests {

// Tests the mention menu in two stages. The first group gives a MentionMenu made-up choices
// through apply() and reads back its height, rows, texts and picks. The second joins a capture
// field, the menu and a real model: keys in the field change the model, observers call follow(),
// and that applies the model's state to both widgets again. Most expectations can therefore be
// read at either end, in the model or on screen. The small builders here supply the tags, choices
// and tokens.
Tag tagNamed(std::string id, std::string name) {
    Tag tag;
    tag.id = std::move(id);
    tag.name = std::move(name);
    return tag;
}

// The id, label and slug differ for each row, as in "id-1", "Row 1" and "row-1", so a test can
// tell which of them a widget used.
std::vector<MentionChoice> choices(int count) {
    std::vector<MentionChoice> made;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        made.push_back({"id-" + n, "Row " + n, "row-" + n});
    }
    return made;
}

ComposerToken token(ComposerTokenKind kind, std::string query) {
    // The end offset is the query's length plus one for the trigger, so "zzz" ends at 4. Braced
    // initialisers are evaluated from left to right, so the size is read before the query is
    // moved; the order matters. The size is in bytes, which equals UTF-16 units for the ASCII
    // queries used here.
    return ComposerToken{kind, 0, static_cast<std::int64_t>(query.size()) + 1, std::move(query)};
}

class MentionMenuTest : public fixtures::WidgetTest {
protected:
    // A tag token with an empty query is the default, so rows carry the # trigger unless a test
    // passes another token or none.
    MentionMenu::Values values(int rows, std::int64_t selection = 0,
                               std::optional<ComposerToken> typed = token(ComposerTokenKind::tag, "")) {
        MentionMenu::Values v;
        v.choices = choices(rows);
        v.token = std::move(typed);
        v.selection = selection;
        return v;
    }

    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    // Declared after the model, so it is destroyed first and never outlives the model it refers
    // to.
    std::unique_ptr<MentionMenu> menu = std::make_unique<MentionMenu>(*model);
};

// Between one row and five the height grows by 30 a row, from 42 to 162. A sixth would make 192,
// so the cap of 176 applies. The empty menu is 44 high, slightly taller than one row, as it holds
// a sentence instead.
TEST_F(MentionMenuTest, HeightFollowsTheRowsUpToTheCap) {
    struct Case {
        int rows;
        int height;
    };
    for (const Case c : {Case{0, 44}, Case{1, 42}, Case{5, 162}, Case{6, 176}, Case{8, 176}}) {
        SCOPED_TRACE(c.rows);
        menu->apply(values(c.rows));
        EXPECT_EQ(menu->height(), c.height);
        EXPECT_EQ(menu->sizeHint().height(), c.height);
        EXPECT_EQ(menu->rows().size(), static_cast<std::size_t>(c.rows));
    }
    // The largest possible count must still give the cap, so the row arithmetic may not overflow
    // on the way.
    EXPECT_EQ(MentionMenu::heightFor(SIZE_MAX), 176);
}

// The highlighted row shows the return mark in place of its slug, so the slug has to survive in
// the accessible name, and the selection has to be exposed as a state.
TEST_F(MentionMenuTest, TheSelectedRowShowsTheReturnMarkAndReadsAsSelected) {
    menu->apply(values(3, 1));
    const auto& rows = menu->rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_FALSE(rows[0]->isHighlighted());
    EXPECT_TRUE(rows[1]->isHighlighted());
    EXPECT_EQ(rows[0]->trailingText(), QStringLiteral("#row-0"));
    EXPECT_EQ(rows[1]->trailingText(), QString::fromUtf8("\xE2\x86\xA9"));
    // Its accessible label still names the trigger and the slug.
    const fixtures::AccessibleReading selected = fixtures::readAccessible(*rows[1]);
    EXPECT_EQ(selected.name, QStringLiteral("Row 1, #row-1"));
    EXPECT_TRUE(selected.state.selected);
    EXPECT_FALSE(fixtures::readAccessible(*rows[0]).state.selected);
    EXPECT_TRUE(fixtures::unnamedInteractiveWidgets(*menu).empty());

    // A selection past the last row highlights none.
    for (const std::int64_t outside : {std::int64_t{3}, std::int64_t{-1}}) {
        // With three rows, 3 is one past the end and -1 is before the start. Neither is clamped to
        // the nearest row.
        menu->apply(values(3, outside));
        for (MentionMenuRow* row : menu->rows()) {
            EXPECT_FALSE(row->isHighlighted());
            EXPECT_FALSE(fixtures::readAccessible(*row).state.selected);
        }
    }
}

TEST_F(MentionMenuTest, RowsShowTheTriggerOfTheTokenAndTheSlug) {
    struct Case {
        std::optional<ComposerToken> typed;
        const char* trailing;
    };
    const std::vector<Case> cases{
        {token(ComposerTokenKind::person, "an"), "@row-0"},
        {token(ComposerTokenKind::brain, "wo"), "/row-0"},
        {token(ComposerTokenKind::tag, ""), "#row-0"},
        {std::nullopt, "row-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trailing);
        // Row 1 is selected on purpose: the highlighted row shows the return mark, so the trigger
        // can only be read on row 0.
        menu->apply(values(2, 1, c.typed));
        EXPECT_EQ(menu->rows()[0]->trailingText(), QString::fromUtf8(c.trailing));
        EXPECT_EQ(fixtures::readAccessible(*menu->rows()[0]).name,
                  QStringLiteral("Row 0, ") + QString::fromUtf8(c.trailing));
    }
}

// A query of nothing but blanks counts as no query and gets the general sentence. The owner's own
// copy is used only when there is a token to describe, so without one it is ignored.
TEST_F(MentionMenuTest, AnEmptyMenuSaysWhatReturnDoes) {
    struct Case {
        const char* name;
        std::optional<ComposerToken> typed;
        bool ownCopy;
        const char* text;
    };
    const std::vector<Case> cases{
        {"no token", std::nullopt, false, "Type a name, or vevu to create it."},
        {"no token, own copy", std::nullopt, true, "Type a name, or vevu to create it."},
        {"a tag query", token(ComposerTokenKind::tag, "zzz"), false, "Return creates #zzz. It stays in the thought."},
        {"a person query", token(ComposerTokenKind::person, "Ana B"), false,
         "Return creates @Ana B. It stays in the thought."},
        {"a blank query", token(ComposerTokenKind::brain, " \t"), false, "Type a name, or vevu to create it."},
        {"the owner's copy", token(ComposerTokenKind::tag, "zzz"), true, "No tag zzz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MentionMenu::Values v = values(0, 0, c.typed);
        // Left unset in the other cases, which makes the menu fall back to its built-in sentence.
        if (c.ownCopy) v.unmatchedCopy = [](const ComposerToken& t) { return "No tag " + t.query; };
        menu->apply(v);
        EXPECT_EQ(menu->emptyText(), QString::fromUtf8(c.text));
        EXPECT_EQ(menu->height(), 44);
    }
    menu->apply(values(1));
    EXPECT_TRUE(menu->emptyText().isEmpty());
}

// Without onPick the menu lets the model insert the choice. The token "#pro" at offsets 5 to 9 is
// replaced by "#row-1" and a space, seven characters, so the caret ends at 5 + 7 = 12.
TEST_F(MentionMenuTest, AClickWithoutAnOwnPickInsertsIntoTheDraft) {
    model->setCaptureDraft("plan #pro");
    model->captureCursor.set(9);
    // Gives the menu room for both rows, since the simulated click lands in the middle of the row
    // widget.
    menu->resize(300, MentionMenu::heightFor(2));
    menu->apply(values(2));
    QTest::mouseClick(menu->rows()[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(model->captureDraft.get(), "plan #row-1 ");
    EXPECT_EQ(model->captureCursor.get(), 12);
}

// The owner's callback replaces the insertion and does not run beside it: the choice arrives once
// and the draft stays as it was.
TEST_F(MentionMenuTest, AClickWithAnOwnPickGoesThereOnly) {
    model->setCaptureDraft("#pro");
    model->captureCursor.set(4);
    std::vector<std::string> picked;
    MentionMenu::Values v = values(2);
    v.onPick = [&](const MentionChoice& choice) { picked.push_back(choice.id); };
    menu->resize(300, MentionMenu::heightFor(2));
    menu->apply(v);
    QTest::mouseClick(menu->rows()[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(picked, std::vector<std::string>{"id-0"});
    EXPECT_EQ(model->captureDraft.get(), "#pro");
}

// The composer's wiring: the field's keys move the model's highlight and the
// menu follows the model.
class MentionMenuKeysTest : public MentionMenuTest {
protected:
    // The draft "#topic" with the caret at its end, 6, is an open tag token that matches all eight
    // tags. The menu is therefore already filled when the window is shown.
    void SetUp() override {
        MentionMenuTest::SetUp();
        std::vector<Tag> tags;
        for (int i = 0; i < 8; ++i) tags.push_back(tagNamed("t" + std::to_string(i), "topic" + std::to_string(i)));
        model->tags.set(tags);
        model->setCaptureDraft("#topic");
        model->captureCursor.set(6);

        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(menu.get());
        menu->setFixedWidth(MentionMenu::composerWidth);
        // Called once directly so that both widgets hold the model's state before the first
        // change. The observers below then repeat it whenever the highlight, the draft or the
        // caret changes.
        follow();
        observations.push_back(
            observeOnMain<std::int64_t>(window, model->mentionSelection, [this](auto) { follow(); }));
        observations.push_back(observeOnMain<std::string>(window, model->captureDraft, [this](auto) { follow(); }));
        observations.push_back(observeOnMain<std::int64_t>(window, model->captureCursor, [this](auto) { follow(); }));
        ASSERT_TRUE(fixtures::showAndWait(window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    // The layout made the menu a child of the window. The window is destroyed before the base
    // class's unique_ptr, so without release() the menu would be deleted twice. The observations
    // go first, while the widgets their callbacks use still exist.
    void TearDown() override {
        observations.clear();
        menu.release();  // the window owns it now
    }

    // Carries the state one way, from the model to the widgets, while the callbacks set here carry
    // the user's input back. It may run inside the field's own edit, when a callback changes the
    // model and an observer answers at once.
    void follow() {
        CaptureField::Values v;
        v.text = toQString(model->captureDraft.get());
        v.cursor = model->captureCursor.get();
        v.menuConsumesEnter = model->showsMentionMenu();
        v.onMoveMention = [this](int step) { model->moveMentionSelection(step); };
        v.onPickMention = [this] { model->pickSelectedMention(); };
        v.onTextChange = [this](const QString& text, std::int64_t cursor) {
            model->updateCaptureDraft(text.toStdString(), cursor);
        };
        v.onCursorChange = [this](std::int64_t cursor) { model->captureCursor.set(cursor); };
        field->apply(v);
        menu->apply(MentionMenu::composerValues(*model));
    }

    // The highlighted row's middle within the visible part of the list.
    [[nodiscard]] int visibleMiddleOf(std::size_t row) const {
        // Adds up the list's top padding, the rows above and half a row, then subtracts the scroll
        // position. The result is measured from the top of the viewport.
        const int middle =
            MentionMenu::padding + static_cast<int>(row) * MentionMenu::rowPitch + MentionMenuRow::height / 2;
        return middle - menu->scrollArea().verticalScrollBar()->value();
    }

    QWidget window;
    CaptureField* field = new CaptureField;
    std::vector<Observation> observations;
};

// Starts at row 0, so seven Downs reach row 7. The eighth wraps to 0 and brings the list back to
// the top, and one Up from there wraps to 7 again.
TEST_F(MentionMenuKeysTest, DownPastTheLastRowWrapsToTheFirstAndScrollsIt) {
    ASSERT_EQ(menu->rows().size(), 8U);
    EXPECT_EQ(menu->height(), 176);
    QScrollBar& bar = *menu->scrollArea().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "eight rows do not fit";
    EXPECT_EQ(bar.value(), 0);

    for (int i = 0; i < 7; ++i) QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(model->mentionSelection.get(), 7);
    EXPECT_TRUE(menu->rows()[7]->isHighlighted());
    EXPECT_EQ(bar.value(), bar.maximum()) << "the last row is as near the middle as it goes";
    const int viewport = menu->scrollArea().viewport()->height();
    // At the end of the scroll range row 7 cannot reach the middle, so only its visibility is
    // required.
    EXPECT_GE(visibleMiddleOf(7), 0);
    EXPECT_LE(visibleMiddleOf(7), viewport);

    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(model->mentionSelection.get(), 0);
    EXPECT_TRUE(menu->rows()[0]->isHighlighted());
    EXPECT_EQ(bar.value(), 0);

    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(model->mentionSelection.get(), 7);
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("#topic")) << "the arrows never reached the text";
}

// Row 4 has enough list above and below it to be centred exactly. One pixel is allowed for the
// rounding of halved heights.
TEST_F(MentionMenuKeysTest, AMiddleRowIsScrolledToTheMiddle) {
    for (int i = 0; i < 4; ++i) QTest::keyClick(field, Qt::Key_Down);
    const int viewport = menu->scrollArea().viewport()->height();
    EXPECT_NEAR(visibleMiddleOf(4), viewport / 2, 1);
}

// Two Downs go from row 0 to row 2. The pick adds a space after the slug, so the caret lands at 8,
// outside the token, and the menu closes.
TEST_F(MentionMenuKeysTest, ReturnPicksTheHighlightedRowAndTheMenuGoes) {
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(model->captureDraft.get(), "#topic2 ");
    EXPECT_EQ(field->toPlainText(), QStringLiteral("#topic2 "));
    EXPECT_EQ(field->caretOffset(), 8);
    EXPECT_FALSE(model->showsMentionMenu());
}

TEST_F(MentionMenuKeysTest, TypingThroughTheModelOpensTheMenuAndAMarkerSwitchesTheMode) {
    model->setCaptureDraft("");
    model->captureCursor.set(0);
    // The model rewrites the text inside the field's own edit: the marker
    // goes, and the field shows the model's text with the caret after it.
    QTest::keyClicks(field, QStringLiteral("todo: call #topic1"));
    EXPECT_EQ(model->captureMode.get(), CaptureMode::todo);
    EXPECT_EQ(model->captureDraft.get(), "call #topic1");
    EXPECT_EQ(field->toPlainText(), QStringLiteral("call #topic1"));
    EXPECT_EQ(field->caretOffset(), 12);
    // The query has narrowed to "topic1", which matches one of the eight tags, so Return picks it
    // without any arrow key.
    ASSERT_EQ(menu->rows().size(), 1U);
    EXPECT_EQ(menu->rows()[0]->label(), QStringLiteral("topic1"));

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("call #topic1 "));
    EXPECT_EQ(model->captureCursor.get(), 13);
}

// The rows must not take the focus when clicked; otherwise the user would have to click back into
// the field to go on typing.
TEST_F(MentionMenuKeysTest, AClickedRowIsPickedAndTheFieldKeepsTheKeyboard) {
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(menu->rows()[3], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(field->text(), QStringLiteral("#topic3 "));
    EXPECT_TRUE(field->hasFocus());
}

// Scrolling answers a change of the highlight in a menu that is already filled. A first apply()
// with row 7 selected only highlights it and leaves the list at the top.
TEST_F(MentionMenuKeysTest, TheFirstShowDoesNotScroll) {
    // A local with the window as its parent: it is destroyed at the end of the test and takes
    // itself out of the window's children, so it is not deleted twice.
    MentionMenu fresh(*model, &window);
    fresh.setFixedWidth(MentionMenu::composerWidth);
    MentionMenu::Values v = MentionMenu::composerValues(*model);
    v.selection = 7;
    fresh.apply(v);
    fresh.show();
    QApplication::processEvents();
    EXPECT_TRUE(fresh.rows()[7]->isHighlighted());
    EXPECT_EQ(fresh.scrollArea().verticalScrollBar()->value(), 0);
}

}  // namespace mention_menu_widget_tests
}  // namespace vevu
