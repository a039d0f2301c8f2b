// The todo screens' lists: open, proposed and done todos, and the open ones
// grouped by due day (overdue, today, upcoming, no date).
#pragma once

#include <vector>

#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "planning/TodoGroup.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

struct TodoLists {
    std::vector<Todo> open;
    std::vector<Todo> proposed;
    std::vector<Todo> done;  // most recently completed first

    bool operator==(const TodoLists&) const = default;
};

// One group of a grouped list; never empty.
struct TodoGroupRows {
    TodoGroup group;
    std::vector<Todo> todos;

    bool operator==(const TodoGroupRows&) const = default;
};

namespace TodoList {

// The visible todos (VaultEdits::visibleTodos) by status, in their order;
// the done list by completion time (else last change), newest first, ties
// kept in order. Other statuses are in none of the lists.
[[nodiscard]] TodoLists lists(const std::vector<Todo>& todos, const std::vector<Note>& notes);

// Undated without a due time; overdue when open and due before today began;
// today when due on the day of `now`; else upcoming. A todo that is not
// open is never overdue: with a past due day it is upcoming.
[[nodiscard]] TodoGroup group(const Todo& todo, double now, const time::Calendar& calendar);

// The order within a group: earlier due time first; when either todo has no
// due time, the one created later first. Across dated and undated todos this
// is not a consistent order (it need not be transitive), so never hand it to
// a sort; sort with `sorted`.
[[nodiscard]] bool order(const Todo& first, const Todo& second);

// The todos in `order`: dated ones first, by due time, then undated ones,
// newest first; ties keep their given order. On todos that are all dated or
// all undated (as every group is) this is exactly a stable sort by `order`.
[[nodiscard]] std::vector<Todo> sorted(std::vector<Todo> todos);

// The non-empty groups in the order overdue, today, upcoming, undated, each
// sorted.
[[nodiscard]] std::vector<TodoGroupRows> grouped(const std::vector<Todo>& todos, double now,
                                                 const time::Calendar& calendar);

}  // namespace TodoList
}  // namespace vevu
