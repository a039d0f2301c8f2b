// The ids under which a todo's nudges are registered with the ingest
// service, kept on the todo: `ingestId` for its due nudge, `chaseIngestId`
// for an await's chase. The caller picks the id (NudgeIds::make) before it
// registers the nudge and keeps it here, so that a retry reuses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::VaultWrites {

// The todo with the ids that are given set; an absent id leaves its field
// as it was (neither can be cleared here). No time is stamped, and ids the
// todo already holds return the snapshot as it was, with nothing sealed.
//
// Throws VaultWriteError::missing for a todo that is not there, sharedBrain
// for one in a shared brain, and the opening error for a row that does not
// open. The caller's snapshot is never changed.
[[nodiscard]] VaultSnapshot setReminderIds(std::string_view todoId, const std::optional<std::string>& ingestId,
                                           const std::optional<std::string>& chaseIngestId, VaultSnapshot snapshot,
                                           const SymmetricKey& key);

}  // namespace vevu::VaultWrites
