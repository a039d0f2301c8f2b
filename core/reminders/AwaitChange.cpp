#include "reminders/AwaitChange.hpp"

#include <utility>

#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

std::optional<AwaitChange> changeAwait(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key,
                                       double now, const AwaitEdit& edit) {
    Todo before = findTodo(todoId, snapshot, key);
    // One time for the edit, the plan and the thought's stamp.
    const double at = writeTime(now);
    std::optional<Todo> edited = edit(before, at);
    if (!edited) return std::nullopt;
    // The plan compares both states, so `*edited` is moved from only on the next line and `before`
    // only in the result.
    AwaitReminderPlan plan = Awaits::reminderPlan(before, *edited, at);
    Todo after = Awaits::applyingPlan(plan, std::move(*edited));
    snapshot = put(after, std::move(snapshot), key);
    snapshot = restampNote(after.noteId, std::move(snapshot), key, at);
    return AwaitChange{std::move(snapshot), std::move(before), std::move(after), plan};
}

}  // namespace vevu::VaultWrites
