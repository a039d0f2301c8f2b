// Status changes of a todo and what they mean for its completion and nudge.
#include <cmath>
#include <utility>

#include "planning/Awaits.hpp"
#include "planning/NudgeStatus.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu::VaultEdits {

Todo setTodoStatus(Todo todo, const TodoStatus& status, double now) {
    const double stamp = std::trunc(now);
    todo.status = status;
    todo.updatedAt = stamp;
    // Raw values decide, also for a status read as an unknown text.
    switch (TodoStatus::fromRawValue(status.rawValue()).kind()) {
        case TodoStatus::Case::proposed:
        case TodoStatus::Case::open:
        case TodoStatus::Case::waiting: todo.completedAt.reset(); break;
        case TodoStatus::Case::done:
            todo.completedAt = stamp;
            todo.nudgeStatus = NudgeStatus::cancelledUnlessSent(todo.nudgeStatus);
            break;
        case TodoStatus::Case::dismissed:
            todo.completedAt.reset();
            if (todo.nudgeStatus) todo.nudgeStatus = std::string(NudgeStatus::cancelled);
            break;
        // A status this build does not know is still set and stamped above, but completion time
        // and nudge stay as they were.
        case TodoStatus::Case::other: break;
    }
    return todo;
}

Todo reopenTodo(Todo todo, double now) {
    if (todo.status.rawValue() != TodoStatus::done().rawValue()) return todo;
    todo.status = TodoStatus::open();
    todo.completedAt.reset();
    todo.updatedAt = std::trunc(now);
    return todo;
}

TodoChange::Due tomorrow(const Todo& todo, double now, int defaultHour, const time::Calendar& calendar) {
    const std::optional<double> today = calendar.startOfDay(now);
    // Steps one calendar day from the start of today rather than adding 24 hours, which could miss
    // the day when clocks change.
    const double day = today ? calendar.addingDays(1, *today).value_or(now) : now;
    const auto at = [&](int hour, int minute) {
        return std::trunc(calendar.settingTime(day, hour, minute).value_or(day));
    };
    if (!todo.dueAt || todo.dateOnly == true) return TodoChange::Due::at(at(defaultHour, 0), true);
    const std::optional<time::DateComponents> due = calendar.components(*todo.dueAt);
    return TodoChange::Due::at(due ? at(due->hour, due->minute) : at(defaultHour, 0), false);
}

std::vector<Todo> cancelNudges(std::vector<Todo> todos, std::string_view noteId, double now) {
    const double stamp = std::trunc(now);
    for (Todo& todo : todos) {
        if (!todo.noteId || *todo.noteId != noteId) continue;
        if (todo.isActiveAwait()) {
            todo = Awaits::drop(std::move(todo), stamp);
            todo.nudgeStatus = NudgeStatus::cancelledUnlessSent(todo.nudgeStatus);
        } else if (todo.nudgeStatus && *todo.nudgeStatus != NudgeStatus::sent &&
                   *todo.nudgeStatus != NudgeStatus::cancelled) {
            todo.nudgeStatus = std::string(NudgeStatus::cancelled);
            todo.updatedAt = stamp;
        }
    }
    return todos;
}

}  // namespace vevu::VaultEdits
