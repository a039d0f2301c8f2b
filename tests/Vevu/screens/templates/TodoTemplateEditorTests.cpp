// The template editor driven as a user drives it, on the model's fake clock:
// the wait before a save, the save on leaving, the name's message, the
// sub-items' rows, menus and accessibility actions, and the delete.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "TemplateScreenTest.hpp"
#include "Vevu/screens/templates/TemplateItemRow.hpp"
#include "Vevu/screens/templates/TodoTemplateEditor.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/KeyedList.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TextLabel.hpp"

namespace vevu {
namespace template_editor_tests {

using namespace std::chrono_literals;

// Drives the template editor by keys, clicks, menus, accessibility actions and drop events, on a
// clock that moves only when a test advances it. An edit changes the editor's draft and starts a
// one-second wait; the end of the wait or the editor's destruction then writes the draft to the
// model. Tests compare three things: what the rows show, what the draft holds and what the model
// has stored. Writes are counted from the moment countWritesOf() is called, so it has to come
// after the seeding and before the edit under test.
class TodoTemplateEditorTest : public fixtures::TemplateScreenTest {
protected:
    void TearDown() override {
        // Destroying the editor may write a pending change, so it happens while the model is still
        // there.
        editor_.reset();
        TemplateScreenTest::TearDown();
    }

    TodoTemplateEditor& open(const std::string& id) {
        // The new editor is built before the old one is destroyed, so the two overlap if one is
        // still open. A test that depends on the save on leaving calls close() first.
        editor_ = std::make_unique<TodoTemplateEditor>(
            model(), id, [this] { ++deletes_; }, timers());
        // A set size gives the rows a real layout, which the drop test needs for its coordinates.
        editor_->resize(420, 460);
        editor_->show();
        settle();
        return *editor_;
    }
    void close() {
        // References from open() and rowAt() are dead after this.
        editor_.reset();
        settle();
    }

    // Empties a field as the user does: all selected, then Backspace.
    void empty(QLineEdit& field) {
        field.setFocus();
        field.selectAll();
        // A real key press is used because QLineEdit emits textEdited for typing but not for
        // setText.
        press(&field, Qt::Key_Backspace);
    }
    [[nodiscard]] std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        // Read from the row widgets, so it shows what the user sees even where the draft or the
        // store differs.
        for (QWidget* row : editor_->itemList().rows()) {
            titles.push_back(static_cast<TemplateItemRow*>(row)->field().text().toStdString());
        }
        return titles;
    }
    [[nodiscard]] std::vector<std::string> storedTitles(const std::string& id) const {
        std::vector<std::string> titles;
        const std::optional<TodoTemplate> now = stored(id);
        // The template must exist: the optional is read without a check.
        for (const TodoTemplateItem& item : now->items) titles.push_back(item.title);
        return titles;
    }
    [[nodiscard]] TemplateItemRow& rowAt(std::size_t index) const {
        // An index past the end throws instead of giving a wrong row. The reference stays with the
        // widget, so after a move it names the same item at another index.
        return *static_cast<TemplateItemRow*>(editor_->itemList().rows().at(index));
    }
    // The row's menu opened by a right click on its field.
    QMenu* rightClick(TemplateItemRow& row) {
        const QPoint inside = row.field().rect().center();
        // The event carries the position twice, within the field and on the screen, as a right
        // click from the window system would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, row.field().mapToGlobal(inside));
        QApplication::sendEvent(&row.field(), &event);
        settle();
        // Null when no menu opened, so callers check it before use.
        return row.openMenu();
    }

