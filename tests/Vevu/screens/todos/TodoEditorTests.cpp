// The todo editor through real widgets over the model signed in to the fake
// service, its debounces on the model's fake clock: when the title and the
// checklist reach the vault, what a switch, leaving and destruction save
// and where, outside changes, the gone state, deletion, the parts that
// follow the todo's status, and what assistive technology reads.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "Vevu/screens/todos/editor/SubItemsSection.hpp"
#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "Vevu/screens/todos/editor/TodoTitleField.hpp"
#include "kit/AddSubItemField.hpp"
#include "kit/Colors.hpp"
#include "kit/IconTextButton.hpp"
#include "kit/SymbolButton.hpp"
#include "kit/TextLabel.hpp"
#include "support/FakeServiceFixture.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace todo_editor_tests {

using namespace std::chrono_literals;

// Leaves the due time, the whole-day flag and the external id unset; the test of imported due
// times sets the first two itself.
TodoItem item(std::string id, std::string title, bool done = false) {
    return TodoItem{.id = std::move(id),
                    .title = std::move(title),
                    .done = done,
                    .dueAt = std::nullopt,
                    .dateOnly = std::nullopt,
                    .externalId = std::nullopt};
}

std::vector<std::string> titlesOf(const std::vector<TodoItem>& items) {
    std::vector<std::string> titles;
    for (const TodoItem& one : items) titles.push_back(one.title);
    return titles;
}

// Drives the page with keys and clicks and reads the outcome from the model, so a test covers the
// widgets, the save rules and the vault write together. Waits of the editor pass on the fake clock
// through pause, while waitFor gives asynchronous writes real time to end.
class TodoEditorTest : public fixtures::TodoScreenTest {
protected:
    // Replaces an editor still open, so an earlier reference ends here as it does with close. The
    // check is an EXPECT because ASSERT can be used only in functions that return nothing.
    TodoEditor& open(const std::string& todoId, std::function<void()> back = {}) {
        editor_ = std::make_unique<TodoEditor>(model(), todoId, std::move(back), screenParts());
        editor_->resize(520, 760);
        EXPECT_TRUE(fixtures::showAndWait(*editor_));
        settle();
        return *editor_;
    }
    // Destroys the page instead of hiding it. Edits still unsaved have to go out through that,
    // which the test with the locked vault relies on.
    void close() {
        editor_.reset();
        settle();
    }

    // A write of the model's, as another screen or device would make it.
    template <class T>
    void run(async::Task<T> task) {
        // The handle reports when the write has ended; settling comes after that, so the page has
        // taken in the change by the time the caller looks at it.
        const auto handle = async::spawn(model().runtime(), std::move(task));
        ASSERT_TRUE(waitFor([&] { return handle.done(); }));
        settle();
    }
    void storeItems(const std::string& todoId, std::vector<TodoItem> items) {
        run(model().editTodo(todoId, std::move(items)));
    }
    void rename(const std::string& todoId, std::string title) {
        TodoChange change;
        change.title = std::move(title);
        run(model().updateTodo(todoId, std::move(change)));
    }
    [[nodiscard]] std::vector<TodoItem> storedItems(const std::string& todoId) const {
        const auto& checklists = model().todoItems.get();
        const auto found = checklists.find(todoId);
        return found == checklists.end() ? std::vector<TodoItem>{} : found->second;
    }
    [[nodiscard]] std::string storedTitle(const std::string& todoId) const {
        const std::optional<Todo> todo = modelTodo(todoId);
        return todo ? todo->title : "gone";
    }
    // Lets the vault writes started so far end, their pushes included: a
    // row seeded while one runs could be undone by it.
    void drainWrites() {
        // Shared with the task, because the task may still run after a failed wait has ended this
        // function.
        auto drained = std::make_shared<bool>(false);
        auto drain = [this, drained]() -> async::Task<> {
            // A write that does nothing. It takes its turn behind the writes already queued, so
            // its end shows that they have ended too.
            auto nothing = []() -> async::Task<bool> { co_return true; };
            const bool ran = co_await model().serialVaultWrite<bool>(nothing);
            *drained = ran;
        };
        (void)async::spawn(model().runtime(), drain);
        ASSERT_TRUE(waitFor([&] { return *drained; }, 30s));
    }
    // Moves the clock past a debounce and lets the writes it started land.
    void pause(std::chrono::milliseconds by) {
        advance(by);
        settle();
        // The condition never holds, so this spends the full 50 ms of real time on purpose. A save
        // that should not have happened gets time to show before a test checks that the stored
        // value is unchanged.
        waitFor([] { return false; }, 50ms);
    }

