// The tags and people a thought is linked to. Both lists travel in the clear
// on the sealed row, so changing them needs no key and leaves the sealed
// title, body and plain text as they were.
//
// A list handed in is cleaned first: empty ids and repeats dropped (the
// first spelling kept), the order kept, nothing trimmed. An absent list
// leaves that list as it was; an empty one clears it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::NoteLinks {

using IdList = std::optional<std::vector<std::string>>;

// The row with each given list cleaned in place of its own, and `updatedAt`
// set to `now` exactly as given. Never fails.
[[nodiscard]] StoredNote apply(StoredNote note, const IdList& tagIds, const IdList& personIds, double now);

// Whether apply() would leave both lists as they are: each given list,
// cleaned, holds the row's ids in the row's order (an absent `personIds`
// reads as empty). A reordering is a change.
[[nodiscard]] bool unchanged(const StoredNote& note, const IdList& tagIds, const IdList& personIds);

}  // namespace vevu::NoteLinks

namespace vevu::VaultWrites {

// The snapshot with the thought's links set (NoteLinks::apply) and its raw
// row rebuilt; nothing else changes, not the snapshot's revision either.
// Throws VaultWriteError::missing when no row has the id and
// VaultWriteError::sharedBrain for a thought of a shared brain, also when
// nothing would change; JSONEncodeError for a `now` that is not finite. A
// call that changes nothing returns the snapshot as it was.
[[nodiscard]] VaultSnapshot setNoteLinks(std::string_view noteId, const NoteLinks::IdList& tagIds,
                                         const NoteLinks::IdList& personIds, VaultSnapshot snapshot, double now);

}  // namespace vevu::VaultWrites
