// The texts of a todo card that are not widgets: the name of the thought a
// todo came from, and the one status line under its title. TodoCardContent
// offers them as its own (TodoCardContent::thoughtLabel).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/CardClock.hpp"
#include "model/Todo.hpp"

namespace vevu {

// Sub-items ticked off and sub-items in all.
struct TodoProgress {
    std::int64_t done = 0;
    std::int64_t total = 0;
};

struct TodoStatusLine {
    std::string text;
    bool overdue = false;  // drawn in red

    bool operator==(const TodoStatusLine&) const = default;
};

struct TodoCardText {
    // The note's title trimmed of spaces and line ends, unless it is empty
    // or, ignoring letter case, the todo's own title trimmed the same way:
    // then "From a thought".
    [[nodiscard]] static std::string thoughtLabel(std::string_view todoTitle,
                                                  const std::optional<std::string>& noteTitle);

    // The first that applies: "Done " and when it was done (wide units)
    // for a done todo that records it; the reason; the due text, after
    // "Overdue · " when overdue. None for a todo with none of them. The
    // reason and the due text are red when the todo is overdue.
    [[nodiscard]] static std::optional<TodoStatusLine> statusLine(const Todo& todo,
                                                                  const std::optional<std::string>& reason,
                                                                  const CardMoment& moment);

    // "2 of 5", and what assistive technology reads: "2 of 5 sub-items done".
    [[nodiscard]] static std::string progressText(TodoProgress progress);
    [[nodiscard]] static std::string progressSpoken(TodoProgress progress);
};

}  // namespace vevu
