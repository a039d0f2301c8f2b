// Completing a todo: the done todo and its next occurrence with their
// checklists, the thought stamped, and the thought archived when this was
// all it was there for.
#include <utility>

#include "crypto/Seal.hpp"
#include "model/TextEquality.hpp"
#include "planning/RepeatSchedule.hpp"
#include "writes/NoteEdits.hpp"
#include "writes/TodoItems.hpp"
#include "writes/TodoWrites.hpp"
#include "writes/VaultEdits.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

bool isClosed(const Todo& todo) { return todo.status == TodoStatus::done() || todo.status == TodoStatus::dismissed(); }

bool isArchivedNote(const std::optional<std::string>& noteId, const VaultSnapshot& snapshot) {
    const StoredNote* note = noteId ? storedNote(*noteId, snapshot) : nullptr;
    return note && note->archivedAt;
}

// The done todo's checklist ticked off and the next occurrence's fresh. A
// checklist that does not open is not sealed over: the done todo keeps the
// envelope it had, and the next occurrence starts without one.
void sealChecklists(VaultEdits::Completion& completion, const Seal::OpenedTodoItems& checklist,
                    const SymmetricKey& key) {
    if (checklist.sealedValueUnreadable) {
        if (completion.next) completion.next->items.reset();
        return;
    }
    completion.done.items = Seal::todoItems(TodoItems::markDone(checklist.items), key);
    if (completion.next) completion.next->items = Seal::todoItems(TodoItems::cloneForRepeat(checklist.items), key);
}

std::size_t linkedTodos(const VaultSnapshot& snapshot, const std::string& noteId) {
    std::size_t count = 0;
    for (const StoredTodo& row : snapshot.todos) {
        if (row.noteId && textEqual(*row.noteId, noteId)) ++count;
    }
    return count;
}

std::size_t attachmentsOf(const VaultSnapshot& snapshot, const std::string& noteId) {
    if (!snapshot.attachments) return 0;
    std::size_t count = 0;
    for (const StoredAttachment& row : *snapshot.attachments) {
        if (textEqual(row.noteId, noteId)) ++count;
    }
    return count;
}

// The thought archived at the completion time when completing `todo`
// leaves it nothing more to do.
VaultSnapshot autoArchive(const Todo& todo, std::size_t checklistItems, VaultSnapshot snapshot, const SymmetricKey& key,
                          double at) {
    if (!todo.noteId || !storedNote(*todo.noteId, snapshot)) return snapshot;
    Note note = findNote(*todo.noteId, snapshot, key);
    const VaultEdits::AutoArchiveContext context{
        .linkedTodos = linkedTodos(snapshot, note.id),
        .checklistItems = checklistItems,
        .attachments = attachmentsOf(snapshot, note.id),
        .shared = isSharedBrain(note.brainId, snapshot),
    };
    if (!VaultEdits::shouldAutoArchive(note, todo, context, snapshot.settings)) return snapshot;
    note.archivedAt = at;
    note.updatedAt = at;
    return put(note, std::move(snapshot), key);
}

}  // namespace

VaultSnapshot completeTodo(std::string_view todoId, VaultSnapshot snapshot, const SymmetricKey& key, double now,
                           const time::Calendar& calendar) {
    const double at = writeTime(now);
    const Todo opened = findTodo(todoId, snapshot, key);
    if (isClosed(opened)) return snapshot;
    const time::Calendar repeatCalendar = RepeatSchedule::calendar(calendar, snapshot.settings.weekStart);
    VaultEdits::Completion completion =
        VaultEdits::completeTodo(opened, isArchivedNote(opened.noteId, snapshot), at, repeatCalendar);
    const Seal::OpenedTodoItems checklist = Seal::openTodoItems(opened.items, key);
    sealChecklists(completion, checklist, key);

    snapshot = put(completion.done, std::move(snapshot), key);
    if (completion.next) snapshot = put(*completion.next, std::move(snapshot), key);
    snapshot = restampNote(opened.noteId, std::move(snapshot), key, at);
    return autoArchive(opened, checklist.items.size(), std::move(snapshot), key, at);
}

}  // namespace vevu::VaultWrites
