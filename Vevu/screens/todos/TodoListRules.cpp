#include "Vevu/screens/todos/TodoListRules.hpp"

#include <algorithm>
#include <limits>

namespace vevu::todo_list_rules {

namespace {

constexpr std::size_t doneShownOnSharedPage = 10;
constexpr double undated = std::numeric_limits<double>::infinity();

bool completedLater(const Todo& first, const Todo& second) {
    return first.completedAt.value_or(0) > second.completedAt.value_or(0);
}

}  // namespace

std::string_view rawValue(TodosFilter filter) {
    switch (filter) {
        case TodosFilter::open: return "Open";
        case TodosFilter::proposed: return "Proposed";
        case TodosFilter::done: return "Done";
    }
    return "Open";
}

std::optional<TodosFilter> filterFromRawValue(std::string_view text) {
    // Compares against rawValue itself, so the two directions agree; a filter absent from
    // allFilters would never be found.
    for (const TodosFilter filter : allFilters) {
        if (rawValue(filter) == text) return filter;
    }
    return std::nullopt;
}

std::vector<Todo> sharedBrainTodos(const std::vector<Todo>& todos) {
    std::vector<Todo> pending;
    std::vector<Todo> done;
    for (const Todo& todo : todos) {
        const std::string status = todo.status.rawValue();
        if (todo.isAwait() || status == "dismissed" || status == "proposed") continue;
        (status == "done" ? done : pending).push_back(todo);
    }
    std::stable_sort(pending.begin(), pending.end(), [](const Todo& first, const Todo& second) {
        const double dueFirst = first.dueAt.value_or(undated);
        const double dueSecond = second.dueAt.value_or(undated);
        // Due times 5, none and 3 come out as 3, 5, none.
        if (dueFirst != dueSecond) return dueFirst < dueSecond;
        return first.createdAt < second.createdAt;
    });
    std::stable_sort(done.begin(), done.end(), completedLater);
    if (done.size() > doneShownOnSharedPage) done.resize(doneShownOnSharedPage);
    pending.insert(pending.end(), done.begin(), done.end());
    return pending;
}

std::vector<SharedTodoWrites::AssignedTodo> doneSharedOrder(std::vector<SharedTodoWrites::AssignedTodo> pairs) {
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto& first, const auto& second) { return completedLater(first.todo, second.todo); });
    return pairs;
}

}  // namespace vevu::todo_list_rules