    [[nodiscard]] SubItemsSection& section() const { return editor_->subItems(); }
    // An index past the rows throws and fails the test. The reference is good only while the
    // section keeps that row, so it is fetched again after a switch.
    [[nodiscard]] SubItemRow& rowAt(std::size_t index) const { return *section().rows().at(index); }
    [[nodiscard]] std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        for (const SubItemRow* row : section().rows()) {
            titles.push_back(row->field().text().toStdString());
        }
        return titles;
    }
    void retype(QLineEdit& field, const QString& text) {
        field.selectAll();
        if (text.isEmpty()) {
            // There are no keys to type for an empty text, so the selected text is deleted
            // instead; other text simply replaces the selection.
            press(&field, Qt::Key_Backspace);
        } else {
            typeInto(&field, text);
        }
    }

    std::unique_ptr<TodoEditor> editor_;
};

TEST_F(TodoEditorTest, ATypedTitleIsSavedTrimmedASecondAfterTheLastKeyOrAtOnceOnReturn) {
    const Todo todo = seedTodo("Call");
    TodoEditor& editor = open(todo.id);
    typeInto(&editor.titleField(), " Ada ");
    pause(999ms);
    EXPECT_EQ(storedTitle(todo.id), "Call");
    typeInto(&editor.titleField(), "Lee ");
    // The second typing came at 999 ms and moved the save to 1999 ms. This pause ends at 1998 ms
    // and the next one reaches it.
    pause(999ms);
    EXPECT_EQ(storedTitle(todo.id), "Call") << "typing again postpones the save";
    pause(1ms);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Call Ada Lee"; }));
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Call Ada Lee ")) << "the field keeps its text";

    // The field still ends in the space that the vault trimmed off, so the new letter follows as a
    // word of its own.
    typeInto(&editor.titleField(), "x");
    press(&editor.titleField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Call Ada Lee x"; })) << "Return saves without a pause";
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Call Ada Lee x")) << "Return adds no line";
}

TEST_F(TodoEditorTest, ClearingTheTitleLeavesTheStoredTitle) {
    const Todo todo = seedTodo("Call");
    TodoEditor& editor = open(todo.id);
    editor.titleField().selectAll();
    press(&editor.titleField(), Qt::Key_Backspace);
    typeInto(&editor.titleField(), "  ");
    // The blank title meets each way of saving in turn: the wait running out here, then Return,
    // then the page's destruction.
    pause(2s);
    press(&editor.titleField(), Qt::Key_Return);
    close();
    pause(2s);
    EXPECT_EQ(storedTitle(todo.id), "Call");
}

TEST_F(TodoEditorTest, SwitchingWithinTheWaitSavesTheEditsToTheTodoLeftAndShowsTheNewOne) {
    const Todo first = seedTodo("Call");
    const Todo second = seedTodo("Mail");
    storeItems(first.id, {item("todo-item-a1", "Agenda"), item("todo-item-a2", "Notes")});
    storeItems(second.id, {item("todo-item-b1", "Draft"), item("todo-item-b2", "Send")});
    TodoEditor& editor = open(first.id);
    typeInto(&editor.titleField(), " Ada");
    typeInto(&rowAt(0).field(), " 2");
    // Ends before the checklist's 600 ms and the title's second, so neither edit has been saved
    // when the page switches.
    pause(300ms);
    // Kept only to compare addresses. The row may be gone after the switch, so the pointer must
    // not be followed.
    const QLineEdit* typedIn = &rowAt(0).field();

    editor.setTodoId(second.id);
    settle();
    for (const SubItemRow* row : section().rows()) {
        EXPECT_NE(&row->field(), typedIn) << "the row being typed in is never given to another todo's item";
    }
    EXPECT_EQ(editor.todoId(), second.id);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Mail"));
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Draft", "Send"}));
    EXPECT_TRUE(waitFor([&] { return storedTitle(first.id) == "Call Ada"; }));
    EXPECT_TRUE(waitFor([&] {
        return titlesOf(storedItems(first.id)) == (std::vector<std::string>{"Agenda 2", "Notes"});
    }));
    pause(2s);
    EXPECT_EQ(storedTitle(second.id), "Mail");
    EXPECT_EQ(titlesOf(storedItems(second.id)), (std::vector<std::string>{"Draft", "Send"}));
}

TEST_F(TodoEditorTest, ATodoNotYetHeldShowsGoneThenLoadsWhenItTurnsUpWithNothingOfThePrevious) {
    const Todo first = seedTodo("Call");
    TodoEditor& editor = open(first.id);
    typeInto(&editor.titleField(), " Ada");
    editor.setTodoId("todo-later");
    settle();
    EXPECT_EQ(editor.shows(), TodoEditor::Shows::gone);
    EXPECT_TRUE(waitFor([&] { return storedTitle(first.id) == "Call Ada"; }));

    drainWrites();
    Todo later = fixtures::openTodoMadeAt(now(), "todo-later", "Later");
    // Nothing tells the editor to look again; it has to notice the model's change and leave the
    // gone state by itself.
    seedTodo(later);
    settle();
    EXPECT_EQ(editor.shows(), TodoEditor::Shows::form);
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Later"));
    close();
    pause(2s);
    EXPECT_EQ(storedTitle("todo-later"), "Later");
}

TEST_F(TodoEditorTest, AnUneditedTitleFollowsARenameMadeElsewhereAndAnEditedOneWins) {
    const Todo todo = seedTodo("Call");
    TodoEditor& editor = open(todo.id);
    rename(todo.id, "Call Ada");
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Call Ada"));
    // The adopted name must not count as an edit, or closing would write it back.
    close();
    pause(2s);
    EXPECT_EQ(storedTitle(todo.id), "Call Ada");

    TodoEditor& again = open(todo.id);
    typeInto(&again.titleField(), " soon");
    // Arrives while the typed title is still waiting for its save, so the field keeps the typed
    // text and the save at the end of the wait replaces "Call Bo".
    rename(todo.id, "Call Bo");
    EXPECT_EQ(again.titleField().toPlainText(), QStringLiteral("Call Ada soon"));
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Call Ada soon"; }));
}

TEST_F(TodoEditorTest, ReturnInTheAddFieldAddsATrimmedItemKeepsTheFocusAndSavesAfterThePause) {
    const Todo todo = seedTodo("Pack");
    TodoEditor& editor = open(todo.id);
    EXPECT_TRUE(editor.subItems().progressLabel().isHidden()) << "no items, no progress line";
    QLineEdit& add = editor.subItems().addField().field();
    typeInto(&add, "  Socks  ");
    press(&add, Qt::Key_Return);
    // Return on blank text adds no row. Spaces left in the field do no harm to the next item,
    // whose title is trimmed when it is added.
    typeInto(&add, "   ");
    press(&add, Qt::Key_Return);
    typeInto(&add, "Shirts");
    press(&add, Qt::Key_Return);
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Socks", "Shirts"}));
    EXPECT_TRUE(add.text().trimmed().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), &add);
    EXPECT_EQ(editor.state().items().front().id.rfind("todo-item-", 0), 0U);

    // The wait counts from the last item added, so the two items reach the vault in one list when
    // it ends 1 ms later.
    pause(599ms);
    EXPECT_TRUE(storedItems(todo.id).empty());
    pause(1ms);
    EXPECT_TRUE(waitFor([&] { return titlesOf(storedItems(todo.id)) == shownTitles(); }));
}

