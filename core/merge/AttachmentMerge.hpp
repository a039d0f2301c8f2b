// Merging attachment rows. An attachment row may travel without its sealed
// bytes (they are then kept in a file or as a blob); a merge never lets a
// row without them replace the bytes one side still holds.
#pragma once

#include <vector>

#include "model/StoredAttachment.hpp"
#include "model/Tombstone.hpp"

namespace vevu::VaultMerge {

// The row carries its sealed bytes: the envelope's `data` text is not empty
// (`v` and `iv` are not looked at).
[[nodiscard]] bool holdsCiphertext(const StoredAttachment& row) noexcept;

// The stamp of an attachment row: its update time when greater than 0, else
// its creation time.
[[nodiscard]] double attachmentStamp(const StoredAttachment& row);

// The remote rows in their order, each that lacks its sealed bytes taking
// the whole envelope of the local row with its id when that one holds them
// (of several local rows with one id, the one with the larger stamp, the
// later one on a tie); then, in local order, every local row whose id no
// remote row has (repeats included).
[[nodiscard]] std::vector<StoredAttachment> keepAttachmentCiphertext(const std::vector<StoredAttachment>& remote,
                                                                     const std::vector<StoredAttachment>& local);

// The attachment rows of two merged snapshots: mergeList of local and
// remote under the attachment stamp, without the rows that `deleted`
// covers (a row survives only when strictly newer than its deletion), each
// surviving row without sealed bytes taking the envelope of the local row
// with its id when that one holds them. A row a tombstone removed is never
// brought back.
[[nodiscard]] std::vector<StoredAttachment> mergeAttachments(const std::vector<StoredAttachment>& local,
                                                             const std::vector<StoredAttachment>& remote,
                                                             const std::vector<Tombstone>& deleted);

}  // namespace vevu::VaultMerge
