// The todo screens' tests: the screen fixture, with the todo screens' clock
// and timers on the model's fake clock, and a few ways to set the model up
// the way the todo screens read it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/todos/TodoScreenParts.hpp"
#include "shared/SharedBrainContents.hpp"
#include "support/TodoFixtures.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu::fixtures {

class TodoScreenTest : public ScreenTest {
protected:
    [[nodiscard]] TodoScreenParts screenParts() const {
        return TodoScreenParts{.clock = [this] { return CardMoment{.now = now(), .calendar = calendar()}; },
                               .timers = timers()};
    }

    // The todo as the model holds it now; none once it is gone.
    [[nodiscard]] std::optional<Todo> modelTodo(const std::string& id) const {
        const std::vector<Todo>& todos = model().todos.get();
        const auto found = std::find_if(todos.begin(), todos.end(), [&](const Todo& todo) { return todo.id == id; });
        return found == todos.end() ? std::nullopt : std::optional<Todo>(*found);
    }
    [[nodiscard]] std::string statusOf(const std::string& id) const {
        const std::optional<Todo> todo = modelTodo(id);
        return todo ? todo->status.rawValue() : "gone";
    }

    Todo seedTodoWith(std::string title, TodoStatus status, std::optional<std::string> noteId = std::nullopt) {
        Todo todo = openTodoMadeAt(now() - 120'000, "todo-made-" + std::to_string(++made_), std::move(title));
        todo.status = std::move(status);
        todo.noteId = std::move(noteId);
        if (todo.status.rawValue() == "done") todo.completedAt = now() - 60'000;
        return seedTodo(todo);
    }

    // The synchronised setting that lets the check animate.
    void setDoneAnimation(std::optional<bool> on) const {
        VaultSnapshot snapshot = model().remoteSnapshot.get();
        snapshot.settings.doneAnimation = on;
        model().remoteSnapshot.set(std::move(snapshot));
    }

    // An opened shared brain holding the todos, the first assigned to this
    // account; its only brain is its root.
    [[nodiscard]] SharedBrainContents sharedBrainWith(const std::vector<Todo>& todos) const {
        SharedBrainContents brain;
        brain.id = "brain-shared";
        brain.name = "Household";
        Brain root;
        root.id = "brain-shared";
        root.name = "Household";
        brain.brains = {root};
        brain.todos = todos;
        for (const Todo& todo : todos) brain.assignees[todo.id] = account().accountId;
        brain.writable = true;
        return brain;
    }

private:
    int made_ = 0;
};

}  // namespace vevu::fixtures
