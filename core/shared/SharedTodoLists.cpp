// The shared todos assigned to the signed-in account, across the opened
// shared brains.
#include "model/TextEquality.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu::SharedTodoWrites {
namespace {

bool assignedTo(const std::string& me, const SharedBrainContents& brain, const Todo& todo) {
    const std::string* account = brain.assigneeOf(todo.id);
    return account && textEqual(*account, me);
}

}  // namespace

std::vector<Todo> reminderTodos(const std::vector<SharedBrainContents>& brains, const std::optional<std::string>& me) {
    std::vector<Todo> todos;
    if (!me || me->empty()) return todos;
    for (const SharedBrainContents& brain : brains) {
        for (const Todo& todo : brain.todos) {
            if (!assignedTo(*me, brain, todo)) continue;
            Todo copy = todo;
            // Only the copy loses its note; the opened brain keeps it.
            copy.noteId.reset();
            todos.push_back(std::move(copy));
        }
    }
    return todos;
}

std::vector<AssignedTodo> assignedToMe(const std::vector<SharedBrainContents>& brains,
                                       const std::optional<std::string>& me) {
    std::vector<AssignedTodo> assigned;
    if (!me || me->empty()) return assigned;
    for (const SharedBrainContents& brain : brains) {
        for (const Todo& todo : brain.todos) {
            if (assignedTo(*me, brain, todo) && !todo.isAwait()) assigned.push_back(AssignedTodo{&brain, todo});
        }
    }
    return assigned;
}

}  // namespace vevu::SharedTodoWrites