TEST_F(TodoEditorTest, ItemTitlesTakeTheTextColourOfTheLookShown) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts", true)});
    open(todo.id);
    // The same open page goes through both looks, light first, so the rows have to recolour
    // themselves and not only pick the right colour when built.
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(look == Appearance::dark ? "dark" : "light");
        if (look == Appearance::dark) {
            useDark();
            settle();
        }
        EXPECT_EQ(rowAt(0).field().palette().color(QPalette::Text), roleColor(ColorRole::primary, look));
        // The ticked item takes the secondary colour, the open one above the primary.
        EXPECT_EQ(rowAt(1).field().palette().color(QPalette::Text), roleColor(ColorRole::secondary, look));
    }
    // If the two looks shared a colour, the loop would pass even for rows that never changed.
    EXPECT_NE(roleColor(ColorRole::primary, Appearance::light), roleColor(ColorRole::primary, Appearance::dark));
}

TEST_F(TodoEditorTest, TickingStrikesTheItemAndCountsItWhileABlankItemIsNeitherCountedNorSaved) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts"), item("todo-item-3", "Hat")});
    TodoEditor& editor = open(todo.id);
    SubItemRow& socks = rowAt(0);
    EXPECT_EQ(readingOf(socks.tick()).name, QStringLiteral("Tick, Socks"));
    click(&socks.tick());
    EXPECT_EQ(readingOf(socks.tick()).name, QStringLiteral("Untick, Socks"));
    EXPECT_TRUE(socks.field().font().strikeOut());
    retype(rowAt(2).field(), QString());
    // Three rows are shown, but the cleared one is left out of both numbers: one ticked of the two
    // that have text.
    EXPECT_EQ(editor.subItems().progressLabel().text(), QStringLiteral("1 of 2 done."));
    pause(3s);
    // The tick is held back as well, because the checklist is saved as one list and not item by
    // item.
    EXPECT_FALSE(storedItems(todo.id).front().done) << "a blank item holds the save";

    // Text in the row ends the hold and starts a new wait, after which the earlier tick is saved
    // along with it.
    typeInto(&rowAt(2).field(), "C");
    pause(600ms);
    EXPECT_TRUE(waitFor([&] { return storedItems(todo.id).size() == 3 && storedItems(todo.id)[0].done; }));
    EXPECT_EQ(storedItems(todo.id)[2].title, "C");

    click(&socks.tick());
    EXPECT_EQ(readingOf(socks.tick()).name, QStringLiteral("Tick, Socks"));
    EXPECT_FALSE(socks.field().font().strikeOut());
    click(&rowAt(1).removeButton());
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Socks", "C"}));
}

