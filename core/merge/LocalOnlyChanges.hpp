// Whether this device holds rows the service's copy of the vault lacks.
#pragma once

#include "model/VaultSnapshot.hpp"

namespace vevu::VaultMerge {

// True when `local` holds a note, a brain or a todo whose id the remote
// list of the same kind lacks. Tags, attachments, tombstones, JSON-row
// collections and settings are not compared, and no stamps are read.
[[nodiscard]] bool localOnlyChanges(const VaultSnapshot& local, const VaultSnapshot& remote);

}  // namespace vevu::VaultMerge
