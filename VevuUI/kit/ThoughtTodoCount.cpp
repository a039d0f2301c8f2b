#include "kit/ThoughtTodoCount.hpp"

#include "model/TextEquality.hpp"
#include "platform/time/DateFormat.hpp"

namespace vevu {

ThoughtTodoCount::ThoughtTodoCount(const std::vector<Todo>& todos, std::string_view noteId) {
    for (const Todo& todo : todos) {
        if (!todo.noteId || !textEqual(*todo.noteId, noteId) || todo.status.rawValue() != "open") continue;
        ++open;
        if (todo.dueAt && (!nextDueAt || *todo.dueAt < *nextDueAt)) nextDueAt = todo.dueAt;
    }
}

std::optional<std::string> ThoughtTodoCount::label(const time::Calendar& calendar) const {
    if (open < 1) return std::nullopt;
    std::string text = open == 1 ? std::string("1 todo") : std::to_string(open) + " todos";
    if (!nextDueAt) return text;
    const std::string day = time::formatSkeleton(*nextDueAt, "MMMd", calendar);
    if (!day.empty()) text += " \u00B7 " + day;
    return text;
}

}  // namespace vevu
