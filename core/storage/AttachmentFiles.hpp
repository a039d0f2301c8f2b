// Moving attachment ciphertext between the rows of a vault snapshot (or a
// plain list of attachment rows) and a folder of sealed files.
//
// The caller keeps two sets of attachment ids: `onDisk`, the ids whose sealed
// files are in the store (read once with AttachmentFileStore::ids(), then
// kept up to date by these functions), and `serverIds`, the ids whose blobs
// the identity service holds. The functions trust `onDisk` and never list
// the folder: a file written, and known to be there, is never written again,
// even when a row's ciphertext differs from it.
//
// How the app uses them: before saving, forDisk() writes new files and gives
// the snapshot to save without the ciphertext now in files; settled() gives
// what to keep in memory (ciphertext only for attachments not yet both on
// disk and on the service); hydrated() reads ciphertext back before a push
// for rows the service lacks; filled() reads one row back when an attachment
// is opened; prune() deletes files no row names any more.
//
// A row has ciphertext when its `data` envelope is valid (for raw rows, when
// their "data" reads as a valid envelope). Ids compare by canonical
// equivalence. Nothing here throws: a failed write leaves its id out of
// `onDisk`, so it is tried again at the next store.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/StoredAttachment.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/AttachmentFileStore.hpp"

namespace vevu::AttachmentFiles {

using Rows = std::vector<StoredAttachment>;

// Writes the file of each row with ciphertext whose id is not in `onDisk`,
// in order, adding the id to `onDisk` when the write succeeds.
void store(const Rows& rows, const AttachmentFileStore& files, StringSet& onDisk);
// The same over the typed rows, then over the raw rows (a raw row whose
// typed twin was just written is thereby skipped).
void store(const VaultSnapshot& snapshot, const AttachmentFileStore& files, StringSet& onDisk);

// The rows with the ciphertext of the listed ids cleared (rows without
// ciphertext stay as they are). An empty set returns the rows unchanged.
[[nodiscard]] Rows stripped(Rows rows, const StringSet& ids);

// Stores the snapshot's files, then gives the snapshot to save: without the
// ciphertext of every attachment whose file is on disk.
[[nodiscard]] VaultSnapshot forDisk(VaultSnapshot snapshot, const AttachmentFileStore& files, StringSet& onDisk);

// Stores the files, then gives what to keep in memory: without the
// ciphertext of the attachments that are both on disk and on the service.
[[nodiscard]] VaultSnapshot settled(VaultSnapshot snapshot, const AttachmentFileStore& files, StringSet& onDisk,
                                    const StringSet& serverIds);
[[nodiscard]] Rows settled(Rows rows, const AttachmentFileStore& files, StringSet& onDisk, const StringSet& serverIds);

// Ids of the rows without ciphertext whose file is on disk but whose blob
// the service lacks, in row order, repeats kept: the rows to read back
// before a push.
[[nodiscard]] std::vector<std::string> idsToHydrate(const Rows& rows, const StringSet& onDisk,
                                                    const StringSet& serverIds);

// The snapshot with ciphertext read back from the files for the attachments
// that lack it, have a file and are not on the service. Reads no file when
// none qualifies; a file that does not read leaves its rows as they were.
[[nodiscard]] VaultSnapshot hydrated(VaultSnapshot snapshot, const AttachmentFileStore& files, const StringSet& onDisk,
                                     const StringSet& serverIds);
// The same for rows: each row whose id idsToHydrate() lists gets the file's
// envelope when the file reads.
[[nodiscard]] Rows hydrated(Rows rows, const AttachmentFileStore& files, const StringSet& onDisk,
                            const StringSet& serverIds);

// The row with its ciphertext: as it is when it has some, else with the
// file's envelope; nullopt when the file does not read.
[[nodiscard]] std::optional<StoredAttachment> filled(const StoredAttachment& row, const AttachmentFileStore& files);

// The attachments whose bytes are neither in a row nor in a file on this
// computer, in order.
[[nodiscard]] std::vector<std::string> missingIds(const VaultSnapshot& snapshot, const StringSet& onDisk);

// Deletes the file of every id in `onDisk` that is not kept, and drops those
// ids from `onDisk` (also when the file was already gone).
void prune(const AttachmentFileStore& files, StringSet& onDisk, const StringSet& keeping);

}  // namespace vevu::AttachmentFiles
