// Merging the vault this computer has edited with the last copy known from
// the service, before the edit is pushed. Every collection is merged in its
// JSON form, so that members the typed rows do not model survive and the raw
// rows stay in step with the typed rows; the typed rows are read back from
// the merged JSON.
#pragma once

#include <string>
#include <vector>

#include "merge/StarterRows.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::SnapshotMerge {

// The starter thoughts and todos, as the other merges know them.
[[nodiscard]] inline const std::vector<std::string>& starterNoteIds() { return VaultMerge::starterNoteIds(); }
[[nodiscard]] inline const std::vector<std::string>& starterTodoIds() { return VaultMerge::starterTodoIds(); }

// The merged vault. The remote side is newer when its `updatedAt` is at
// least the local one; the newer side gives `settings` whole and wins the
// `extras` both sides hold.
//  - Rows take part when they are objects with a non-empty text "id"; a row's
//    stamp is its numeric "updatedAt", else its numeric "createdAt", else 0.
//    Within one list a later row replaces an earlier one with its id; across
//    the lists the local row wins only with a strictly larger stamp. A row
//    stays against a tombstone only when strictly later than it.
//  - Tombstone lists keep the later deletion of each id (remote on equal
//    times); `deletedAttachments` stays absent when both sides lack it.
//  - Starter rows only one side holds go once the other side has rows of its
//    own, with a tombstone at the largest of both snapshot times and `now`.
//  - The vault configuration: the one side's; with two, the later key wraps
//    for one passphrase salt, else the newer side's; and of two wrapping key
//    pairs the one made first.
//  - Attachment rows without their sealed bytes take them from `local`,
//    then from `remote`.
// Never fails.
[[nodiscard]] VaultSnapshot merge(const VaultSnapshot& local, const VaultSnapshot& remote, double now);

// merge, stamped as the next revision to push: one past the larger input
// revision (the largest revision stays as it is), and `now` as its time when
// later than the merged time.
[[nodiscard]] VaultSnapshot forPush(const VaultSnapshot& local, const VaultSnapshot& remote, double now);

// The configuration this merge keeps; see merge.
[[nodiscard]] std::optional<VaultConfigV2> pickVault(const std::optional<VaultConfigV2>& local,
                                                     const std::optional<VaultConfigV2>& remote,
                                                     bool remoteWinsSettings);

}  // namespace vevu::SnapshotMerge
