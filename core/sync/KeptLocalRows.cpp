// The local rows a rebuild from the record log keeps: recent notes and todos
// the log does not know, and what those notes name that the log lacks.
#include <optional>
#include <string>
#include <vector>

#include "merge/RecordChanges.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "model/RowIds.hpp"
#include "model/RowOverlay.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu {

namespace {

// An absent list counts as empty.
template <class List>
void addIds(IdSet& ids, const std::optional<List>& rows) {
    if (!rows) return;
    for (const auto& row : *rows) ids.add(row.id);
}

// People are held as JSON values, so their ids come through rowStringId; a row for which it gives
// none is left out of the set.
IdSet personIdsOf(const JSONArray& people) {
    IdSet ids;
    for (const JSONValue& person : people) {
        if (const std::string* id = rowStringId(person)) ids.add(*id);
    }
    return ids;
}

// The local rows by canonical id: the first row of an id is the one named.
template <class List>
IdMap<const std::string*> localIds(const List& rows) {
    // The values point at ids inside the given rows, so the map must not outlive that list or any
    // change to it.
    IdMap<const std::string*> ids;
    for (const auto& row : rows) {
        const IdKey key(row.id);
        ids.try_emplace(std::string(key.view()), &row.id);
    }
    return ids;
}

IdMap<const std::string*> localPersonIds(const JSONArray& people) {
    IdMap<const std::string*> ids;
    for (const JSONValue& person : people) {
        if (const std::string* id = rowStringId(person)) {
            const IdKey key(*id);
            ids.try_emplace(std::string(key.view()), id);
        }
    }
    return ids;
}

// Adds the key of each named id (each once) that base lacks and the local
// snapshot has, spelled as the local row spells it, so that carrying the
// rows finds them by key.
void keepNamed(const std::vector<std::string>& named, std::string_view collection, const IdSet& inBase,
               const IdMap<const std::string*>& local, IdSet& seen, StringSet& keys) {
    // The caller passes the same seen set for each kept note, so a tag named by three notes is
    // looked up once. An id that neither base nor the local snapshot has is passed over, and the
    // note keeps naming it.
    for (const std::string& id : named) {
        if (!seen.add(id) || inBase.contains(id)) continue;
        if (const std::string* const* localId = findId(local, id))
            keys.insert(RecordChanges::key(collection, **localId));
    }
}

// The static empty list gives the returned reference something lasting to refer to when the ids
// are absent.
const std::vector<std::string>& orEmpty(const std::optional<std::vector<std::string>>& ids) {
    static const std::vector<std::string> kNone;
    return ids ? *ids : kNone;
}

// Appends the local rows of the kept keys, with their raw rows; the ids
// carried.
template <class Row>
IdSet carry(std::vector<Row>& rows, JSONArray& raw, const std::vector<Row>& local, const JSONArray& localRaw,
            std::string_view collection, const StringSet& keys) {
    // Base is not checked for the same id here. What prevents duplicate rows is that
    // localKeysToKeep leaves out ids base already has, so keys from elsewhere must keep that rule.
    IdSet carried;
    for (const Row& row : local) {
        if (!keys.contains(RecordChanges::key(collection, row.id))) continue;
        rows.push_back(row);
        carried.add(row.id);
    }
    // The raw rows must follow the typed ones, so both lists gain the same ids; with nothing
    // carried the raw list stays untouched.
    if (!carried.empty()) raw = VaultRecordSync::rawRowsWithCarried(raw, localRaw, carried);
    return carried;
}

}  // namespace

