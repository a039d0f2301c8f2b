// Updating, rescheduling, reopening and deleting a todo.
#include "writes/TodoWrites.hpp"

#include <optional>
#include <string>
#include <utility>

#include "model/VaultWriteError.hpp"
#include "writes/VaultEdits.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// The thought completing this todo archived, opened again and un-archived.
VaultSnapshot undoAutoArchive(const Todo& completed, VaultSnapshot snapshot, const SymmetricKey& key, double at) {
    // Both are needed below: the link finds the thought, and the completion time tells whether
    // completing archived it.
    if (!completed.noteId || !completed.completedAt) return snapshot;
    const StoredNote* row = storedNote(*completed.noteId, snapshot);
    if (!row || row->archivedAt != completed.completedAt) return snapshot;
    Note note = findNote(*completed.noteId, snapshot, key);
    note.archivedAt.reset();
    note.updatedAt = at;
    return put(note, std::move(snapshot), key);
}

}  // namespace

VaultSnapshot updateTodo(std::string_view todoId, const TodoChange& change, VaultSnapshot snapshot,
                         const SymmetricKey& key, double now, const time::Calendar& calendar) {
    const double at = writeTime(now);
    const Todo opened = findTodo(todoId, snapshot, key);
    const Todo edited = VaultEdits::updateTodo(opened, change, at, calendar);
    if (edited == opened) return snapshot;
    snapshot = put(edited, std::move(snapshot), key);
    return restampNote(opened.noteId, std::move(snapshot), key, at);
}

VaultSnapshot rescheduleTodo(std::string_view todoId, const TodoChange::Due& due, VaultSnapshot snapshot,
                             const SymmetricKey& key, double now, const time::Calendar& calendar) {
    TodoChange change;
    change.due = due;
    return updateTodo(todoId, change, std::move(snapshot), key, now, calendar);
}

VaultSnapshot reopenTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    const Todo opened = findTodo(todoId, snapshot, key);
    if (opened.status != TodoStatus::done() || opened.isAwait()) return snapshot;
    snapshot = put(VaultEdits::reopenTodo(opened, at), std::move(snapshot), key);
    snapshot = restampNote(opened.noteId, std::move(snapshot), key, at);
    // `opened` still holds the completion time from before the reopening, which the archive time
    // is compared with.
    return undoAutoArchive(opened, std::move(snapshot), key, at);
}

VaultSnapshot deleteTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    const StoredTodo* row = storedTodo(todoId, snapshot);
    if (!row) throw VaultWriteError::missing();
    // removingTodos() checks no brain, so the guard has to run before it.
    requireUnsharedBrain(row->brainId, snapshot);
    // Copied out because `row` points into the snapshot, which is moved and loses that row in the
    // next step.
    std::string id = row->id;
    std::optional<std::string> noteId = row->noteId;
    snapshot = removingTodos({std::move(id)}, std::move(snapshot), at);
    return restampNote(noteId, std::move(snapshot), key, at);
}

}  // namespace vevu::VaultWrites
