// The pure edits of opened todos: applying an editor's patch, changing the
// status, completing (with the next occurrence of a repeating todo),
// reopening, moving to tomorrow and dropping the nudges of a thought's
// todos. Each takes values and returns new ones; none fails. The todo writes
// find, open and reseal the rows around them.
//
// Times are milliseconds since 1970. Every time an edit stamps is `now` cut
// to whole milliseconds, the same value wherever one edit sets several.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/Todo.hpp"
#include "model/TodoRecurrence.hpp"
#include "model/TodoStatus.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/TodoChange.hpp"

namespace vevu::VaultEdits {

// The todo with the patch applied and `updatedAt` stamped. The nudge follows
// the due time: a due ahead of `now` arms it at the due, one at or before
// `now` disarms it. A patch that cannot apply (a new day or time of day on a
// todo without a due, a new time of day on a date-only todo, moving a nudge
// that is not live) is refused as a whole: the todo comes back as it came.
[[nodiscard]] Todo updateTodo(Todo todo, const TodoChange& change, double now, const time::Calendar& calendar);

// The todo in the new status, stamped; completion time and nudge follow:
// "done" completes it and cancels a nudge not yet sent, "dismissed" cancels
// any nudge, the open states clear the completion. A status this build does
// not know changes nothing else.
[[nodiscard]] Todo setTodoStatus(Todo todo, const TodoStatus& status, double now);

// A done todo open again; any other todo unchanged.
[[nodiscard]] Todo reopenTodo(Todo todo, double now);

struct Completion {
    Todo done;
    // The next occurrence of a repeating todo, a new row.
    std::optional<Todo> next;

    bool operator==(const Completion&) const = default;
};

// Completes a todo, or answers an active await. A repeating todo also gets
// its next occurrence, due on the rule's next day after today, keeping the
// old time of day; its nudge moves along with the due unless it was
// cancelled or the thought is archived. The checklist is left to the caller.
[[nodiscard]] Completion completeTodo(const Todo& todo, bool noteArchived, double now, const time::Calendar& calendar);

// Tomorrow at the todo's time of day, or at `defaultHour` as a whole day
// for a todo without a due or with a date-only one.
[[nodiscard]] TodoChange::Due tomorrow(const Todo& todo, double now, int defaultHour, const time::Calendar& calendar);

// The next due time of an older fixed repeat after `previousDue`; none for
// no repeat.
[[nodiscard]] std::optional<double> nextDueAt(double previousDue, TodoRecurrence recurrence, double now,
                                              const time::Calendar& calendar);

// The todos of a thought that goes away lose their nudges: its active
// awaits are dropped, and nudges still to be sent are cancelled. Todos of
// other thoughts are returned untouched, in the same order.
[[nodiscard]] std::vector<Todo> cancelNudges(std::vector<Todo> todos, std::string_view noteId, double now);

}  // namespace vevu::VaultEdits
