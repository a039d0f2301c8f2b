/*
 * Starts the editor's writes as tasks on the model's runtime, without waiting for them.
 */
#include "Vevu/screens/todos/editor/TodoSectionWrites.hpp"

#include <utility>

#include "Vevu/model/runtime/Runtime.hpp"
#include "Vevu/model/runtime/Task.hpp"

namespace vevu {

namespace {

// Text and change are taken by value so the coroutine owns them across the wait; the model is a
// reference and must outlive it.
async::Task<> updateThen(AppModel& model, std::string todoId, TodoChange change, std::function<void()> done) {
    const bool stored = co_await model.updateTodo(std::move(todoId), std::move(change));
    (void)stored;  // a refusal shows on the model's error line
    // Runs after a refusal too, so a waiting picker still learns that its save has ended.
    if (done) done();
}

}  // namespace

void sendTodoChange(AppModel& model, std::string todoId, TodoChange change, std::function<void()> done) {
    (void)async::spawn(model.runtime(), updateThen(model, std::move(todoId), std::move(change), std::move(done)));
}

void sendTodoBrain(AppModel& model, std::string todoId, std::optional<std::string> brainId,
                   std::optional<std::vector<std::string>> tagIds) {
    (void)async::spawn(model.runtime(), model.setTodoBrain(std::move(todoId), std::move(brainId), std::move(tagIds)));
}

bool vaultWritable(const AppModel& model) { return model.dek.get().has_value(); }

}  // namespace vevu
