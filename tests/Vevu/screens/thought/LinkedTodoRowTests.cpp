// The linked todo row through real widgets: its status line and check, the
// check's immediate completion and its one completion at a time, the
// suggestion actions, and where Edit opens the todo.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/thought/LinkedTodoCheck.hpp"
#include "Vevu/screens/thought/LinkedTodoRow.hpp"
#include "Vevu/screens/todos/ProposedTodoActions.hpp"
#include "kit/ReduceMotion.hpp"
#include "kit/TextLabel.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace linked_todo_row_tests {

using fixtures::localMs;
using namespace std::chrono_literals;

// The todo editor as the sheet hosts it, for these tests: it names the todo
// it was made for.
QWidget* standInEditor(const std::string& todoId, QWidget* sheet) {
    auto* page = new QLabel(QString::fromStdString("Editing " + todoId), sheet);
    page->setObjectName(QStringLiteral("stand-in editor"));
    return page;
}

class LinkedTodoRowTest : public fixtures::TodoScreenTest {
protected:
    // Each call destroys the row made before it, so a reference from an earlier call, or to that
    // row's check or buttons, must not be used afterwards.
    LinkedTodoRow& rowFor(const Todo& todo, LinkedTodoRow::Options options = {}) {
        // Always replaces the clock in the options, so that "Today" and "Overdue" are judged by
        // the fixture's time and calendar and not by the machine's.
        options.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; };
        if (!options.sheetContent) options.sheetContent = standInEditor;
        row_ = std::make_unique<LinkedTodoRow>(model(), todo, std::move(options));
        // No layout holds the row, so it is sized by hand. The clicks aim at the middle of the
        // check and need real geometry.
        row_->resize(420, row_->sizeHint().height());
        row_->show();
        return *row_;
    }
    [[nodiscard]] static LinkedTodoRow::Options locked(bool locked) {
        LinkedTodoRow::Options options;
        options.locked = locked;
        return options;
    }
    // Follows the model as the thought editor does on each redraw.
    void followModel() {
        if (const std::optional<Todo> todo = modelTodo(row_->todo().id)) row_->setTodo(*todo);
    }
    [[nodiscard]] std::vector<Todo> todosTitled(const std::string& title) const {
        std::vector<Todo> found;
        for (const Todo& todo : model().todos.get()) {
            if (todo.title == title) found.push_back(todo);
        }
        return found;
    }

    std::unique_ptr<LinkedTodoRow> row_;
};

