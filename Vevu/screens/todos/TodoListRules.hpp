// The todo lists' own rules, kept apart from the widgets that draw them: the
// stored form of the todos column's filter, the todos a shared brain's page
// lists, and the order of the done todos assigned to this account.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/Todo.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu {

enum class TodosFilter { open, proposed, done };

namespace todo_list_rules {

inline constexpr TodosFilter allFilters[] = {TodosFilter::open, TodosFilter::proposed, TodosFilter::done};

// "Open", "Proposed" or "Done": the form kept in this computer's settings.
[[nodiscard]] std::string_view rawValue(TodosFilter filter);
// The filter of exactly that text (letter case counts); none for any other.
[[nodiscard]] std::optional<TodosFilter> filterFromRawValue(std::string_view text);

// A shared brain's todos as its page lists them: no awaits and nothing
// proposed or dismissed; the todos not done by due time (undated last,
// equal ones oldest first), then the 10 done last.
[[nodiscard]] std::vector<Todo> sharedBrainTodos(const std::vector<Todo>& todos);

// The done todos assigned to this account, the one completed last first (a
// todo without a completion time last); equal ones keep their order.
[[nodiscard]] std::vector<SharedTodoWrites::AssignedTodo> doneSharedOrder(
    std::vector<SharedTodoWrites::AssignedTodo> pairs);

}  // namespace todo_list_rules
}  // namespace vevu
