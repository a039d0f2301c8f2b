#include "Vevu/screens/thought/LinkedTodoFacts.hpp"

#include <optional>
#include <utility>

#include "kit/Utf8Text.hpp"
#include "planning/TodoMeta.hpp"

namespace vevu::linked_todo {

bool isDone(const Todo& todo) { return todo.status.rawValue() == "done"; }

bool isProposed(const Todo& todo) { return todo.status.rawValue() == "proposed"; }

bool completes(const Todo& todo) {
    const std::string status = todo.status.rawValue();
    return status == "open" || status == "waiting";
}

StatusLine statusLine(const Todo& todo, const CardMoment& moment) {
    const std::string status = todo.status.rawValue();
    if (status == "done") return {"Done"};
    if (status == "proposed") return {"Suggested todo."};
    if (status == "waiting") return {"Waiting"};
    std::optional<std::string> due = TodoMeta::due(todo, moment.now, moment.calendar, moment.calendar);
    if (!due) return {"No date"};
    if (TodoMeta::isOverdue(todo, moment.now, moment.calendar)) return {"Overdue \u00B7 " + *due, true};
    return {std::move(*due)};
}

QString checkLabel(const Todo& todo) {
    return (isDone(todo) ? QStringLiteral("Reopen ") : QStringLiteral("Done: ")) + toQString(todo.title);
}

DoneCheckGlyph::Look checkLook(const Todo& todo, bool finishing) {
    if (isDone(todo) || finishing) return DoneCheckGlyph::Look::done;
    if (isProposed(todo)) return DoneCheckGlyph::Look::proposed;
    return DoneCheckGlyph::Look::open;
}

}  // namespace vevu::linked_todo