TEST_F(TodoEditorTest, LeavingWithABlankItemWritesTheOthersAtOnce) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts")});
    TodoEditor& editor = open(todo.id);
    typeInto(&rowAt(0).field(), "!");
    retype(rowAt(1).field(), QStringLiteral(" "));
    // The clock is not moved in this test, so the write can come only from leaving the page and
    // not from a wait that ran out.
    editor.hide();
    settle();
    EXPECT_TRUE(waitFor([&] { return titlesOf(storedItems(todo.id)) == std::vector<std::string>{"Socks!"}; }));
}

TEST_F(TodoEditorTest, ThePageDestroyedWithSavesWaitingWritesThemOnce) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks")});
    int checklistWrites = 0;
    // Registered after the checklist was seeded, so that write is not counted.
    const auto token = model().todoItems.observe([&](const auto& checklists) {
        if (checklists.count(todo.id) != 0) ++checklistWrites;
    });
    TodoEditor& editor = open(todo.id);
    typeInto(&editor.titleField(), " bag");
    typeInto(&rowAt(0).field(), "!");
    // Hiding already saves the edits, and the destruction that follows must find nothing left to
    // send; a second write would raise the count to 2.
    editor.hide();
    settle();
    close();
    pause(3s);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Pack bag"; }));
    EXPECT_TRUE(waitFor([&] { return titlesOf(storedItems(todo.id)) == std::vector<std::string>{"Socks!"}; }));
    // The writes have landed by now; this leaves time for a surplus one to show before they are
    // counted.
    pause(1s);
    EXPECT_EQ(checklistWrites, 1);
    // The observer refers to local variables of this test, so it is removed before they go.
    model().todoItems.unobserve(token);
}

