// The encrypting writes of a thought as a whole: editing its text, deleting
// it with its attachments and todos, making a todo from it, filing the todos
// of a capture, and attaching files.
//
// Each takes the snapshot by value and returns the changed copy (with extra
// results where told), or throws (VaultWriteError, an opening or sealing
// error, JSONEncodeError for a `now` that is not finite) and leaves the
// caller's snapshot as it was. Every time stamped is `now` cut to whole
// milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "engine/CapturedTodos.hpp"
#include "model/IncomingAttachment.hpp"
#include "model/StoredAttachment.hpp"
#include "model/TipTapDoc.hpp"
#include "model/Todo.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultWrites {

// The thought with new text and title (VaultEdits::updateNote without a
// brain or archive change), stamped and sealed again even when nothing was
// given.
[[nodiscard]] VaultSnapshot updateNote(std::string_view noteId, const std::optional<std::string>& title,
                                       const std::optional<std::string>& plainText,
                                       const std::optional<TipTapDoc>& body, VaultSnapshot snapshot,
                                       const SymmetricKey& key, double now);

// The thought removed behind a tombstone, with its attachments (raw-only
// rows included) and its todos deleted or, without `deleteLinkedTodos`,
// detached and stamped. A thought deleted before keeps its first deletion
// time unless it was edited after that (then it is deleted `now`); its
// attachments and deleted todos share the time. The row is not opened; a
// thought in a shared brain is refused before anything changes.
[[nodiscard]] VaultSnapshot deleteNote(std::string_view noteId, bool deleteLinkedTodos, VaultSnapshot snapshot,
                                       const SymmetricKey& key, double now);

struct MadeTodo {
    VaultSnapshot snapshot;
    Todo todo;
};

// A new open todo linked to the thought, in its brain, and the thought
// stamped. Without a title the todo takes the thought's title and date; a
// given title is trimmed, and a blank one is refused
// (VaultWriteError::emptyTitle).
[[nodiscard]] MadeTodo makeTodo(std::string_view noteId, const std::optional<std::string>& title,
                                VaultSnapshot snapshot, const SymmetricKey& key, double now);

// The todos of a capture, each sealed afresh and stored, and the capture's
// new tags whose ids the snapshot does not hold yet. Stamps nothing.
[[nodiscard]] VaultSnapshot addTodos(const CapturedTodos& captured, VaultSnapshot snapshot, const SymmetricKey& key);

struct AddedFiles {
    VaultSnapshot snapshot;
    std::vector<StoredAttachment> added;  // in the order given
    std::vector<std::string> errors;      // one message per file or limit refused
};

// The files prepared, screened against what the thought holds already,
// sealed as new attachment rows of the thought, and the thought stamped.
// Throws VaultWriteError::noFiles with the first refusal (or "Nothing to
// attach.") when no file is taken.
[[nodiscard]] AddedFiles addFiles(std::vector<IncomingAttachment> files, std::string_view noteId,
                                  VaultSnapshot snapshot, const SymmetricKey& key, double now);

}  // namespace vevu::VaultWrites
