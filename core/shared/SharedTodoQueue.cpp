// Queueing check-offs and re-opens of shared todos, and showing the queued
// ones over the opened todos until the service has them.
#include <cmath>

#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "model/VevuIds.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedTodoWrites {
namespace {

constexpr std::string_view doneStatus = "done";
constexpr std::string_view sentNudge = "sent";
constexpr std::string_view cancelledNudge = "cancelled";

// Whether a change to `done` alters a row in this state. A row without a
// readable status counts as not done.
bool changesRow(bool done, const JSONObject* row) {
    // A null row, a missing status and a non-string status all leave `text` null, so a check-off
    // changes such a row and a re-open does not.
    const JSONValue* status = row ? row->find("status") : nullptr;
    const std::string* text = status ? status->stringValue() : nullptr;
    const bool rowDone = text && *text == doneStatus;
    return done != rowDone;
}

void applyCheckOff(Todo& todo, double at) {
    todo.status = TodoStatus::done();
    todo.completedAt = at;
    todo.updatedAt = at;
    if (todo.nudgeStatus && *todo.nudgeStatus != sentNudge) todo.nudgeStatus = std::string(cancelledNudge);
}

void applyReopen(Todo& todo, double at) {
    if (todo.status != TodoStatus::done()) return;
    todo.status = TodoStatus::open();
    todo.completedAt.reset();
    todo.updatedAt = at;
}

}  // namespace

SharedBrainScope queue(std::string_view todoId, bool done, SharedBrainScope scope, const std::optional<std::string>& me,
                       bool hasKey, double now) {
    if (std::optional<Refusal> refusal = check(todoId, scope, me, hasKey)) throw *refusal;

    std::erase_if(scope.pendingTodos, [&](const PendingSharedTodo& entry) { return textEqual(entry.todoId, todoId); });
    if (changesRow(done, storedRow(todoId, scope.rows))) {
        // A time of 1700.9 is stored as 1700. The next occurrence's id is fixed now, so a push
        // that builds the entry again after a conflict names the same row instead of a second one.
        scope.pendingTodos.push_back(PendingSharedTodo{
            .todoId = std::string(todoId),
            .done = done,
            .at = std::trunc(now),
            .nextId = done ? std::optional<std::string>(VevuIds::newId("todo")) : std::nullopt,
        });
    }
    return scope;
}

std::vector<Todo> overlay(std::vector<Todo> todos, const std::vector<PendingSharedTodo>& pending) {
    if (pending.empty()) return todos;
    IdMap<const PendingSharedTodo*> latest;
    // Later entries overwrite earlier ones, which makes the last one count. The map holds pointers
    // into `pending`, which is not changed while they are in use.
    for (const PendingSharedTodo& entry : pending) entryForId(latest, entry.todoId) = &entry;
    for (Todo& todo : todos) {
        const PendingSharedTodo* const* found = findId(latest, todo.id);
        if (!found) continue;
        const PendingSharedTodo& entry = **found;
        if (entry.done) {
            applyCheckOff(todo, entry.at);
        } else {
            applyReopen(todo, entry.at);
        }
    }
    return todos;
}

}  // namespace vevu::SharedTodoWrites