TEST_F(TodoEditorTest, AnOutsideChecklistIsShownWithoutUnsavedEditsAndOverwrittenWithThem) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts")});
    open(todo.id);
    // Remembered to show that later changes update this row's field instead of replacing it, which
    // would lose the focus and the caret.
    QLineEdit* socksField = &rowAt(0).field();
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts"), item("todo-item-3", "Hat")});
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Socks", "Shirts", "Hat"}));

    typeInto(socksField, " x");
    // Puts the caret away from the end, where setting the text anew would leave it.
    socksField->setCursorPosition(2);
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shoes")});
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Socks x", "Shirts", "Hat"})) << "unsaved edits win";
    EXPECT_EQ(&rowAt(0).field(), socksField);
    EXPECT_EQ(QApplication::focusWidget(), socksField);
    EXPECT_EQ(socksField->cursorPosition(), 2);
    pause(600ms);
    EXPECT_TRUE(waitFor([&] { return titlesOf(storedItems(todo.id)) == shownTitles(); }));

    // Saved: a change of another row is taken in while the user types on.
    typeInto(socksField, "y");
    const int caret = socksField->cursorPosition();
    pause(600ms);
    ASSERT_TRUE(waitFor([&] { return storedItems(todo.id).front().title == "Soycks x"; }));
    // Changes only the third item. The first matches what is shown, so its field must keep its
    // caret while the list is adopted.
    storeItems(todo.id, {item("todo-item-1", "Soycks x"), item("todo-item-2", "Shirts"), item("todo-item-3", "Cap")});
    EXPECT_EQ(shownTitles(), (std::vector<std::string>{"Soycks x", "Shirts", "Cap"}));
    EXPECT_EQ(&rowAt(0).field(), socksField);
    EXPECT_EQ(QApplication::focusWidget(), socksField);
    EXPECT_EQ(socksField->cursorPosition(), caret);
}

TEST_F(TodoEditorTest, AnImportedDueTimeShowsUnderItsItemWithTheTimeOnlyWhenNotAWholeDay) {
    const Todo todo = seedTodo("Pack");
    const double noon = fixtures::localMs(2026, 12, 16, 12, 30, -5);
    // Both dated items hold the same moment, so the whole-day flag alone makes the difference
    // between the two labels.
    TodoItem timed = item("todo-item-1", "Socks");
    timed.dueAt = noon;
    TodoItem day = item("todo-item-2", "Shirts");
    day.dueAt = noon;
    day.dateOnly = true;
    storeItems(todo.id, {timed, day, item("todo-item-3", "Hat")});
    open(todo.id);
    // The character before PM is a narrow no-break space; an ordinary space would not match.
    EXPECT_EQ(rowAt(0).dueLabel().text(), QStringLiteral("Dec 16, 2026, 12:30\u202fPM"));
    EXPECT_EQ(rowAt(1).dueLabel().text(), QStringLiteral("Dec 16, 2026"));
    EXPECT_TRUE(rowAt(2).dueLabel().isHidden());
}

TEST_F(TodoEditorTest, AMissingTodoShowsTheGoneStateAndDeletingEndsThere) {
    TodoEditor& missing = open("todo-nowhere");
    EXPECT_EQ(missing.shows(), TodoEditor::Shows::gone);
    EXPECT_EQ(missing.goneView().titleLabel().text(), QStringLiteral("This todo is gone"));
    EXPECT_EQ(missing.goneView().descriptionLabel().text(),
              QStringLiteral("It may have been deleted on another device."));

    struct Case {
        std::optional<std::string> noteId;
        QString message;
    };
    for (const Case& c : {Case{std::nullopt, QStringLiteral("It's removed from every device.")},
                          Case{"note-1", QStringLiteral("The thought it came from stays.")}}) {
        drainWrites();
        const Todo todo = seedTodoWith("Pay rent", TodoStatus::open(), c.noteId);
        TodoEditor& editor = open(todo.id);
        click(&editor.deleteButton());
        // The click has returned with the alert still open, so the page does not block while it
        // asks, and the test can read the alert and press its button.
        QMessageBox* alert = editor.confirmDelete();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), QStringLiteral("Delete this todo?"));
        EXPECT_EQ(alert->informativeText(), c.message);
        QPushButton* remove = nullptr;
        for (QAbstractButton* button : alert->buttons()) {
            // Found by its text, because a message box orders its buttons differently from
            // platform to platform.
            if (button->text() == QStringLiteral("Delete todo")) remove = static_cast<QPushButton*>(button);
        }
        ASSERT_NE(remove, nullptr);
        remove->click();
        EXPECT_TRUE(waitFor([&] { return editor.shows() == TodoEditor::Shows::gone; }));
        EXPECT_EQ(statusOf(todo.id), "gone");
    }
}

