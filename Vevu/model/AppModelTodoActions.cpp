// The todo actions of the todo screens, the Today screen and the composer:
// ticking off and on, deleting, the edit sheet's patch, tomorrow, refiling,
// and accepting or dismissing a proposed todo. Each decides on the catalog
// when it is asked, then queues one edit that looks the todo up again in
// the snapshot of its turn, stamped with that turn's time.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/TodoActionEdits.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

std::optional<Todo> AppModel::catalogTodo(const std::string& id) const {
    for (const Todo& todo : todos.get()) {
        if (todo.id == id) return todo;
    }
    return std::nullopt;
}

async::Task<> AppModel::setTodoDone(std::string id, bool done) {
    // Not an own todo: the shared brain holding it takes the check-off; an
    // id no brain takes goes on as an own todo (and is reported gone).
    if (!catalogTodo(id)) {
        const bool taken = co_await setSharedTodoDone(id, done);
        if (taken) co_return;
    }
    if (const std::optional<Todo> todo = catalogTodo(id); done && todo && todo->isActiveAwait()) {
        if (justStartedAwaitId.get() == id) justStartedAwaitId.set(std::nullopt);
        VaultWrites::AwaitEdit gotIt = &AppModel::awaitGotIt;
        co_await changeAwait(std::move(id), std::move(gotIt));
        co_return;
    }
    DecidedEdit edit = [this, id, done](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return TodoActionEdits::setDone(snapshot, key, std::trunc(runtime_.clock().nowMillis()),
                                        time::Calendar::current(), id, done);
    };
    co_await queueDecidedEdit(std::move(edit));
}

async::Task<> AppModel::deleteTodo(std::string id) {
    if (windowTodoId.get() == id) storeWindowTodoId(std::nullopt);
    // The chase to withdraw is the one of the row the delete removed, known
    // only in the edit's turn.
    auto chase = std::make_shared<std::optional<std::string>>();
    DecidedEdit edit = [this, id, chase](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        TodoActionEdits::DeletedTodo deleted =
            TodoActionEdits::deleteTodo(snapshot, key, std::trunc(runtime_.clock().nowMillis()), id);
        *chase = std::move(deleted.chaseIngestId);
        return std::optional(std::move(deleted.snapshot));
    };
    if (co_await queueDecidedEdit(std::move(edit)) != EditStored::applied) co_return;
    if (*chase) co_await cancelNudge(std::move(*chase));
}

async::Task<bool> AppModel::updateTodo(std::string id, TodoChange change) {
    DecidedEdit edit = [this, id = std::move(id), change = std::move(change)](const VaultSnapshot& snapshot,
                                                                              const crypto::SymmetricKey& key) {
        return TodoActionEdits::update(snapshot, key, std::trunc(runtime_.clock().nowMillis()),
                                       time::Calendar::current(), id, change);
    };
    co_return co_await queueDecidedEdit(std::move(edit)) != EditStored::refused;
}

async::Task<> AppModel::moveTodoToTomorrow(std::string id) {
    if (!catalogTodo(id)) co_return;
    DecidedEdit edit = [this, id = std::move(id)](const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return TodoActionEdits::moveToTomorrow(snapshot, key, std::trunc(runtime_.clock().nowMillis()),
                                               time::Calendar::current(), id);
    };
    co_await queueDecidedEdit(std::move(edit));
}

async::Task<> AppModel::setTodoBrain(std::string id, std::optional<std::string> brainId,
                                     std::optional<std::vector<std::string>> tagIds) {
    if (!catalogTodo(id)) co_return;
    DecidedEdit edit = [this, id = std::move(id), brainId = std::move(brainId), tagIds = std::move(tagIds)](
                           const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) {
        return std::optional(
            TodoActionEdits::refile(snapshot, key, std::trunc(runtime_.clock().nowMillis()), id, brainId, tagIds));
    };
    co_await queueDecidedEdit(std::move(edit));
}

async::Task<> AppModel::setTodoStatus(std::string id, bool accept) {
    const std::optional<Todo> todo = catalogTodo(id);
    if (!todo || todo->status.rawValue() != "proposed") co_return;
    DecidedEdit edit = [this, id = std::move(id), accept](const VaultSnapshot& snapshot,
                                                          const crypto::SymmetricKey& key) {
        return TodoActionEdits::settleProposed(snapshot, key, std::trunc(runtime_.clock().nowMillis()), id, accept);
    };
    co_await queueDecidedEdit(std::move(edit));
}

}  // namespace vevu
