#include "Vevu/screens/window/placeholders/TodosColumn.hpp"

#include <algorithm>
#include <limits>

namespace vevu {

std::vector<Todo> TodosColumn::personTodos(const std::vector<Todo>& todos) {
    std::vector<Todo> pending;
    std::vector<Todo> done;
    for (const Todo& todo : todos) {
        const std::string status = todo.status.rawValue();
        if (todo.isAwait() || status == "dismissed" || status == "proposed") continue;
        (status == "done" ? done : pending).push_back(todo);
    }
    constexpr double undated = std::numeric_limits<double>::infinity();
    std::stable_sort(pending.begin(), pending.end(), [&](const Todo& a, const Todo& b) {
        const double dueA = a.dueAt.value_or(undated);
        const double dueB = b.dueAt.value_or(undated);
        if (dueA != dueB) return dueA < dueB;
        return a.createdAt < b.createdAt;
    });
    std::stable_sort(done.begin(), done.end(), [](const Todo& a, const Todo& b) {
        return a.completedAt.value_or(0) > b.completedAt.value_or(0);
    });
    if (done.size() > 10) done.resize(10);
    pending.insert(pending.end(), done.begin(), done.end());
    return pending;
}

}  // namespace vevu
