// The steps every encrypting vault write is made of: finding and opening one
// todo or thought, refusing writes into a shared brain, storing a changed
// row sealed again with its raw row kept in step, and removing todos behind
// tombstones.
//
// A write takes the snapshot by value and returns the changed copy, or
// throws; the caller's snapshot is never touched, so a failed write leaves
// nothing behind. No step here stamps a row: callers stamp the rows they
// change with writeTime(now) before storing them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/IdLookup.hpp"
#include "model/Note.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/Tombstone.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultWrites {

// The time a write stamps: `now` cut toward zero to whole milliseconds.
// Throws JSONEncodeError (nonFiniteNumber) for a time that is not finite,
// which would make the whole snapshot unwritable.
[[nodiscard]] double writeTime(double now);
// The time a write stores as given, for the few writes that keep `now`
// exactly; throws as writeTime() does for a time that is not finite.
[[nodiscard]] double exactWriteTime(double now);

// The first todo or thought row with the id, opened. Throws
// VaultWriteError::missing when there is none, and the opening error when it
// does not open. A thought whose body opens but is no document fails too
// (JSONDecodeError): storing it again would replace that body.
[[nodiscard]] Todo findTodo(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key);
[[nodiscard]] Note findNote(std::string_view id, const VaultSnapshot& snapshot, const SymmetricKey& key);

// The thought of the row, opened as findNote() opens it.
[[nodiscard]] Note openNote(const StoredNote& stored, const SymmetricKey& key);

// The first row with the id, unopened; nullptr when there is none.
[[nodiscard]] const StoredTodo* storedTodo(std::string_view id, const VaultSnapshot& snapshot);
[[nodiscard]] const StoredNote* storedNote(std::string_view id, const VaultSnapshot& snapshot);
[[nodiscard]] const Brain* storedBrain(std::string_view id, const VaultSnapshot& snapshot);

// Throws VaultWriteError::sharedBrain when the first brain with the id has a
// `sharedId`. An id that names no brain passes.
void requireUnsharedBrain(std::string_view brainId, const VaultSnapshot& snapshot);

// Whether the first brain with the id has a `sharedId`.
[[nodiscard]] bool isSharedBrain(std::string_view brainId, const VaultSnapshot& snapshot);

// The snapshot with the todo sealed in place of the first row with its id,
// or appended; its raw row, when it has one, rebuilt. The brain guarded
// (before anything is sealed) is the linked thought's when that thought is in
// the snapshot, else the todo's own.
[[nodiscard]] VaultSnapshot put(const Todo& todo, VaultSnapshot snapshot, const SymmetricKey& key);
// The same for a thought, guarded by its own brain.
[[nodiscard]] VaultSnapshot put(const Note& note, VaultSnapshot snapshot, const SymmetricKey& key);

// The snapshot with the thought of the id, when its row is there, opened,
// stamped `at` and stored again: a todo write keeps its thought's change time
// in step. A thought that does not open, or lies in a shared brain, fails the
// write.
[[nodiscard]] VaultSnapshot restampNote(const std::optional<std::string>& noteId, VaultSnapshot snapshot,
                                        const SymmetricKey& key, double at);

// The snapshot without the todos of the ids (rows and raw rows), with one
// tombstone per id, in the given order, deleted at `deletedAt` as given; an
// id that names no todo still gets its tombstone. No guard runs. An empty
// list changes nothing.
[[nodiscard]] VaultSnapshot removingTodos(const std::vector<std::string>& ids, VaultSnapshot snapshot,
                                          double deletedAt);

// The existing tombstones (none when absent) without those of the new ids,
// in order, then the new ones: a row deleted again keeps only its newest
// tombstone.
[[nodiscard]] std::vector<Tombstone> addingTombstones(std::vector<Tombstone> added,
                                                      std::optional<std::vector<Tombstone>> existing);
[[nodiscard]] std::vector<Tombstone> addingTombstones(std::vector<Tombstone> added, std::vector<Tombstone> existing);

}  // namespace vevu::VaultWrites
