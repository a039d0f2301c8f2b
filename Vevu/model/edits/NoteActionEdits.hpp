// The snapshot edits of the model's note actions, as pure functions of the
// snapshot, the data key, the time and the action's arguments. Each looks
// its note (and todos) up again in the snapshot it is given, so that an edit
// queued behind another write starts from what that write left, applies
// only its own change, and decides there whether anything changes: none
// means nothing to write.
//
// Each throws what the vault writes throw (VaultWriteError with the sentence
// to show, an opening or sealing error) and leaves the snapshot alone then.
// Every time stamped is `now` cut to whole milliseconds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "crypto/VaultEnvelope.hpp"
#include "model/Brain.hpp"
#include "model/TipTapDoc.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::NoteActionEdits {

// The thought with new title, plain text and body; none when the three
// equal what the thought holds after the editor's rules ran.
[[nodiscard]] std::optional<VaultSnapshot> updateNote(const VaultSnapshot& snapshot, const SymmetricKey& key,
                                                      double now, std::string_view noteId, const std::string& title,
                                                      const std::string& plainText, const TipTapDoc& body);

// The thought in the brain with every todo linked to it, also those already
// there (stored again unchanged); none when the thought is in that brain
// already.
[[nodiscard]] std::optional<VaultSnapshot> moveNote(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                                    std::string_view noteId, const std::string& brainId);

// A pin toggle refused because the thought lies in a shared brain, whose
// pins are kept per member and edited on the web.
struct SharedPinRefused {};
// The thought of a personal brain pinned or unpinned; none for an archived
// thought; the refusal for one of a shared brain (nothing is written). The
// sharing is judged on `brains`, the decrypted brains, which hold shared
// brains that the snapshot's own list may lack.
using PinToggle = std::variant<std::monostate, VaultSnapshot, SharedPinRefused>;
[[nodiscard]] PinToggle togglePin(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                  std::string_view noteId, const std::vector<Brain>& brains);

// The thought archived (stamped, unpinned) or back from the archive; written
// even when it is in that state already.
[[nodiscard]] VaultSnapshot setArchived(const VaultSnapshot& snapshot, const SymmetricKey& key, double now,
                                        std::string_view noteId, bool archived);

}  // namespace vevu::NoteActionEdits
