// The open todos of a thought, as its card sums them up: how many, and when
// the first of them is due ("3 todos · Mar 1").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Todo.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct ThoughtTodoCount {
    std::int64_t open = 0;
    std::optional<double> nextDueAt;  // ms since 1970; the earliest due time of the open todos

    ThoughtTodoCount() = default;
    ThoughtTodoCount(std::int64_t openCount, std::optional<double> earliestDue)
        : open(openCount), nextDueAt(earliestDue) {}

    // Counts the todos of the note (by `noteId`, canonically equal) whose
    // status is "open"; todos of other notes, without a note, or in any
    // other status do not count. The earliest due time is the first one met,
    // replaced by each strictly smaller one after it.
    ThoughtTodoCount(const std::vector<Todo>& todos, std::string_view noteId);

    // None below one todo; "1 todo" or "<n> todos", then " · " and the
    // first due day as the calendar's locale writes month and day ("Mar 5")
    // in its zone. The day is left out when the calendar cannot write it.
    [[nodiscard]] std::optional<std::string> label(const time::Calendar& calendar) const;

    // Equal counts and the same due time or none on both sides.
    bool operator==(const ThoughtTodoCount&) const = default;
};

}  // namespace vevu
