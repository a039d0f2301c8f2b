// Editing a thought, making a todo from it, and filing a capture's todos.
#include "writes/NoteWrites.hpp"

#include <utility>

#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"
#include "model/VaultWriteError.hpp"
#include "model/VevuIds.hpp"
#include "platform/text/Trim.hpp"
#include "writes/NoteEdits.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

Todo todoFrom(const Note& note, const std::optional<std::string>& title, double at) {
    Todo todo;
    todo.id = VevuIds::newId("todo");
    todo.title = title ? *title : text::trimSpacesAndLineEnds(note.title);
    todo.noteId = note.id;
    todo.brainId = note.brainId;
    // Set to an empty list, not left absent; the tags of the thought are not carried over.
    todo.tagIds = std::vector<std::string>{};
    todo.status = TodoStatus::open();
    // A todo made from the thought itself is due when the thought is dated.
    if (!title) todo.dueAt = note.datedAt;
    todo.recurrence = TodoRecurrence::none;
    todo.createdAt = at;
    todo.updatedAt = at;
    return todo;
}

}  // namespace

VaultSnapshot updateNote(std::string_view noteId, const std::optional<std::string>& title,
                         const std::optional<std::string>& plainText, const std::optional<TipTapDoc>& body,
                         VaultSnapshot snapshot, const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    const Note opened = findNote(noteId, snapshot, key);
    // The brain and archive fields are left out and so stay absent, which the edit reads as
    // keeping both as they are.
    const VaultEdits::NoteChange change{.title = title, .plainText = plainText, .body = body};
    return put(VaultEdits::updateNote(opened, change, at), std::move(snapshot), key);
}

MadeTodo makeTodo(std::string_view noteId, const std::optional<std::string>& title, VaultSnapshot snapshot,
                  const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    const Note note = findNote(noteId, snapshot, key);
    std::optional<std::string> trimmed;
    if (title) {
        trimmed = text::trimSpacesAndLineEnds(*title);
        if (trimmed->empty()) throw VaultWriteError::emptyTitle();
    }
    Todo todo = todoFrom(note, trimmed, at);
    snapshot = put(todo, std::move(snapshot), key);
    snapshot = restampNote(note.id, std::move(snapshot), key, at);
    return MadeTodo{std::move(snapshot), std::move(todo)};
}

VaultSnapshot addTodos(const CapturedTodos& captured, VaultSnapshot snapshot, const SymmetricKey& key) {
    // Collected before the loop appends anything. A tag the snapshot already holds keeps its
    // stored row, and the capture's version of it is dropped.
    const IdSet known = idsOf(snapshot.tags);
    for (const StoredTag& tag : captured.storedTags) {
        if (!known.contains(tag.id)) snapshot.tags.push_back(tag);
    }
    for (const Todo& todo : captured.todos) snapshot = put(todo, std::move(snapshot), key);
    return snapshot;
}

}  // namespace vevu::VaultWrites
