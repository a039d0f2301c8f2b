// Todos for tests and benchmarks: an open todo in the inbox that a caller
// fills in with only the fields it cares about.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/Todo.hpp"

namespace vevu::fixtures {

// Open, in "brain-inbox", every optional field absent and both times 0.
inline Todo openTodo(std::string id, std::string title = "") {
    Todo todo;
    todo.id = std::move(id);
    todo.title = std::move(title);
    todo.brainId = "brain-inbox";
    return todo;
}

// The same, made and last changed at `at`.
inline Todo openTodoMadeAt(double at, std::string id, std::string title = "") {
    Todo todo = openTodo(std::move(id), std::move(title));
    todo.createdAt = at;
    todo.updatedAt = at;
    return todo;
}

// The todos' ids, in order.
inline std::vector<std::string> ids(const std::vector<Todo>& todos) {
    std::vector<std::string> out;
    for (const Todo& t : todos) out.push_back(t.id);
    return out;
}

}  // namespace vevu::fixtures
