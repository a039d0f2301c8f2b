#include "Vevu/model/edits/TodoActionEdits.hpp"

#include <utility>

#include "model/VaultWriteError.hpp"
#include "writes/TodoWrites.hpp"
#include "writes/VaultEdits.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::TodoActionEdits {

namespace {

// The written snapshot, or none when the todo's row came out as it was:
// every todo write seals the row again when it changes anything, and hands
// the snapshot back untouched when it does not.
std::optional<VaultSnapshot> changedTodo(std::string_view todoId, const VaultSnapshot& before, VaultSnapshot after) {
    const StoredTodo* old = VaultWrites::storedTodo(todoId, before);
    const StoredTodo* now = VaultWrites::storedTodo(todoId, after);
    // None is returned only when both rows exist and are equal; a row missing on either side
    // counts as a change, and the written snapshot is kept.
    if (old && now && *old == *now) return std::nullopt;
    return after;
}

// The patch written, or none when it would change nothing but the todo's
// change time: a save of an unchanged sheet must not stamp the todo newer
// than another computer's real change to it.
std::optional<VaultSnapshot> patched(const VaultSnapshot& snapshot, const SymmetricKey& key, double at,
                                     const time::Calendar& calendar, std::string_view todoId,
                                     const TodoChange& change) {
    const Todo opened = VaultWrites::findTodo(todoId, snapshot, key);
    Todo edited = VaultEdits::updateTodo(opened, change, at, calendar);
    edited.updatedAt = opened.updatedAt;
    if (edited == opened) return std::nullopt;
    // The trial result is thrown away and the change applied again from the snapshot, with the
    // same time and calendar, so the write matches what was compared.
    return VaultWrites::updateTodo(todoId, change, snapshot, key, at, calendar);
}

}  // namespace

std::optional<VaultSnapshot> setDone(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                     const time::Calendar& calendar, std::string_view todoId, bool done) {
    VaultSnapshot written = done ? VaultWrites::completeTodo(todoId, snapshot, key, now, calendar)
                                 : VaultWrites::reopenTodo(todoId, snapshot, key, now);
    return changedTodo(todoId, snapshot, std::move(written));
}

DeletedTodo deleteTodo(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view todoId) {
    std::optional<std::string> chase;
    // Read before the deletion, as the row is gone from the snapshot that deleteTodo returns. Kind
    // and status are taken from the stored row, so this check needs no key. A missing row, another
    // kind or another status leaves the chase id empty.
    if (const StoredTodo* row = VaultWrites::storedTodo(todoId, snapshot);
        row && row->kind == Todo::awaitKind && row->status.rawValue() == "waiting") {
        chase = row->chaseIngestId;
    }
    return {VaultWrites::deleteTodo(todoId, snapshot, key, now), std::move(chase)};
}

std::optional<VaultSnapshot> update(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                    const time::Calendar& calendar, std::string_view todoId, const TodoChange& change) {
    return patched(snapshot, key, VaultWrites::writeTime(now), calendar, todoId, change);
}

std::optional<VaultSnapshot> moveToTomorrow(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                            const time::Calendar& calendar, std::string_view todoId) {
    const double at = VaultWrites::writeTime(now);
    const Todo todo = VaultWrites::findTodo(todoId, snapshot, key);
    TodoChange change;
    // Only the due is set in the change. It is worked out from the same `at` that stamps the
    // write, so both agree on which day is today, even close to midnight.
    change.due = VaultEdits::tomorrow(todo, at, tomorrowDefaultHour, calendar);
    return patched(snapshot, key, at, calendar, todoId, change);
}

VaultSnapshot refile(const VaultSnapshot& snapshot, const SymmetricKey& key, double now, std::string_view todoId,
                     const std::optional<std::string>& brainId, const std::optional<std::vector<std::string>>& tagIds) {
    const double at = VaultWrites::writeTime(now);
    Todo todo = VaultWrites::findTodo(todoId, snapshot, key);
    if (brainId) {
        VaultWrites::requireUnsharedBrain(*brainId, snapshot);
        todo.brainId = *brainId;
    }
    if (tagIds) todo.tagIds = *tagIds;
    todo.updatedAt = at;
    return VaultWrites::put(todo, snapshot, key);
}

std::optional<VaultSnapshot> settleProposed(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                            std::string_view todoId, bool accept) {
    const Todo todo = VaultWrites::findTodo(todoId, snapshot, key);
    if (todo.status.rawValue() != "proposed") return std::nullopt;
    const TodoStatus status = accept ? TodoStatus::open() : TodoStatus::dismissed();
    return VaultWrites::put(VaultEdits::setTodoStatus(todo, status, VaultWrites::writeTime(now)), snapshot, key);
}

// The snapshot is taken by value and changed in place, so a caller that moves it in avoids a copy.
// The setting and its stamp get the same time.
VaultSnapshot awaitSweepDismissed(VaultSnapshot snapshot, double now) {
    const double at = VaultWrites::writeTime(now);
    snapshot.settings.awaitSweepDismissedAt = at;
    snapshot.settings.markChanged("awaitSweepDismissedAt", at);
    return snapshot;
}

}  // namespace vevu::TodoActionEdits
