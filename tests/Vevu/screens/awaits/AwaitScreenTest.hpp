// The await screens' tests: the screen fixture with a few ways to seed
// awaits as another device would write them, and to read them back.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/TodoFixtures.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"

namespace vevu::fixtures {

class AwaitScreenTest : public ScreenTest {
protected:
    static constexpr double hourMs = 3'600'000;
    static constexpr double dayMs = 24 * hourMs;

    // An active await waiting since two days ago, checked on at `checkOnAt`;
    // made, not seeded.
    Todo waiting(std::string title, std::optional<double> checkOnAt, std::vector<std::string> personIds = {}) {
        Todo todo = openTodoMadeAt(now() - 2 * dayMs, "await-" + std::to_string(++made_), std::move(title));
        todo.kind = std::string(Todo::awaitKind);
        todo.status = TodoStatus::waiting();
        todo.waitingSince = now() - 2 * dayMs;
        todo.followUpAt = checkOnAt;
        if (!personIds.empty()) todo.personIds = std::move(personIds);
        return todo;
    }
    Todo seedWaiting(std::string title, std::optional<double> checkOnAt, std::vector<std::string> personIds = {}) {
        return held(seedAwait(waiting(std::move(title), checkOnAt, std::move(personIds))));
    }
    // An await that ended an hour ago: answered ("done") or dropped
    // ("dismissed").
    Todo seedEnded(std::string title, TodoStatus status, std::vector<std::string> personIds = {}) {
        Todo todo = openTodoMadeAt(now() - 5 * dayMs, "ended-" + std::to_string(++made_), std::move(title));
        todo.kind = std::string(Todo::awaitKind);
        todo.status = std::move(status);
        todo.awaitedSince = now() - 5 * dayMs;
        todo.awaitEndedAt = now() - hourMs;
        todo.updatedAt = now() - hourMs;
        if (todo.status.rawValue() == "done") todo.completedAt = now() - hourMs;
        if (!personIds.empty()) todo.personIds = std::move(personIds);
        return held(seedAwait(todo));
    }
    // A todo that was an await until two hours ago.
    Todo seedFormerAwait(std::string title) {
        Todo todo = openTodoMadeAt(now() - 5 * dayMs, "former-" + std::to_string(++made_), std::move(title));
        todo.awaitedSince = now() - 5 * dayMs;
        todo.awaitEndedAt = now() - 2 * hourMs;
        todo.updatedAt = now() - 2 * hourMs;
        return held(seedTodo(todo));
    }
    // The seeded todo once the model's catalog holds it, and the screens
    // have followed.
    Todo held(Todo todo) {
        EXPECT_TRUE(waitFor([&] { return modelTodo(todo.id).has_value(); })) << todo.id;
        settle();
        return todo;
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

    // Moves the model's clock to a wall time later than now.
    void advanceTo(double wallMs) { advance(std::chrono::milliseconds(static_cast<std::int64_t>(wallMs - now()))); }

private:
    int made_ = 0;
};

}  // namespace vevu::fixtures