    std::unique_ptr<TodoTemplateEditor> editor_;
    int deletes_ = 0;
};

// Every keystroke restarts the wait; one write with the final text follows
// a second after the last one.
TEST_F(TodoTemplateEditorTest, TypingWithoutPauseWritesOnceASecondAfterTheLastKeystroke) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport"});
    TodoTemplateEditor& editor = open(travel.id);
    EXPECT_EQ(editor.nameField().text(), QStringLiteral("Travel"));
    EXPECT_EQ(editor.titleField().text(), QStringLiteral("Travel"));
    countWritesOf(travel.id);
    // The letters come at 0, 0.9 and 1.8 seconds, and the checks at 0.9, 1.8 and 2.7. A wait that
    // was not restarted would have ended at 1.0 and failed the second check.
    for (const QChar key : QStringLiteral("ers")) {
        typeInto(&editor.nameField(), QString(key));
        advance(900ms);
        EXPECT_EQ(storedName(travel.id), "Travel");
    }
    // 900 and 100 milliseconds make up the full second since the "s", at 2.8 on the same count.
    advance(100ms);
    ASSERT_TRUE(waitFor([&] { return storedName(travel.id) == "Travelers"; }));
    EXPECT_EQ(writes(), 1);
    // Five more seconds without typing would bring out a timer that repeats.
    advance(5s);
    EXPECT_EQ(writes(), 1);
}

TEST_F(TodoTemplateEditorTest, LeavingWithinTheSecondWritesThePendingChangeOnce) {
    const TodoTemplate travel = seedTemplate("Travel");
    TodoTemplateEditor& editor = open(travel.id);
    countWritesOf(travel.id);
    typeInto(&editor.titleField(), QStringLiteral(" light"));
    // The change must still be waiting here; the clock has not moved, so the write below comes
    // from leaving.
    ASSERT_TRUE(editor.savePending());
    close();
    ASSERT_TRUE(waitFor([&] { return stored(travel.id)->title == "Travel light"; }));
    // If leaving did not end the wait as well, a second write would show up in this time.
    advance(3s);
    EXPECT_EQ(writes(), 1);
}

// An editor open while another device renames the template shows the new
// name, and leaving it unedited keeps the rename.
TEST_F(TodoTemplateEditorTest, AnUneditedEditorFollowsAChangeFromElsewhereAndNeverRevertsIt) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport"});
    TodoTemplateEditor& editor = open(travel.id);
    // Starting from a copy keeps the id and the title, so the sync changes only the name and the
    // items.
    TodoTemplate renamed = travel;
    renamed.name = "Trip abroad";
    renamed.items.push_back({"todo-tpl-item-far", "Adapter"});
    renameElsewhere(renamed);
    EXPECT_EQ(editor.nameField().text(), QStringLiteral("Trip abroad"));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Passport", "Adapter"}));
    // Counting starts after the rename has arrived, so that the sync's own change is not taken for
    // one of the editor's.
    countWritesOf(travel.id);
    // The editor gets two chances to write its old text back: after this wait and on leaving.
    advance(2s);
    close();
    advance(2s);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(storedName(travel.id), "Trip abroad");
}

TEST_F(TodoTemplateEditorTest, AnEmptyNameShowsTheMessageUntilANameIsTypedAgain) {
    const TodoTemplate travel = seedTemplate("Travel");
    TodoTemplateEditor& editor = open(travel.id);
    countWritesOf(travel.id);
    empty(editor.nameField());
    // The message comes with the end of the wait, when the save is tried and held back.
    advance(1s);
    EXPECT_TRUE(editor.errorLabel().isVisible());
    EXPECT_EQ(editor.errorLabel().text(), QStringLiteral("Name the template."));
    EXPECT_EQ(editor.errorLabel().colorRole(), ColorRole::red);
    close();
    EXPECT_EQ(writes(), 0) << "nothing is written while the name is blank, leaving included";

    // Nothing was written, so the new editor starts again from "Travel" and has to be emptied once
    // more.
    TodoTemplateEditor& again = open(travel.id);
    empty(again.nameField());
    advance(1s);
    typeInto(&again.nameField(), QStringLiteral("Trip"));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return storedName(travel.id) == "Trip"; }));
    // The message may go a little after the write shows in the model, so it is waited for.
    EXPECT_TRUE(waitFor([&] { return !again.errorLabel().isVisible(); }));
}

