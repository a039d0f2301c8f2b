#include "reminders/ReminderIds.hpp"

#include <utility>

#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

VaultSnapshot setReminderIds(std::string_view todoId, const std::optional<std::string>& ingestId,
                             const std::optional<std::string>& chaseIngestId, VaultSnapshot snapshot,
                             const SymmetricKey& key) {
    const Todo found = findTodo(todoId, snapshot, key);
    Todo todo = found;
    if (ingestId) todo.ingestId = ingestId;
    if (chaseIngestId) todo.chaseIngestId = chaseIngestId;
    if (todo == found) return snapshot;
    return put(todo, std::move(snapshot), key);
}

}  // namespace vevu::VaultWrites
