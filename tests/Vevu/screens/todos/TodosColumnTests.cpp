// The todos column through real widgets: the filter and its stored form,
// the counted segments, the add row, the lists under each filter, and what
// the column does when the vault is empty, locked, very large or changed
// from elsewhere.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Vevu/screens/common/EmptyStateView.hpp"
#include "Vevu/screens/common/HeadingLabel.hpp"
#include "Vevu/screens/common/SettingsKeys.hpp"
#include "Vevu/screens/todos/ProposedTodoCard.hpp"
#include "Vevu/screens/todos/SharedTodoCard.hpp"
#include "Vevu/screens/todos/TodoAddRow.hpp"
#include "Vevu/screens/todos/TodoCard.hpp"
#include "Vevu/screens/todos/TodoCheck.hpp"
#include "Vevu/screens/todos/TodosColumn.hpp"
#include "kit/LazyCardList.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu {
namespace todos_column_tests {

using fixtures::localMs;
using fixtures::openTodo;
using fixtures::openTodoMadeAt;

using Filter = TodosColumn::Filter;

class TodosColumnTest : public fixtures::TodoScreenTest {
protected:
    // Can be called again within one test. The new column is built before the assignment destroys
    // the old one, so a reference from an earlier call dangles afterwards, and the other helpers
    // read the newest column.
    TodosColumn& shown() {
        column_ = std::make_unique<TodosColumn>(model(), screenParts());
        column_->resize(420, 900);
        column_->show();
        settle();
        return *column_;
    }
    [[nodiscard]] QString segmentText(Filter filter) const { return column_->segment(filter).text(); }
    void choose(Filter filter) {
        click(&column_->segment(filter));
        settle();
    }
    [[nodiscard]] std::vector<std::string> keys() const {
        std::vector<std::string> keys;
        for (const LazyRow& row : column_->list().rows()) keys.push_back(row.key);
        return keys;
    }
    // Returns the raw stored string, so a test can tell an unknown value left in place from one
    // the column replaced with its own.
    [[nodiscard]] std::optional<std::string> storedFilter() const {
        return settings().get<std::string>(settings_keys::todosFilter);
    }
    // widgetFor gives null for a row that has no widget, and dynamic_cast passes null through, so
    // such rows are skipped. Null means that no live row is an empty view.
    [[nodiscard]] EmptyStateView* emptyView() const {
        for (const LazyRow& row : column_->list().rows()) {
            if (auto* view = dynamic_cast<EmptyStateView*>(column_->list().widgetFor(row.key))) return view;
        }
        return nullptr;
    }
    // Needs the open filter, as the other filters have no add row. The field is looked up afresh
    // on each call, so callers needn't rely on a row that an update of the list may have replaced.
    // EXPECT is used because ASSERT can't return from a function with a result.
    QLineEdit& addField() const {
        TodoAddRow* row = column_->addRow();
        EXPECT_NE(row, nullptr);
        return row->field();
    }

    // Members of a derived class are destroyed before those of its base, so the column goes before
    // anything the base fixture holds as a member.
    std::unique_ptr<TodosColumn> column_;
};

TEST_F(TodosColumnTest, TheStoredFilterIsReadExactlyAndOnlyAClickWritesIt) {
    struct Case {
        std::optional<std::string> stored;
        Filter shown;
    };
    // Matching is exact: "done " with its trailing space falls back to open, just as a missing
    // value does, and stays stored as it was.
    for (const Case& c :
         {Case{std::nullopt, Filter::open}, Case{"open", Filter::open}, Case{"Proposed", Filter::proposed},
          Case{"Done", Filter::done}, Case{"done ", Filter::open}}) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        if (c.stored) {
            settings().set(settings_keys::todosFilter, *c.stored);
        } else {
            // Clears the key outright, so this case holds wherever it stands in the list.
            settings().remove(settings_keys::todosFilter);
        }
        TodosColumn& column = shown();
        EXPECT_EQ(column.filter(), c.shown);
        EXPECT_TRUE(column.segment(c.shown).isChecked());
        EXPECT_EQ(storedFilter(), c.stored) << "reading writes nothing";
    }
    // The last case left "done " stored and the open filter showing, so this click is a real
    // change and must replace the odd value with "Done".
    choose(Filter::done);
    EXPECT_EQ(storedFilter(), "Done");
    EXPECT_EQ(column_->filter(), Filter::done);
    EXPECT_TRUE(column_->segment(Filter::done).isChecked());
    EXPECT_FALSE(column_->segment(Filter::open).isChecked());
}