TEST_F(LinkedTodoRowTest, TheStatusLineSaysWhereTheTodoStands) {
    // The fixture's today is the 14th, so the 13th is yesterday. The last argument is the offset
    // from UTC in hours.
    const double yesterdayNine = localMs(2026, 12, 13, 9, 0, -5);
    const double todayEight = localMs(2026, 12, 14, 8, 0, -5);
    struct Case {
        const char* name;
        TodoStatus status;
        std::optional<double> dueAt;
        std::string line;
        ColorRole color;
    };
    const std::vector<Case> cases{
        {"done", TodoStatus::done(), yesterdayNine, "Done", ColorRole::secondary},
        {"proposed", TodoStatus::proposed(), yesterdayNine, "Suggested todo.", ColorRole::secondary},
        {"waiting", TodoStatus::waiting(), yesterdayNine, "Waiting", ColorRole::secondary},
        {"open without a date", TodoStatus::open(), std::nullopt, "No date", ColorRole::secondary},
        {"open, due earlier today", TodoStatus::open(), todayEight, "Today \u00B7 8:00\u202FAM", ColorRole::secondary},
        {"open, due yesterday", TodoStatus::open(), yesterdayNine, "Overdue \u00B7 Yesterday \u00B7 9:00\u202FAM",
         ColorRole::red},
        {"dismissed, due yesterday", TodoStatus::dismissed(), yesterdayNine, "Yesterday \u00B7 9:00\u202FAM",
         ColorRole::secondary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made a minute before now and handed straight to the row. It is never put in the model,
        // since nothing is clicked here.
        Todo todo = fixtures::openTodoMadeAt(now() - 60'000, "todo-line", "Pay rent");
        todo.status = c.status;
        todo.dueAt = c.dueAt;
        LinkedTodoRow& row = rowFor(todo);
        EXPECT_EQ(row.statusLine().text().toStdString(), c.line);
        EXPECT_EQ(row.statusLine().colorRole(), c.color);
        EXPECT_EQ(row.statusLine().textStyle(), TextStyle::footnote);
        const bool done = c.status.rawValue() == "done";
        EXPECT_EQ(row.title().font().strikeOut(), done);
        EXPECT_EQ(row.title().colorRole(), done ? ColorRole::secondary : ColorRole::primary);
    }
}

TEST_F(LinkedTodoRowTest, TheCheckReadsWhatAClickWouldDoAndIsOffForSuggestionsAndLockedRows) {
    struct Case {
        const char* name;
        TodoStatus status;
        bool locked;
        QString label;
        bool enabled;
        DoneCheckGlyph::Look look;
    };
    const std::vector<Case> cases{
        {"open", TodoStatus::open(), false, "Done: Pay rent", true, DoneCheckGlyph::Look::open},
        {"waiting", TodoStatus::waiting(), false, "Done: Pay rent", true, DoneCheckGlyph::Look::open},
        {"dismissed", TodoStatus::dismissed(), false, "Done: Pay rent", true, DoneCheckGlyph::Look::open},
        {"done", TodoStatus::done(), false, "Reopen Pay rent", true, DoneCheckGlyph::Look::done},
        {"proposed", TodoStatus::proposed(), false, "Done: Pay rent", false, DoneCheckGlyph::Look::proposed},
        {"locked", TodoStatus::open(), true, "Done: Pay rent", false, DoneCheckGlyph::Look::open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Todo todo = fixtures::openTodoMadeAt(now() - 60'000, "todo-check", "Pay rent");
        todo.status = c.status;
        LinkedTodoRow& row = rowFor(todo, locked(c.locked));
        EXPECT_EQ(readingOf(row.check()).name, c.label);
        EXPECT_EQ(readingOf(row.check()).role, QAccessible::Button);
        EXPECT_EQ(row.check().isEnabled(), c.enabled);
        EXPECT_EQ(row.check().glyph().look(), c.look);
        EXPECT_TRUE(row.check().toolTip().isEmpty());
    }
}

TEST_F(LinkedTodoRowTest, CheckingOffFilesAtOnceAndShowsDoneUntilTheModelAnswers) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    LinkedTodoRow& row = rowFor(todo);
    LinkedTodoCheck& check = row.check();

    // The click alone, without letting the model run.
    QTest::mouseClick(&check, Qt::LeftButton, Qt::NoModifier, check.rect().center());
    // Checked straight after the click, before any waiting, so these must be set by the click
    // itself and cannot come from the model's answer.
    EXPECT_TRUE(check.finishing());
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::done);
    EXPECT_EQ(check.checkedOff(), 1);
    EXPECT_TRUE(check.glyph().isCelebrating());

    // No clock moves: there is no wait for the animation.
    ASSERT_TRUE(waitFor([&] { return statusOf(todo.id) == "done"; }));
    // Waited for apart from the status, because the model may hold the new status before the check
    // drops its flag.
    EXPECT_TRUE(waitFor([&] { return !check.finishing(); }));
    followModel();
    EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::done);
    EXPECT_EQ(readingOf(check).name, QStringLiteral("Reopen Pay rent"));
    EXPECT_EQ(row.statusLine().text(), QStringLiteral("Done"));
    EXPECT_TRUE(row.title().font().strikeOut());
}

TEST_F(LinkedTodoRowTest, ADoubleClickFilesOneCompletion) {
    Todo daily = fixtures::openTodoMadeAt(now() - 60'000, "todo-daily", "Water plants");
    daily.dueAt = localMs(2026, 12, 14, 8, 0, -5);
    daily.dateOnly = false;
    daily.recurrence = TodoRecurrence::daily;
    daily.repeatRule = JSONValue::parse(R"({"kind":"daily"})");
    LinkedTodoRow& row = rowFor(seedTodo(daily));
    LinkedTodoCheck& check = row.check();

    // Two clicks in one go, before the model has run.
    QTest::mouseClick(&check, Qt::LeftButton, Qt::NoModifier, check.rect().center());
    // Nothing between the two clicks lets the model run, so the second arrives while finishing()
    // still holds.
    QTest::mouseClick(&check, Qt::LeftButton, Qt::NoModifier, check.rect().center());
    EXPECT_EQ(check.checkedOff(), 1) << "the second click is ignored while the first is on its way";
    ASSERT_TRUE(waitFor([&] { return !check.finishing(); }));
    advance(1s);
    const std::vector<Todo> made = todosTitled("Water plants");
    ASSERT_EQ(made.size(), 2u) << "the completed todo and its next one";
    EXPECT_EQ(statusOf("todo-daily"), "done");
    EXPECT_EQ(check.checkedOff(), 1);
}

TEST_F(LinkedTodoRowTest, WhatAClickDoesForEachStatus) {
    struct Case {
        const char* name;
        TodoStatus status;
        std::string after;
        int checkedOff;
        // On unless a case says otherwise; only the last case turns it off.
        bool animation = true;
    };
    std::vector<Case> cases{
        {"a done todo reopens, without the animation", TodoStatus::done(), "open", 0},
        // The row asks to complete it; the model keeps a closed todo as it is.
        {"a dismissed todo, without the animation", TodoStatus::dismissed(), "dismissed", 0},
        {"with the animation off the mark still turns done", TodoStatus::open(), "done", 1, false},
    };
    std::vector<Todo> todos;
    // All are seeded before the first click and share one title, so they are told apart by id.
    for (const Case& c : cases) todos.push_back(seedTodoWith("Pay rent", c.status));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        // Set before the row is made and clicked, and set in every case so that none inherits the
        // choice of the one before.
        setDoneAnimation(c.animation);
        LinkedTodoRow& row = rowFor(*modelTodo(todos[index].id));
        LinkedTodoCheck& check = row.check();
        QTest::mouseClick(&check, Qt::LeftButton, Qt::NoModifier, check.rect().center());
        EXPECT_EQ(check.checkedOff(), c.checkedOff);
        EXPECT_EQ(check.finishing(), c.checkedOff > 0);
        EXPECT_EQ(check.glyph().isCelebrating(), c.checkedOff > 0 && c.animation);
        if (c.checkedOff > 0) {
            EXPECT_EQ(check.glyph().look(), DoneCheckGlyph::Look::done) << "done at once";
        }
        EXPECT_TRUE(waitFor([&] { return statusOf(todos[index].id) == c.after; })) << statusOf(todos[index].id);
        EXPECT_TRUE(waitFor([&] { return !check.finishing(); }));
    }
}

TEST_F(LinkedTodoRowTest, AWaitingAwaitIsAnsweredAndStaysWaitingUntilTheModelSaysSo) {
    const Todo await = seedAwait("Quote from the caterer");
    LinkedTodoRow& row = rowFor(await);
    EXPECT_EQ(row.statusLine().text(), QStringLiteral("Waiting"));

    QTest::mouseClick(&row.check(), Qt::LeftButton, Qt::NoModifier, row.check().rect().center());
    EXPECT_EQ(row.check().checkedOff(), 1) << "the animation plays as for an open todo";
    EXPECT_EQ(row.statusLine().text(), QStringLiteral("Waiting"));
    ASSERT_TRUE(waitFor([&] { return statusOf(await.id) == "done"; }));
    followModel();
    EXPECT_EQ(row.statusLine().text(), QStringLiteral("Done"));
    EXPECT_TRUE(modelTodo(await.id)->awaitEndedAt.has_value()) << "answered as received";
}

TEST_F(LinkedTodoRowTest, AFailedCompletionClearsTheFlagAndTheMarkFallsBack) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    LinkedTodoRow& row = rowFor(todo);
    model().dek.set(std::nullopt);  // locked: the write is refused
    click(&row.check());
    EXPECT_TRUE(waitFor([&] { return !row.check().finishing(); }));
    EXPECT_EQ(row.check().glyph().look(), DoneCheckGlyph::Look::open);
    EXPECT_EQ(statusOf(todo.id), "open");
}