TEST_F(TodoEditorTest, TheStatusDecidesTheStrikeTheProposedButtonsAndTheHandOff) {
    struct Case {
        TodoStatus status;
        bool repeating;
        bool struck;
        bool proposed;
        bool handOff;
    };
    for (const Case& c :
         {Case{TodoStatus::open(), false, false, false, true}, Case{TodoStatus::open(), true, false, false, false},
          Case{TodoStatus::proposed(), false, false, true, false}, Case{TodoStatus::done(), false, true, false, false},
          Case{TodoStatus::dismissed(), false, false, false, false}}) {
        SCOPED_TRACE(c.status.rawValue() + (c.repeating ? " repeating" : ""));
        // Each case has its own id. The two open ones differ by the ending "-r", so the second
        // does not replace the first.
        Todo todo = fixtures::openTodoMadeAt(
            now() - 1000, "todo-case-" + c.status.rawValue() + (c.repeating ? "-r" : ""), "Pay rent");
        todo.status = c.status;
        if (c.repeating) todo.recurrence = TodoRecurrence::weekly;
        seedTodo(todo);
        TodoEditor& editor = open(todo.id);
        EXPECT_EQ(editor.titleField().struckThrough(), c.struck);
        // A widget counts as visible only when its parents are shown too, which is why open waits
        // for the window first.
        EXPECT_EQ(editor.proposedActions()->isVisible(), c.proposed);
        EXPECT_EQ(editor.handOff().isVisible(), c.handOff);
        EXPECT_EQ(editor.backButton(), nullptr) << "no back action given, no back button";
    }
}

TEST_F(TodoEditorTest, ParkTurnsTheTodoIntoAnAwaitAndThePageIntoTheAwaitsPage) {
    const Todo todo = seedTodo("Wait for the quote");
    TodoEditor& editor = open(todo.id);
    auto buttons = editor.handOff().findChildren<IconTextButton*>();
    // Checked before the buttons are used by index; the labels below then confirm which is which.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->label(), QStringLiteral("Waiting on…"));
    EXPECT_EQ(buttons[1]->label(), QStringLiteral("Park"));
    click(buttons[1]);
    EXPECT_TRUE(waitFor([&] { return modelTodo(todo.id) && modelTodo(todo.id)->isAwait(); }));
    EXPECT_TRUE(waitFor([&] { return editor.shows() == TodoEditor::Shows::await; }));
}

TEST_F(TodoEditorTest, TheBackButtonRunsTheBackAction) {
    const Todo todo = seedTodo("Call");
    int backs = 0;
    TodoEditor& editor = open(todo.id, [&] { ++backs; });
    ASSERT_NE(editor.backButton(), nullptr);
    EXPECT_EQ(editor.backButton()->label(), QStringLiteral("Todos"));
    click(editor.backButton());
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(editor.hasBack());
}

TEST_F(TodoEditorTest, TheFieldsAreNamedAndTabWalksTheRowsInOrder) {
    const Todo todo = seedTodo("Pack");
    storeItems(todo.id, {item("todo-item-1", "Socks"), item("todo-item-2", "Shirts")});
    TodoEditor& editor = open(todo.id);
    typeInto(&editor.subItems().addField().field(), "Hat");
    // The third row is made while the page is open, so it has to be placed in the tab order
    // between the stored rows and the add field, not after it.
    press(&editor.subItems().addField().field(), Qt::Key_Return);
    EXPECT_EQ(readingOf(editor.titleField()).name, QStringLiteral("Todo title"));
    EXPECT_EQ(readingOf(rowAt(0).field()).name, QStringLiteral("Sub-item"));
    EXPECT_EQ(readingOf(rowAt(1).removeButton()).name, QStringLiteral("Remove Shirts"));
    EXPECT_EQ(readingOf(rowAt(2).tick()).name, QStringLiteral("Tick, Hat"));

    // Eleven stops in all: the title, three for each of the three rows, and the add field. The
    // title gets the focus directly, so ten presses of Tab walk the rest.
    std::vector<QWidget*> expected{&editor.titleField()};
    for (std::size_t i = 0; i < 3; ++i) {
        expected.push_back(&rowAt(i).tick());
        expected.push_back(&rowAt(i).field());
        expected.push_back(&rowAt(i).removeButton());
    }
    expected.push_back(&editor.subItems().addField().field());
    editor.titleField().setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < expected.size(); ++i) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << "step " << i;
    }
}