TEST_F(TodosColumnTest, AFilterWrittenElsewhereMovesTheSelectionAtOnce) {
    seedTodoWith("Buy milk", TodoStatus::open());
    const Todo done = seedTodoWith("Paint the fence", TodoStatus::done());
    TodosColumn& column = shown();
    struct Case {
        std::string written;
        Filter shown;
    };
    // "Done" comes twice, with "Proposed" between, to show that the selection also returns to a
    // filter it has left. The unknown value moves it to open yet remains stored.
    for (const Case& c : {Case{"Done", Filter::done}, Case{"Proposed", Filter::proposed}, Case{"Done", Filter::done},
                          Case{"nonsense", Filter::open}}) {
        SCOPED_TRACE(c.written);
        writeSetting(settings_keys::todosFilter, JSONValue(c.written));
        EXPECT_EQ(column.filter(), c.shown);
        EXPECT_TRUE(column.segment(c.shown).isChecked());
        EXPECT_EQ(storedFilter(), c.written) << "following writes nothing back";
    }
    writeSetting(settings_keys::todosFilter, JSONValue(std::string("Done")));
    EXPECT_EQ(keys(), (std::vector<std::string>{"todo:" + done.id}));
}

TEST_F(TodosColumnTest, SegmentsCountWhatTheSearchLeavesAndNeverTheAssignedTodos) {
    seedTodoWith("Buy milk", TodoStatus::open());
    seedTodoWith("Buy bread", TodoStatus::open());
    seedTodoWith("Call the roofer", TodoStatus::proposed());
    seedTodoWith("Paint the fence", TodoStatus::done());
    const Todo shared = openTodoMadeAt(now() - 60'000, "todo-shared-1", "Buy paint");
    model().sharedBrains.set({sharedBrainWith({shared})});
    TodosColumn& column = shown();

    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 2"));
    EXPECT_EQ(segmentText(Filter::proposed), QStringLiteral("Proposed 1"));
    EXPECT_EQ(segmentText(Filter::done), QStringLiteral("Done 1"));
    EXPECT_EQ(readingOf(column.segment(Filter::open)).name, QStringLiteral("Open 2"));

    model().searchQuery.set("buy milk");
    settle();
    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 1"));
    EXPECT_EQ(segmentText(Filter::proposed), QStringLiteral("Proposed 0"));

    model().searchQuery.set("   ");
    settle();
    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 2")) << "spaces are no search";
}

TEST_F(TodosColumnTest, TheOpenFilterListsAssignedTodosApartFromTheDayGroups) {
    const Todo mine = seedTodo("Pay rent", now() + 3'600'000);
    Todo shared = openTodoMadeAt(now() - 60'000, "todo-shared-1", "Buy paint");
    shared.dueAt = now() + 3'600'000;
    model().sharedBrains.set({sharedBrainWith({shared})});
    seedTodoWith("Call the roofer", TodoStatus::proposed());
    seedTodoWith("Call the plumber", TodoStatus::proposed());
    TodosColumn& column = shown();

    EXPECT_EQ(keys()[0], "add");
    EXPECT_EQ(keys()[1], "heading:assigned");
    EXPECT_EQ(keys()[2], "shared:" + shared.id);
    EXPECT_EQ(keys()[3], "heading:actionable");
    EXPECT_TRUE(keys()[4].starts_with("proposed:"));
    EXPECT_EQ(keys()[5], "group:Today");
    EXPECT_EQ(keys()[6], "todo:" + mine.id);
    EXPECT_EQ(keys().size(), 7u) << "one proposed todo, the shared one only under its heading";
    EXPECT_NE(dynamic_cast<SharedTodoCard*>(column.list().widgetFor("shared:" + shared.id)), nullptr);
    EXPECT_NE(dynamic_cast<TodoCard*>(column.list().widgetFor("todo:" + mine.id)), nullptr);
}

TEST_F(TodosColumnTest, EveryFilterOfAnEmptyVaultShowsItsEmptyStateAndTheAddRowWorks) {
    struct Case {
        Filter filter;
        QString title;
    };
    TodosColumn& column = shown();
    for (const Case& c : {Case{Filter::open, "Nothing to do"}, Case{Filter::proposed, "Nothing waiting"},
                          Case{Filter::done, "Nothing done yet"}}) {
        SCOPED_TRACE(c.title.toStdString());
        choose(c.filter);
        ASSERT_NE(emptyView(), nullptr);
        EXPECT_EQ(emptyView()->titleLabel().text(), c.title);
    }
    // The spaces around the word must be trimmed before it is quoted in the empty view's title.
    model().searchQuery.set("  milk ");
    settle();
    for (const Filter filter : {Filter::open, Filter::proposed, Filter::done}) {
        choose(filter);
        ASSERT_NE(emptyView(), nullptr);
        EXPECT_EQ(emptyView()->titleLabel().text(), QStringLiteral("No Results for \u201Cmilk\u201D"));
    }
    // The loop above ended on the done filter, which is what makes the add row absent here.
    EXPECT_EQ(column.addRow(), nullptr) << "only the open filter has the add row";
    choose(Filter::open);
    EXPECT_NE(column.addRow(), nullptr) << "the add row stays above the search's empty view";

    model().searchQuery.set("");
    settle();
    typeInto(&addField(), QStringLiteral("Buy milk"));
    press(&addField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return model().todos->size() == 1; }));
    EXPECT_EQ(model().todos->front().title, "Buy milk");
}

