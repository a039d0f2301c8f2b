#include "planning/TodoList.hpp"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <numeric>

#include "planning/SortOrder.hpp"
#include "planning/VisibleTodos.hpp"

namespace vevu::TodoList {
namespace {

// Orders of times as std::weak_order gives them: a consistent order for any
// double, NaN included, so a sort is never handed an inconsistent
// comparison.
bool isBefore(double a, double b) { return std::weak_order(a, b) < 0; }

double completionKey(const Todo& todo) { return todo.completedAt.value_or(todo.updatedAt); }

// The list order as a strict weak ordering: dated todos first, by due time;
// then undated ones, newest first. Within a group (all dated or all undated)
// it agrees with `order`.
bool listsBefore(const Todo& a, const Todo& b) {
    if (a.dueAt.has_value() != b.dueAt.has_value()) return a.dueAt.has_value();
    if (a.dueAt) return isBefore(*a.dueAt, *b.dueAt);
    return isBefore(b.createdAt, a.createdAt);
}

bool completedBefore(const Todo& a, const Todo& b) { return isBefore(completionKey(b), completionKey(a)); }

// What every todo of one list is compared with, read from the calendar once.
struct Today {
    std::optional<double> start;
    std::optional<std::int64_t> number;

    Today(double now, const time::Calendar& calendar)
        : start(calendar.startOfDay(now)), number(calendar.dayNumber(now)) {}
};

TodoGroup groupOn(const Todo& todo, const Today& today, const time::Calendar& calendar) {
    if (!todo.dueAt) return TodoGroup::undated;
    if (todo.status.rawValue() == "open" && today.start && *todo.dueAt < *today.start) return TodoGroup::overdue;
    if (today.number && calendar.dayNumber(*todo.dueAt) == today.number) return TodoGroup::today;
    return TodoGroup::upcoming;
}

}  // namespace

TodoLists lists(const std::vector<Todo>& todos, const std::vector<Note>& notes) {
    TodoLists result;
    for (Todo& todo : VaultEdits::visibleTodos(todos, notes)) {
        const std::string& status = todo.status.rawValue();
        if (status == "open") {
            result.open.push_back(std::move(todo));
        } else if (status == "proposed") {
            result.proposed.push_back(std::move(todo));
        } else if (status == "done") {
            result.done.push_back(std::move(todo));
        }
    }
    result.done = detail::stablySorted(std::move(result.done), completedBefore);
    return result;
}

TodoGroup group(const Todo& todo, double now, const time::Calendar& calendar) {
    return groupOn(todo, Today(now, calendar), calendar);
}

bool order(const Todo& first, const Todo& second) {
    if (!first.dueAt || !second.dueAt) return first.createdAt > second.createdAt;
    return *first.dueAt < *second.dueAt;
}

std::vector<Todo> sorted(std::vector<Todo> todos) { return detail::stablySorted(std::move(todos), listsBefore); }

std::vector<TodoGroupRows> grouped(const std::vector<Todo>& todos, double now, const time::Calendar& calendar) {
    const Today today(now, calendar);
    std::array<std::vector<std::size_t>, allTodoGroups.size()> members;
    for (std::size_t i = 0; i < todos.size(); ++i) {
        members[static_cast<std::size_t>(groupOn(todos[i], today, calendar))].push_back(i);
    }
    std::vector<TodoGroupRows> groups;
    for (TodoGroup which : allTodoGroups) {
        std::vector<std::size_t>& indices = members[static_cast<std::size_t>(which)];
        if (indices.empty()) continue;
        std::stable_sort(indices.begin(), indices.end(),
                         [&todos](std::size_t a, std::size_t b) { return listsBefore(todos[a], todos[b]); });
        TodoGroupRows& rows = groups.emplace_back(TodoGroupRows{which, {}});
        rows.todos.reserve(indices.size());
        for (std::size_t i : indices) rows.todos.push_back(todos[i]);
    }
    return groups;
}

}  // namespace vevu::TodoList