TEST_F(TodoEditorTest, WhileLockedWritesAreRefusedAndTheTypedTextStaysToBeSavedLater) {
    const Todo todo = seedTodo("Call");
    TodoEditor& editor = open(todo.id);
    // Copied before it is cleared, so that the same key can be put back; without it the model
    // refuses to write.
    const std::optional<crypto::SymmetricKey> key = model().dek.get();
    model().dek.set(std::nullopt);
    settle();
    typeInto(&editor.titleField(), " Ada");
    press(&editor.titleField(), Qt::Key_Return);
    // Return has already tried once; this also lets the typing's own wait run out while the vault
    // is locked.
    pause(2s);
    EXPECT_EQ(storedTitle(todo.id), "Call");
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Call Ada"));
    EXPECT_TRUE(editor.state().titleEdited()) << "the refused title counts as unsaved";

    model().dek.set(key);
    settle();
    // Nothing more is typed after unlocking. The title reaches the vault only because the refused
    // save still counts as unsaved when the page is destroyed.
    close();
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Call Ada"; }));
}

TEST_F(TodoEditorTest, WithTheServiceDownEditsAreStillKeptInTheLocalVault) {
    const Todo todo = seedTodo("Pack");
    // The count is far above the requests one test makes, so the service keeps answering 503 until
    // the switches are cleared.
    fake().addSwitch(fixtures::FakeSwitchPlan("/").count(1000).status(503));
    TodoEditor& editor = open(todo.id);
    typeInto(&editor.titleField(), " bag");
    typeInto(&editor.subItems().addField().field(), "Socks");
    press(&editor.subItems().addField().field(), Qt::Key_Return);
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Pack bag"; }));
    EXPECT_TRUE(waitFor([&] { return titlesOf(storedItems(todo.id)) == std::vector<std::string>{"Socks"}; }));
    // A save counts as done once the local vault has it; a failed push to the service is not a
    // refusal and must not bring the edits back as unsaved.
    EXPECT_FALSE(editor.state().itemsChanged());
    fake().clearSwitches();
}

TEST_F(TodoEditorTest, PastedLineBreaksBecomeSpacesInTheOneLineTitle) {
    const Todo todo = seedTodo("Call");
    TodoEditor& editor = open(todo.id);
    // Holds both kinds of line break. The pair \r\n has to give one space and not two, so the
    // title ends as "Call Ada and Bo".
    QApplication::clipboard()->setText(QStringLiteral(" Ada\nand\r\nBo"));
    editor.titleField().setFocus();
    editor.titleField().paste();
    EXPECT_EQ(editor.titleField().toPlainText(), QStringLiteral("Call Ada and Bo"));
    pause(1s);
    EXPECT_TRUE(waitFor([&] { return storedTitle(todo.id) == "Call Ada and Bo"; }));
}

TEST_F(TodoEditorTest, WaitingOnOpensItsSheetWhichCancelsWithoutAChange) {
    const Todo todo = seedTodo("Quote from the roofer");
    TodoEditor& editor = open(todo.id);
    // The first of the two buttons is the one labelled "Waiting on…", as the test of Park checks.
    click(editor.handOff().findChildren<IconTextButton*>().front());
    QWidget* sheet = editor.openWaitingOn();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Waiting on"));
    EXPECT_TRUE(sheet->isVisible());
    // Turns null when the widget is destroyed, so the wait below shows that the sheet is really
    // gone and not just hidden.
    QPointer<QWidget> watched(sheet);
    press(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return watched.isNull(); }));
    EXPECT_FALSE(modelTodo(todo.id)->isAwait());
}

}  // namespace todo_editor_tests
}  // namespace vevu