TEST_F(TodosColumnTest, TheAddFieldEmptiesAtOnceKeepsTheFocusAndGetsABlankTextBack) {
    shown();
    QLineEdit& field = addField();
    typeInto(&field, QStringLiteral("Buy milk"));
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&field, &returnKey);
    EXPECT_TRUE(returnKey.isAccepted()) << "Return stays in the field";
    EXPECT_EQ(field.text(), QString()) << "at once";
    EXPECT_TRUE(waitFor([&] { return model().todos->size() == 1; }));
    settle();
    EXPECT_EQ(addField().text(), QString());
    EXPECT_TRUE(addField().hasFocus()) << "the new card took no activation";

    struct Case {
        QString typed;
    };
    for (const Case& c : {Case{QString()}, Case{QStringLiteral("   ")}}) {
        SCOPED_TRACE(c.typed.toStdString());
        addField().setText(c.typed);
        press(&addField(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return addField().text() == c.typed; }));
        EXPECT_TRUE(addField().hasFocus());
        EXPECT_EQ(model().todos->size(), 1u) << "nothing filed";
    }
}

TEST_F(TodosColumnTest, TheDoneFilterShowsTheHundredLastDoneAndCountsThemAll) {
    for (int index = 0; index < 150; ++index) {
        Todo todo =
            openTodoMadeAt(now() - 86'400'000, "todo-done-" + std::to_string(index), "Done " + std::to_string(index));
        todo.status = TodoStatus::done();
        // A higher index means a later completion, so the order runs from 149 down. A hundred rows
        // then end at 50, and 0 to 49 are counted in the segment but not listed.
        todo.completedAt = now() - 1'000'000 + index;
        seedTodo(todo);
    }
    settings().set(settings_keys::todosFilter, std::string("Done"));
    TodosColumn& column = shown();
    EXPECT_EQ(segmentText(Filter::done), QStringLiteral("Done 150"));
    EXPECT_EQ(column.list().count(), 100u);
    EXPECT_EQ(keys().front(), "todo:todo-done-149");
    EXPECT_EQ(keys().back(), "todo:todo-done-50");
}

TEST_F(TodosColumnTest, CompletingFromTheListMovesTheTodoToDoneOnceFiled) {
    setDoneAnimation(false);
    const Todo todo = seedTodo("Pay rent");
    TodosColumn& column = shown();
    auto* card = dynamic_cast<TodoCard*>(column.list().widgetFor("todo:" + todo.id));
    ASSERT_NE(card, nullptr);
    click(&card->check());
    EXPECT_TRUE(waitFor([&] { return segmentText(Filter::done) == QStringLiteral("Done 1"); }));
    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 0"));
}

TEST_F(TodosColumnTest, ATodoDeletedElsewhereClosesItsOpenMenuAndAlert) {
    const Todo todo = seedTodo("Pay rent");
    const Todo other = seedTodo("Buy milk");
    TodosColumn& column = shown();
    auto* card = dynamic_cast<TodoCard*>(column.list().widgetFor("todo:" + todo.id));
    ASSERT_NE(card, nullptr);
    card->setFocus();
    press(card, Qt::Key_Menu);
    // QPointer turns null when its object is deleted, so the wait below can accept either a
    // destroyed menu or alert or one that is merely hidden.
    QPointer<QMenu> menu = card->findChild<QMenu*>();
    ASSERT_FALSE(menu.isNull());
    QPointer<QMessageBox> alert = card->confirmDelete();

    (void)runtime().run(model().deleteTodo(todo.id));  // as a pull from another device would
    settle();
    EXPECT_TRUE(
        waitFor([&] { return (menu.isNull() || !menu->isVisible()) && (alert.isNull() || !alert->isVisible()); }));
    EXPECT_FALSE(modelTodo(todo.id).has_value());
    EXPECT_TRUE(modelTodo(other.id).has_value()) << "no action reached another todo";
    EXPECT_EQ(keys().back(), "todo:" + other.id);
}

