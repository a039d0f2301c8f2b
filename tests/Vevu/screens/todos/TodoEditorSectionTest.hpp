// The todo editor's date, reminder and organize sections through the real
// editor over the model signed in to the fake service, their settling
// pickers on the model's fake clock.
#pragma once

#include <QApplication>
#include <QDateTimeEdit>

#include <algorithm>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/editor/TodoEditor.hpp"
#include "forms/SettlingDatePicker.hpp"
#include "forms/SwitchRow.hpp"
#include "tests/Vevu/screens/todos/TodoScreenTest.hpp"

namespace vevu::fixtures {

class TodoEditorSectionTest : public TodoScreenTest {
protected:
    TodoEditor& open(const std::string& todoId, std::optional<TodoScreenParts> parts = std::nullopt) {
        editor_ = std::make_unique<TodoEditor>(model(), todoId, std::function<void()>(), parts.value_or(screenParts()));
        editor_->resize(520, 1200);
        EXPECT_TRUE(showAndWait(*editor_));
        settle();
        return *editor_;
    }
    // Closes the editor and lets its writes end, pushes included: a row
    // seeded while one runs could be undone by it.
    void close() {
        editor_.reset();
        settle();
        drainWrites();
    }
    void drainWrites() {
        auto drained = std::make_shared<bool>(false);
        auto drain = [this, drained]() -> async::Task<> {
            auto nothing = []() -> async::Task<bool> { co_return true; };
            const bool ran = co_await model().serialVaultWrite<bool>(nothing);
            *drained = ran;
        };
        (void)async::spawn(model().runtime(), drain);
        ASSERT_TRUE(waitFor([&] { return *drained; }, std::chrono::seconds(30)));
    }

    // Moves the clock past a wait and lets the writes it started land.
    void pause(std::chrono::milliseconds by) {
        advance(by);
        settle();
        waitFor([] { return false; }, std::chrono::milliseconds(50));
    }
    // Waits until the model's todo meets the condition.
    bool todoBecomes(const std::string& id, const std::function<bool(const Todo&)>& condition) {
        return waitFor([&] {
            const std::optional<Todo> todo = modelTodo(id);
            return todo && condition(*todo);
        });
    }

    // A user's flip of a switch row.
    void flip(SwitchRow& row) { click(&row.box()); }
    // A user's pick in a settling picker.
    static void pick(SettlingDatePicker& picker, double ms) {
        picker.findChild<QDateTimeEdit*>()->setDateTime(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms)));
    }

    // Presses Tab from `start` until focus reaches `last` (at most 40
    // presses): every widget that held focus, in the order reached.
    std::vector<QWidget*> tabWalk(QWidget& start, QWidget* last) {
        start.setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> reached{QApplication::focusWidget()};
        for (int i = 0; i < 40 && reached.back() != last; ++i) {
            press(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() != reached.back()) reached.push_back(QApplication::focusWidget());
        }
        return reached;
    }
    // The widgets of `wanted` among those reached, in the order reached.
    static std::vector<QWidget*> amongReached(const std::vector<QWidget*>& reached,
                                              const std::vector<QWidget*>& wanted) {
        std::vector<QWidget*> inOrder;
        for (QWidget* widget : reached) {
            if (std::find(wanted.begin(), wanted.end(), widget) != wanted.end()) inOrder.push_back(widget);
        }
        return inOrder;
    }

    Todo seedTimed(std::string title, double dueAt, bool dateOnly = false) {
        Todo todo = openTodoMadeAt(now() - 120'000, "todo-timed-" + std::to_string(++seeded_), std::move(title));
        todo.dueAt = dueAt;
        todo.dateOnly = dateOnly;
        return seedTodo(todo);
    }

    // Puts the todo in the model's list as given, the sealed vault left as
    // it is: values no stored todo can hold (a stored number is always
    // finite) reach the editor only this way.
    void holdInModel(const Todo& todo) {
        std::vector<Todo> todos = model().todos.get();
        for (Todo& held : todos) {
            if (held.id == todo.id) held = todo;
        }
        model().todos.set(std::move(todos));
        settle();
    }

    void setSettings(std::optional<std::int64_t> reminderHour, std::optional<std::string> weekStart = std::nullopt) {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        snapshot.settings.defaultReminderHour = reminderHour;
        snapshot.settings.weekStart = std::move(weekStart);
        model().remoteSnapshot.set(std::move(snapshot));
        settle();
    }

    std::unique_ptr<TodoEditor> editor_;

private:
    int seeded_ = 0;
};

}  // namespace vevu::fixtures
