// Deleting a thought with its attachments and todos.
#include <algorithm>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "writes/NoteWrites.hpp"
#include "writes/RawRows.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// A thought deleted before keeps the time of its first tombstone, unless it
// was edited after that deletion (an edit made elsewhere outlives an older
// deletion): a tombstone of that time would not cover the edit, and every
// device keeps a row edited after its deletion.
double deletionTime(const StoredNote& row, const VaultSnapshot& snapshot, double at) {
    if (snapshot.deletedNotes) {
        for (const Tombstone& tombstone : *snapshot.deletedNotes) {
            if (textEqual(tombstone.id, row.id)) return row.updatedAt > tombstone.deletedAt ? at : tombstone.deletedAt;
        }
    }
    return at;
}

void removeNoteRows(const std::string& noteId, VaultSnapshot& snapshot, double deletedAt) {
    std::erase_if(snapshot.notes.edit(), [&](const StoredNote& row) { return textEqual(row.id, noteId); });
    snapshot.rawNotes = rawRows(snapshot.rawNotes.take(), IdSet(std::vector{noteId}));
    snapshot.deletedNotes = addingTombstones({Tombstone(noteId, deletedAt)}, std::move(snapshot.deletedNotes));
}

// The ids of the thought's attachments, typed rows and rows kept only as
// received, each once, in ascending order.
std::vector<std::string> attachmentIds(const std::string& noteId, const VaultSnapshot& snapshot) {
    UniqueIds ids;
    if (snapshot.attachments) {
        for (const StoredAttachment& row : *snapshot.attachments) {
            if (textEqual(row.noteId, noteId)) ids.add(row.id);
        }
    }
    for (const JSONValue& row : snapshot.rawAttachments) {
        const JSONValue* owner = row.find("noteId");
        const std::string* ownerId = owner ? owner->stringValue() : nullptr;
        const std::string* id = rowStringId(row);
        if (ownerId && id && textEqual(*ownerId, noteId)) ids.add(*id);
    }
    std::vector<std::string> sorted = ids.take();
    std::ranges::sort(sorted);
    return sorted;
}

void removeAttachments(const std::string& noteId, VaultSnapshot& snapshot, double deletedAt) {
    const std::vector<std::string> ids = attachmentIds(noteId, snapshot);
    if (ids.empty()) return;
    const IdSet removed(ids);
    if (snapshot.attachments) {
        std::erase_if(snapshot.attachments->edit(),
                      [&](const StoredAttachment& row) { return removed.contains(row.id); });
    }
    snapshot.rawAttachments = rawRows(snapshot.rawAttachments.take(), removed);
    std::vector<Tombstone> tombstones;
    tombstones.reserve(ids.size());
    for (const std::string& id : ids) tombstones.emplace_back(id, deletedAt);
    snapshot.deletedAttachments = addingTombstones(std::move(tombstones), std::move(snapshot.deletedAttachments));
}

std::vector<const StoredTodo*> linkedTodos(const std::string& noteId, const VaultSnapshot& snapshot) {
    std::vector<const StoredTodo*> linked;
    for (const StoredTodo& row : snapshot.todos) {
        if (row.noteId && textEqual(*row.noteId, noteId)) linked.push_back(&row);
    }
    return linked;
}

// Each linked todo opened, unlinked, stamped and stored again under its own
// brain's guard.
VaultSnapshot detachTodos(const std::vector<Todo>& todos, VaultSnapshot snapshot, const SymmetricKey& key, double at) {
    for (Todo todo : todos) {
        todo.noteId.reset();
        todo.updatedAt = at;
        snapshot = put(todo, std::move(snapshot), key);
    }
    return snapshot;
}

}  // namespace

VaultSnapshot deleteNote(std::string_view noteId, bool deleteLinkedTodos, VaultSnapshot snapshot,
                         const SymmetricKey& key, double now) {
    const StoredNote* row = storedNote(noteId, snapshot);
    if (!row) throw VaultWriteError::missing();
    const double at = writeTime(now);
    requireUnsharedBrain(row->brainId, snapshot);
    const std::string id = row->id;
    const double deletedAt = deletionTime(*row, snapshot, at);

    removeNoteRows(id, snapshot, deletedAt);
    removeAttachments(id, snapshot, deletedAt);
    const std::vector<const StoredTodo*> linked = linkedTodos(id, snapshot);
    if (deleteLinkedTodos) {
        std::vector<std::string> ids;
        for (const StoredTodo* todo : linked) ids.push_back(todo->id);
        return removingTodos(ids, std::move(snapshot), deletedAt);
    }
    std::vector<Todo> opened;
    for (const StoredTodo* todo : linked) opened.push_back(Seal::openTodo(*todo, key));
    return detachTodos(opened, std::move(snapshot), key, at);
}

}  // namespace vevu::VaultWrites