TEST_F(TodosColumnTest, ALockedVaultShowsWhatTheModelHoldsAndActionsDoNotCrash) {
    const Todo todo = seedTodo("Pay rent");
    TodosColumn& column = shown();
    model().dek.set(std::nullopt);
    model().todos.set({});
    settle();
    ASSERT_NE(emptyView(), nullptr);
    EXPECT_EQ(column.list().count(), 2u);
    typeInto(&addField(), QStringLiteral("Buy milk"));
    press(&addField(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return addField().text() == QStringLiteral("Buy milk"); }))
        << "nothing filed: the text comes back";
    for (const Filter filter : {Filter::proposed, Filter::done, Filter::open}) choose(filter);
    (void)todo;
}

TEST_F(TodosColumnTest, FiveThousandTodosDueTodayAndAHugeTitleStayUsable) {
    VaultSnapshot snapshot = model().remoteSnapshot.get();
    std::vector<Todo> todos;
    for (int index = 0; index < 5000; ++index) {
        Todo todo =
            openTodoMadeAt(now() - 60'000, "todo-today-" + std::to_string(index), "Due today " + std::to_string(index));
        todo.dueAt = now() + 60'000.0 * (index % 600);
        todos.push_back(todo);
    }
    todos.front().title = std::string(100'000, 'x');
    model().todos.set(todos);
    TodosColumn& column = shown();
    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 5000"));
    EXPECT_EQ(column.list().count(), 5002u);
    EXPECT_LT(column.list().liveKeys().size(), 60u) << "only the cards near the viewport are made";
    // The content height lies past the last valid offset, which is a viewport's height less, so
    // this also checks that scrolling too far still leaves live rows.
    column.list().setScrollOffset(column.list().contentHeight());
    settle();
    EXPECT_FALSE(column.list().liveKeys().empty());
}

TEST_F(TodosColumnTest, UpAndDownMoveBetweenCards) {
    // Due a minute apart, so this card stands directly above the second one and a single Down must
    // reach it.
    const Todo first = seedTodo("Pay rent", now() + 60'000);
    const Todo second = seedTodo("Buy milk", now() + 120'000);
    TodosColumn& column = shown();
    QWidget* firstCard = column.list().widgetFor("todo:" + first.id);
    ASSERT_NE(firstCard, nullptr);
    firstCard->setFocus();
    press(firstCard, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), column.list().widgetFor("todo:" + second.id));
}

// The service is down for this suite alone.
class TodosOfflineTest : public TodosColumnTest {};

TEST_F(TodosOfflineTest, WithTheServiceDownAddingAndCompletingFileOnThisComputer) {
    setDoneAnimation(false);
    const Todo rent = seedTodo("Pay rent");
    TodosColumn& column = shown();
    // Stopped only after the column is up, so the service is lost while the column is in use.
    fake().stop();

    typeInto(&addField(), QStringLiteral("Buy milk"));
    press(&addField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return model().todos->size() == 2; }));
    // Looked up after the add has been filed, since that changed the list's rows.
    auto* card = dynamic_cast<TodoCard*>(column.list().widgetFor("todo:" + rent.id));
    ASSERT_NE(card, nullptr);
    click(&card->check());
    EXPECT_TRUE(waitFor([&] { return statusOf(rent.id) == "done"; }));
    EXPECT_TRUE(waitFor([&] { return segmentText(Filter::done) == QStringLiteral("Done 1"); }));
    // The open one is the added "Buy milk"; "Pay rent" has moved to done. Both counts change with
    // no service to answer.
    EXPECT_EQ(segmentText(Filter::open), QStringLiteral("Open 1"));
    EXPECT_EQ(addField().text(), QString()) << "the add was filed: nothing comes back";
    settle();
    EXPECT_TRUE(model().needsPush.get()) << "both kept to push once the service answers";
    EXPECT_EQ(model().errorMessage.get(), std::nullopt) << "an unreachable service is retried, not shown";
}

}  // namespace todos_column_tests
}  // namespace vevu
