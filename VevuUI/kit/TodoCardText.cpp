#include "kit/TodoCardText.hpp"

#include "model/TextEquality.hpp"
#include "planning/TodoMeta.hpp"
#include "platform/text/Case.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/RelativeDate.hpp"

namespace vevu {

std::string TodoCardText::thoughtLabel(std::string_view todoTitle, const std::optional<std::string>& noteTitle) {
    const std::string note = text::trimSpacesAndLineEnds(noteTitle.value_or(""));
    const std::string todo = text::trimSpacesAndLineEnds(todoTitle);
    if (!note.empty() && !textEqual(text::lowercased(note), text::lowercased(todo))) return note;
    return "From a thought";
}

std::optional<TodoStatusLine> TodoCardText::statusLine(const Todo& todo, const std::optional<std::string>& reason,
                                                       const CardMoment& moment) {
    if (todo.status.rawValue() == "done" && todo.completedAt) {
        return TodoStatusLine{
            "Done " + time::relativeDate(*todo.completedAt, moment.now, time::RelativeUnits::wide, moment.calendar),
            false};
    }
    const bool overdue = TodoMeta::isOverdue(todo, moment.now, moment.calendar);
    if (reason) return TodoStatusLine{*reason, overdue};
    std::optional<std::string> due = TodoMeta::due(todo, moment.now, moment.calendar, moment.calendar);
    if (!due) return std::nullopt;
    return TodoStatusLine{overdue ? "Overdue \u00B7 " + *due : std::move(*due), overdue};
}

std::string TodoCardText::progressText(TodoProgress progress) {
    return std::to_string(progress.done) + " of " + std::to_string(progress.total);
}

std::string TodoCardText::progressSpoken(TodoProgress progress) { return progressText(progress) + " sub-items done"; }

}  // namespace vevu