TEST_F(TodoTemplateEditorTest, ABlankSubItemBlocksEverySaveWithoutAMessageUntilItIsRemoved) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger"});
    TodoTemplateEditor& editor = open(travel.id);
    countWritesOf(travel.id);
    empty(rowAt(1).field());
    // A valid change beside the blank item: on its own it would be saved, so its absence shows
    // that the blank item holds back the whole draft.
    typeInto(&editor.nameField(), QStringLiteral("!"));
    advance(2s);
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(editor.errorLabel().isVisible());
    // Removing the blank row makes the draft valid again. The new name and the shorter list then
    // go out together, which is why one write is expected.
    click(&rowAt(1).removeButton());
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return writes() == 1; }));
    EXPECT_EQ(storedName(travel.id), "Travel!");
    EXPECT_EQ(storedTitles(travel.id), std::vector<std::string>{"Passport"});
}

// The store trims; the fields keep what was typed, and the difference alone
// causes no further write.
TEST_F(TodoTemplateEditorTest, SpacesAreStoredTrimmedAndABlankTitleAsTheName) {
    const TodoTemplate travel = seedTemplate("Travel");
    TodoTemplateEditor& editor = open(travel.id);
    countWritesOf(travel.id);
    empty(editor.nameField());
    typeInto(&editor.nameField(), QStringLiteral("  Trip  "));
    // The title is left blank and the name has spaces on both sides, so the stored title has to be
    // the trimmed name and not the typed one.
    empty(editor.titleField());
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return writes() == 1; }));
    EXPECT_EQ(stored(travel.id)->name, "Trip");
    EXPECT_EQ(stored(travel.id)->title, "Trip");
    EXPECT_EQ(editor.nameField().text(), QStringLiteral("  Trip  "));
    EXPECT_EQ(editor.titleField().text(), QString());
    advance(3s);
    // The fields still differ from the store here. Comparing them as typed, without trimming,
    // would make leaving write a second time.
    close();
    EXPECT_EQ(writes(), 1);
}

TEST_F(TodoTemplateEditorTest, TheAddFieldAppendsAnItemWithAFreshIdAndStaysReady) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport"});
    TodoTemplateEditor& editor = open(travel.id);
    EXPECT_FALSE(editor.orderHintLabel().isVisible()) << "one sub-item: no hint";
    // The spaces around the word are dropped as the item is added, so the row shows "Charger" at
    // once.
    typeInto(&editor.addField().field(), QStringLiteral("  Charger "));
    press(&editor.addField().field(), Qt::Key_Return);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Passport", "Charger"}));
    // The id is given when the item enters the draft, before any save.
    EXPECT_TRUE(editor.state().draft().items.back().id.starts_with("todo-tpl-item-"));
    EXPECT_EQ(editor.addField().text(), QString());
    EXPECT_TRUE(editor.addField().field().hasFocus());
    EXPECT_TRUE(editor.orderHintLabel().isVisible());
    EXPECT_EQ(editor.orderHintLabel().text(), QStringLiteral("Drag them into order, or right-click one to move it."));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return stored(travel.id)->items.size() == 2; }));
    // The stored id has to equal the draft's. A save that made up a new one would leave the row
    // and the stored item without a common id.
    EXPECT_EQ(stored(travel.id)->items.back().id, editor.state().draft().items.back().id);
}

TEST_F(TodoTemplateEditorTest, TheRemoveButtonIsNamedForItsItemAndRemovesOnlyIt) {
    // The item removed is the middle one of three, so taking the wrong neighbour would show in the
    // titles.
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger", "Meds"});
    TodoTemplateEditor& editor = open(travel.id);
    EXPECT_EQ(readingOf(rowAt(1).removeButton()).name, QStringLiteral("Remove Charger"));
    EXPECT_EQ(readingOf(rowAt(1).field()).name, QStringLiteral("Sub-item"));
    EXPECT_EQ(rowAt(1).field().placeholderText(), QStringLiteral("Sub-item"));
    click(&rowAt(1).removeButton());
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Passport", "Meds"}));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return stored(travel.id)->items.size() == 2; }));
    EXPECT_EQ(storedTitles(travel.id), (std::vector<std::string>{"Passport", "Meds"}));
    // The draft is checked too, as the next save is made from it.
    EXPECT_EQ(editor.state().draft().items.size(), 2U);
}