StringSet RecordSyncEngine::localKeysToKeep(const VaultSnapshot& local, const VaultSnapshot& base, double keepAfter) {
    StringSet keys;
    // The negated test also turns away NaN, as it does zero and negative times.
    if (!(keepAfter > 0)) return keys;

    // Deleted rows count as known to base; without them a note deleted there would come back from
    // the local copy.
    IdSet baseNotes = idsOf(base.notes);
    addIds(baseNotes, base.deletedNotes);
    IdSet baseTodos = idsOf(base.todos);
    addIds(baseTodos, base.deletedTodos);

    std::vector<const StoredNote*> keptNotes;
    IdSet keptNoteIds;
    for (const StoredNote& note : local.notes) {
        // The bound is strict: with keepAfter at 100, a note changed at 100 is left out and one
        // changed at 100.5 is kept.
        if (!(note.updatedAt > keepAfter) || baseNotes.contains(note.id)) continue;
        keys.insert(RecordChanges::key("notes", note.id));
        keptNotes.push_back(&note);
        keptNoteIds.add(note.id);
    }
    for (const StoredTodo& todo : local.todos) {
        if (todo.updatedAt > keepAfter && !baseTodos.contains(todo.id))
            keys.insert(RecordChanges::key("todos", todo.id));
    }
    if (keptNotes.empty()) return keys;

    if (local.attachments) {
        IdSet baseAttachments;
        addIds(baseAttachments, base.attachments);
        // An attachment follows its note whatever its own age. If base has no attachment list,
        // baseAttachments is empty and each attachment of a kept note qualifies.
        for (const StoredAttachment& attachment : *local.attachments) {
            if (keptNoteIds.contains(attachment.noteId) && !baseAttachments.contains(attachment.id)) {
                keys.insert(RecordChanges::key("attachments", attachment.id));
            }
        }
    }

    const IdSet baseTags = idsOf(base.tags);
    const IdSet baseBrains = idsOf(base.brains);
    const IdSet basePeople = personIdsOf(base.people);
    const auto localTags = localIds(local.tags);
    const auto localBrains = localIds(local.brains);
    const auto localPeople = localPersonIds(local.people);
    IdSet seenTags;
    IdSet seenBrains;
    IdSet seenPeople;
    for (const StoredNote* note : keptNotes) {
        keepNamed(note->tagIds, "tags", baseTags, localTags, seenTags, keys);
        // A note names a single brain, so its id is wrapped in a one-element list to share the
        // same path.
        keepNamed({note->brainId}, "brains", baseBrains, localBrains, seenBrains, keys);
        keepNamed(orEmpty(note->personIds), "people", basePeople, localPeople, seenPeople, keys);
    }
    return keys;
}

VaultSnapshot RecordSyncEngine::carryingKeptRows(const StringSet& keys, const VaultSnapshot& local,
                                                 VaultSnapshot base) {
    if (keys.empty()) return base;
    (void)carry(base.notes.edit(), base.rawNotes.edit(), local.notes.rows(), local.rawNotes, "notes", keys);
    (void)carry(base.todos.edit(), base.rawTodos.edit(), local.todos.rows(), local.rawTodos, "todos", keys);
    (void)carry(base.tags.edit(), base.rawTags.edit(), local.tags.rows(), local.rawTags, "tags", keys);
    (void)carry(base.brains.edit(), base.rawBrains.edit(), local.brains.rows(), local.rawBrains, "brains", keys);
    // People have one JSON list instead of a typed and a raw one, so carry does not fit and the
    // row is appended directly.
    for (const JSONValue& person : local.people) {
        const std::string* id = rowStringId(person);
        if (keys.contains(RecordChanges::key("people", id ? *id : std::string()))) base.people.push_back(person);
    }
    if (local.attachments) {
        // Works on a copy because base may have no list; it is stored back only when a row was
        // carried, so an absent list stays absent instead of becoming an empty one.
        std::vector<StoredAttachment> attachments =
            base.attachments ? base.attachments->rows() : std::vector<StoredAttachment>{};
        const IdSet carried = carry(attachments, base.rawAttachments.edit(), local.attachments->rows(),
                                    local.rawAttachments, "attachments", keys);
        if (!carried.empty()) base.attachments = std::move(attachments);
    }
    return base;
}

}  // namespace vevu
