#include "Vevu/screens/todos/editor/TodoEditorSaves.hpp"

#include <algorithm>
#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"
#include "writes/TodoChange.hpp"

namespace vevu {

namespace {

// The pointer leads into the model's own list and holds only until that list changes; runSave is
// done with it before its first co_await.
const Todo* heldTodo(const AppModel& model, const std::string& id) {
    const std::vector<Todo>& todos = model.todos.get();
    const auto found = std::find_if(todos.begin(), todos.end(), [&](const Todo& todo) { return todo.id == id; });
    return found == todos.end() ? nullptr : &*found;
}

async::Task<TodoEditorState::Saved> runSave(AppModel& model, TodoEditorState::Save save) {
    TodoEditorState::Saved saved;
    if (save.title) {
        const Todo* todo = heldTodo(model, save.todoId);
        if (todo != nullptr && todo->title != *save.title) {
            TodoChange change;
            change.title = *save.title;
            const bool stored = co_await model.updateTodo(save.todoId, std::move(change));
            saved.title = stored;
        }
    }
    if (save.items) {
        const bool stored = co_await model.editTodo(save.todoId, std::move(*save.items));
        saved.items = stored;
    }
    co_return saved;
}

async::Task<> saveAndAnswer(AppModel& model, TodoEditorState::Save save,
                            std::function<void(TodoEditorState::Saved)> answered) {
    // Both start as refused: if the checklist write throws after the title was stored, neither is
    // reported as stored.
    TodoEditorState::Saved saved{.title = false, .items = false};
    try {
        const TodoEditorState::Saved result = co_await runSave(model, std::move(save));
        saved = result;
    } catch (...) {
        // The state counts the save as refused, so it is tried again.
        if (answered) answered(saved);
        throw;
    }
    if (answered) answered(saved);
}

}  // namespace

TodoEditorState::Read todoEditorRead(const AppModel& model) {
    return [&model](const std::string& todoId) -> std::optional<TodoEditorState::Stored> {
        const Todo* todo = heldTodo(model, todoId);
        if (todo == nullptr) return std::nullopt;
        TodoEditorState::Stored stored{.title = todo->title, .items = {}};
        const std::map<std::string, std::vector<TodoItem>>& checklists = model.todoItems.get();
        if (const auto found = checklists.find(todoId); found != checklists.end()) stored.items = found->second;
        return stored;
    };
}

TodoEditorState::Write todoEditorWrite(AppModel& model) {
    return [&model](TodoEditorState::Save save, std::function<void(TodoEditorState::Saved)> answered) {
        (void)async::spawn(model.runtime(), saveAndAnswer(model, std::move(save), std::move(answered)));
    };
}

}  // namespace vevu