// The right click's menu: "Move Up" off on the first row, "Move Down" off
// on the last; a move keeps the row's widget, its focus and its caret.
TEST_F(TodoTemplateEditorTest, TheRowMenuMovesAndIsDisabledAtTheEnds) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger", "Meds"});
    open(travel.id);
    struct Ends {
        std::size_t row;
        bool up;
        bool down;
    };
    // Each entry gives the row and whether Up and Down are on: the first row lacks Up, the last
    // lacks Down, and the middle one has both.
    for (const Ends& c : {Ends{0, false, true}, Ends{1, true, true}, Ends{2, true, false}}) {
        QMenu* menu = rightClick(rowAt(c.row));
        ASSERT_NE(menu, nullptr) << c.row;
        // This also fixes the order of the entries, which the two checks by index below rely on.
        ASSERT_EQ(menuTexts(menu), (QStringList{QStringLiteral("Move Up"), QStringLiteral("Move Down")}));
        EXPECT_EQ(menu->actions().at(0)->isEnabled(), c.up) << c.row;
        EXPECT_EQ(menu->actions().at(1)->isEnabled(), c.down) << c.row;
        // The menu is closed before the next round, so that openMenu() cannot return the one from
        // the row before.
        menu->close();
        settle();
    }
    TemplateItemRow& charger = rowAt(1);
    charger.field().setFocus();
    // A caret inside the word, after "Cha", tells a kept field from one that was filled again,
    // where it would stand at an end.
    charger.field().setCursorPosition(3);
    ASSERT_TRUE(triggerMenu(rightClick(charger), QStringLiteral("Move Down")));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Passport", "Meds", "Charger"}));
    // The addresses are compared: the same widget must now stand at index 2, not a new one with
    // the same text.
    EXPECT_EQ(&rowAt(2), &charger);
    EXPECT_TRUE(charger.field().hasFocus());
    EXPECT_EQ(charger.field().cursorPosition(), 3);
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return storedTitles(travel.id).back() == "Charger"; }));
}

// Assistive technology always finds both moves on a row; at the ends they
// do nothing.
TEST_F(TodoTemplateEditorTest, TheMoveActionsAreOfferedOnEveryRowAndDoNothingAtTheEnds) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger"});
    open(travel.id);
    const auto act = [&](std::size_t row, const QString& action) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&rowAt(row));
        // An ASSERT in this lambda ends the lambda only, and the test goes on after it.
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        const QStringList names = accessible->actionInterface()->actionNames();
        EXPECT_TRUE(names.contains(QStringLiteral("Move up"))) << names.join(',').toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("Move down"))) << names.join(',').toStdString();
        accessible->actionInterface()->doAction(action);
        settle();
    };
    // Up on the first row and Down on the last have nowhere to go. Both are tried before the real
    // move, so that savePending() can show that they left the draft alone.
    act(0, QStringLiteral("Move up"));
    act(1, QStringLiteral("Move down"));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Passport", "Charger"}));
    EXPECT_FALSE(editor_->savePending()) << "a move that moves nothing is no change";
    act(1, QStringLiteral("Move up"));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Charger", "Passport"}));
    EXPECT_TRUE(editor_->savePending());
}

