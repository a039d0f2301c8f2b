#include "writes/WritePrimitives.hpp"

#include <cmath>
#include <iterator>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/JSONErrors.hpp"
#include "model/RowIds.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "writes/RawRows.hpp"

namespace vevu::VaultWrites {

namespace {

// The pointer leads into `rows` and may dangle once they are edited, so callers copy what they
// still need before changing the snapshot.
template <class Row>
const Row* firstWithId(const std::vector<Row>& rows, std::string_view id) {
    for (const Row& row : rows) {
        if (textEqual(row.id, id)) return &row;
    }
    return nullptr;
}

// The sealed row in place of the first row with its id, or appended.
template <class Row>
void replaceOrAppend(std::vector<Row>& rows, Row sealed) {
    for (Row& row : rows) {
        if (textEqual(row.id, sealed.id)) {
            row = std::move(sealed);
            return;
        }
    }
    rows.push_back(std::move(sealed));
}

// A todo linked to a thought in the snapshot follows that thought's brain.
std::string_view governingBrain(const Todo& todo, const VaultSnapshot& snapshot) {
    if (todo.noteId) {
        if (const StoredNote* note = storedNote(*todo.noteId, snapshot)) return note->brainId;
    }
    return todo.brainId;
}

}  // namespace

double exactWriteTime(double now) {
    // Checked before any cutting, since std::trunc passes NaN and infinity through unchanged.
    if (!std::isfinite(now)) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    return now;
}

double writeTime(double now) { return std::trunc(exactWriteTime(now)); }

const StoredTodo* storedTodo(std::string_view id, const VaultSnapshot& snapshot) {
    return firstWithId(snapshot.todos.rows(), id);
}

const StoredNote* storedNote(std::string_view id, const VaultSnapshot& snapshot) {
    return firstWithId(snapshot.notes.rows(), id);
}

Todo findTodo(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key) {
    const StoredTodo* stored = storedTodo(id, snapshot);
    if (!stored) throw VaultWriteError::missing();
    return Seal::openTodo(*stored, key);
}

Note findNote(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key) {
    const StoredNote* stored = storedNote(id, snapshot);
    if (!stored) throw VaultWriteError::missing();
    return openNote(*stored, key);
}

Note openNote(const StoredNote& stored, const SymmetricKey& key) {
    Seal::OpenedNote opened = Seal::openNote(stored, key);
    // An unreadable body is reported by a flag instead of an exception, so it has to be turned
    // into a failure here before a caller can store the note again.
    if (opened.sealedValueUnreadable) throw JSONDecodeError(JSONDecodeError::Kind::dataCorrupted, {"body"});
    return std::move(opened.note);
}

const Brain* storedBrain(std::string_view id, const VaultSnapshot& snapshot) {
    return firstWithId(snapshot.brains.rows(), id);
}

bool isSharedBrain(std::string_view brainId, const VaultSnapshot& snapshot) {
    const Brain* brain = storedBrain(brainId, snapshot);
    // A `sharedId` that is present is enough, whatever its value.
    return brain && brain->sharedId.has_value();
}

void requireUnsharedBrain(std::string_view brainId, const VaultSnapshot& snapshot) {
    if (isSharedBrain(brainId, snapshot)) throw VaultWriteError::sharedBrain();
}

VaultSnapshot put(const Todo& todo, VaultSnapshot snapshot, const SymmetricKey& key) {
    requireUnsharedBrain(governingBrain(todo, snapshot), snapshot);
    StoredTodo sealed = Seal::todo(todo, key);
    // The raw row is rebuilt from `sealed` first, because the next line moves `sealed` into the
    // rows.
    snapshot.rawTodos = syncRawRow(sealed, std::move(snapshot.rawTodos));
    replaceOrAppend(snapshot.todos.edit(), std::move(sealed));
    return snapshot;
}

VaultSnapshot put(const Note& note, VaultSnapshot snapshot, const SymmetricKey& key) {
    requireUnsharedBrain(note.brainId, snapshot);
    StoredNote sealed = Seal::note(note, key);
    snapshot.rawNotes = syncRawRow(sealed, std::move(snapshot.rawNotes));
    replaceOrAppend(snapshot.notes.edit(), std::move(sealed));
    return snapshot;
}

VaultSnapshot restampNote(const std::optional<std::string>& noteId, VaultSnapshot snapshot, const SymmetricKey& key,
                          double at) {
    if (!noteId || !storedNote(*noteId, snapshot)) return snapshot;
    Note note = findNote(*noteId, snapshot, key);
    note.updatedAt = at;
    return put(note, std::move(snapshot), key);
}

VaultSnapshot removingTodos(const std::vector<std::string>& ids, VaultSnapshot snapshot, double deletedAt) {
    if (ids.empty()) return snapshot;
    const IdSet removed(ids);
    // Every row with a listed id goes, duplicates included, while put() touches only the first.
    std::erase_if(snapshot.todos.edit(), [&](const StoredTodo& row) { return removed.contains(row.id); });
    snapshot.rawTodos = rawRows(snapshot.rawTodos.take(), removed);
    std::vector<Tombstone> tombstones;
    tombstones.reserve(ids.size());
    for (const std::string& id : ids) tombstones.emplace_back(id, deletedAt);
    snapshot.deletedTodos = addingTombstones(std::move(tombstones), std::move(snapshot.deletedTodos));
    return snapshot;
}

std::vector<Tombstone> addingTombstones(std::vector<Tombstone> added, std::vector<Tombstone> existing) {
    // The ids are collected before `added` is moved from. With a at 10 and b at 20 existing,
    // adding a at 30 gives b at 20, then a at 30.
    const IdSet replaced = idsOf(added);
    std::erase_if(existing, [&](const Tombstone& tombstone) { return replaced.contains(tombstone.id); });
    existing.reserve(existing.size() + added.size());
    std::move(added.begin(), added.end(), std::back_inserter(existing));
    return existing;
}

std::vector<Tombstone> addingTombstones(std::vector<Tombstone> added, std::optional<std::vector<Tombstone>> existing) {
    // An absent list counts as an empty one, so the result is a list in either case.
    return addingTombstones(std::move(added), std::move(existing).value_or(std::vector<Tombstone>{}));
}

}  // namespace vevu::VaultWrites