TEST_F(LinkedTodoRowTest, ASuggestionShowsItsActionsUnlessTheRowIsLocked) {
    const Todo proposed = seedTodoWith("Book the venue", TodoStatus::proposed());
    {
        // The inner block ends this reference before the next rowFor() destroys the row it points
        // to.
        LinkedTodoRow& lockedRow = rowFor(proposed, locked(true));
        EXPECT_EQ(lockedRow.proposedActions(), nullptr);
        EXPECT_EQ(lockedRow.editButton(), nullptr);
        EXPECT_FALSE(lockedRow.check().isEnabled());
    }
    LinkedTodoRow& row = rowFor(proposed);
    ASSERT_NE(row.proposedActions(), nullptr);
    click(&row.proposedActions()->acceptButton());
    ASSERT_TRUE(waitFor([&] { return statusOf(proposed.id) == "open"; }));
    followModel();
    settle();
    EXPECT_EQ(row.proposedActions(), nullptr);
    EXPECT_TRUE(row.check().isEnabled());
    EXPECT_EQ(row.statusLine().text(), QStringLiteral("No date"));
}

TEST_F(LinkedTodoRowTest, EditGoesToTheOwnerElseTheSheetElseTheDetailPane) {
    const Todo todo = seedTodoWith("Pay rent", TodoStatus::open());
    const Note thought = seedNote("Rent and bills");
    struct Case {
        const char* name;
        bool withOwner;
        bool editInSheet;
        std::optional<std::string> owner;
        bool sheet;
        std::optional<std::string> windowTodo;
    };
    const std::vector<Case> cases{
        {"the owner's place wins over the sheet", true, true, todo.id, false, std::nullopt},
        {"the owner's place", true, false, todo.id, false, std::nullopt},
        {"the sheet", false, true, std::nullopt, true, std::nullopt},
        {"the detail pane", false, false, std::nullopt, false, todo.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model().setWindowNoteId(thought.id);
        std::optional<std::string> handed;
        LinkedTodoRow::Options options;
        options.editInSheet = c.editInSheet;
        // The callback keeps a reference to this case's own variable, so Edit may be clicked only
        // within the same pass of the loop.
        if (c.withOwner) options.openTodo = [&handed](const std::string& id) { handed = id; };
        LinkedTodoRow& row = rowFor(todo, std::move(options));
        ASSERT_NE(row.editButton(), nullptr);
        EXPECT_EQ(readingOf(*row.editButton()).name, QStringLiteral("Edit todo Pay rent"));
        EXPECT_EQ(row.editButton()->text(), QStringLiteral("Edit"));

        click(row.editButton());
        EXPECT_EQ(handed, c.owner);
        EXPECT_EQ(row.editing(), c.sheet);
        EXPECT_EQ(model().windowTodoId.get(), c.windowTodo);
        EXPECT_EQ(model().windowNoteId.get().has_value(), !c.windowTodo.has_value()) << "the todo replaces the thought";
        // There is a sheet only in the third case, so the other cases skip this block.
        if (LinkedTodoSheet* sheet = row.sheet()) {
            EXPECT_EQ(sheet->todoId(), todo.id);
            ASSERT_NE(sheet->content(), nullptr);
            EXPECT_EQ(static_cast<QLabel*>(sheet->content())->text(), QStringLiteral("Editing ") + todo.id.c_str());
            sheet->reject();
            settle();
            EXPECT_FALSE(row.editing()) << "closing the sheet ends the editing";
        }
        model().setWindowTodoId(std::nullopt);
    }
}

TEST_F(LinkedTodoRowTest, TwoHundredTodosOfOneThoughtEachActOnTheirOwn) {
    const Note thought = seedNote("Moving house");
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    for (int index = 0; index < 200; ++index) {
        // The index spreads the creation times a millisecond apart. The last is 199 ms after the
        // first and still well before now.
        Todo todo = fixtures::openTodoMadeAt(now() - 60'000 + index, "todo-move-" + std::to_string(index),
                                             "Box " + std::to_string(index));
        todo.noteId = thought.id;
        fixtures::seeds::addTodo(snapshot, todo, *model().dek.get());
    }
    model().remoteSnapshot.set(std::move(snapshot));
    model().loadCatalog();
    const std::vector<Todo> linked = model().linkedTodos(thought.id);
    ASSERT_EQ(linked.size(), 200u);

    QWidget column;
    auto* rows = new QVBoxLayout(&column);
    std::vector<LinkedTodoRow*> made;
    for (const Todo& todo : linked) {
        LinkedTodoRow::Options options;
        // rowFor() keeps a single row, so these rows are made directly and need the fixture's
        // clock set by hand.
        options.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; };
        made.push_back(new LinkedTodoRow(model(), todo, std::move(options)));
        // The rows are made without a parent. Adding them to the layout hands them to the column,
        // which deletes them when the test ends.
        rows->addWidget(made.back());
    }
    column.show();

    LinkedTodoRow& picked = *made[150];
    click(&picked.check());
    ASSERT_TRUE(waitFor([&] { return statusOf(picked.todo().id) == "done"; }));
    for (LinkedTodoRow* row : made) row->setTodo(*modelTodo(row->todo().id));
    for (LinkedTodoRow* row : made) {
        EXPECT_EQ(row->statusLine().text(), row == &picked ? QStringLiteral("Done") : QStringLiteral("No date"))
            << row->todo().id;
    }
    click(made[10]->editButton());
    EXPECT_EQ(model().windowTodoId.get(), made[10]->todo().id);
}

}  // namespace linked_todo_row_tests
}  // namespace vevu