// A row dropped between two others lands there; the others keep their order.
TEST_F(TodoTemplateEditorTest, ADroppedRowLandsWhereItIsDropped) {
    const TodoTemplate travel = seedTemplate("Travel", {"Passport", "Charger", "Meds"});
    TodoTemplateEditor& editor = open(travel.id);
    const std::string passport = rowAt(0).itemId();
    // The events hold only a pointer to this data, so it has to outlive both of them.
    QMimeData data;
    // A drag carries just the item's id under the row's own type, so the list finds the moved row
    // by id and not by position.
    data.setData(TemplateItemRow::dragType, QByteArray::fromStdString(passport));
    // Two pixels below Charger's lower edge, which is the gap between Charger and Meds.
    const QPoint belowCharger(10, rowAt(1).geometry().bottom() + 2);
    // Qt sends a drop only after an accepted enter, so the enter comes first and its acceptance is
    // checked.
    QDragEnterEvent enter(belowCharger, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor.itemList(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(belowCharger), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor.itemList(), &drop);
    settle();
    // The gap before Meds is index 2 in the old order, but Passport leaves index 0, so it ends at
    // index 1. Without that correction it would land after Meds.
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Charger", "Passport", "Meds"}));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return storedTitles(travel.id).front() == "Charger"; }));
}

TEST_F(TodoTemplateEditorTest, KeepChangesNothingAndDeleteRemovesTheTemplateWithoutSavingAgain) {
    const TodoTemplate travel = seedTemplate("Travel");
    TodoTemplateEditor& editor = open(travel.id);
    EXPECT_EQ(editor.deleteButton().label(), QStringLiteral("Delete Template…"));
    EXPECT_EQ(editor.deleteButton().color(), ColorRole::red);
    const auto answer = [&](const QString& button) {
        // The click comes back with the question still open, so the test can read it and choose a
        // button.
        click(&editor.deleteButton());
        QMessageBox* question = editor.deleteQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text(), QStringLiteral("Delete this template?"));
        EXPECT_EQ(question->informativeText(), QStringLiteral("Todos made from it stay. You just can't use it again."));
        // The button is found by its label. If none matched, the question would stay open and the
        // last check here would fail.
        for (QAbstractButton* each : question->buttons()) {
            if (each->text() == button) click(each);
        }
        settle();
        EXPECT_EQ(editor.deleteQuestion(), nullptr);
    };
    answer(QStringLiteral("Keep"));
    settle();
    EXPECT_TRUE(stored(travel.id).has_value());
    EXPECT_EQ(deletes_, 0);

    // A change is pending when the delete is confirmed, so the wait and the leaving both have
    // something they could write back.
    typeInto(&editor.nameField(), QStringLiteral(" plans"));
    answer(QStringLiteral("Delete template"));
    // The delete is reported through the callback, and the template has to be out of the model by
    // then.
    ASSERT_TRUE(waitFor([&] { return deletes_ == 1; }));
    EXPECT_FALSE(stored(travel.id).has_value());
    advance(2s);
    close();
    EXPECT_FALSE(stored(travel.id).has_value()) << "neither the wait nor leaving wrote it back";
}

TEST_F(TodoTemplateEditorTest, AFailedDeleteShowsTheMessageAndTheEditorSavesAgain) {
    const TodoTemplate travel = seedTemplate("Travel");
    TodoTemplateEditor& editor = open(travel.id);
    const std::optional<crypto::SymmetricKey> key = model().dek.get();
    model().dek.set(std::nullopt);  // locked meanwhile: the delete is refused
    // Without the key the delete is refused, and the editor has to stay open and show the reason.
    editor.deleteTemplate();
    ASSERT_TRUE(waitFor([&] { return editor.errorLabel().isVisible(); }));
    EXPECT_EQ(editor.errorLabel().text(), QStringLiteral("Unlock your vault first."));
    // The callback stands for a finished delete, so a refused one must not call it.
    EXPECT_EQ(deletes_, 0);
    model().dek.set(key);
    // A delete must not leave the editor unable to save once it has failed: with the key back, a
    // new edit goes through the usual wait and is stored.
    typeInto(&editor.nameField(), QStringLiteral("!"));
    advance(1s);
    ASSERT_TRUE(waitFor([&] { return storedName(travel.id) == "Travel!"; }));
    // The write that succeeds also takes the old message away.
    EXPECT_TRUE(waitFor([&] { return !editor.errorLabel().isVisible(); }));
}

}  // namespace template_editor_tests
}  // namespace vevu
