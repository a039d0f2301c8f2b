/*
 * Merges attachment rows so that sealed bytes held locally survive a row that comes without them.
 * Both merges index the local rows by id, build their row list first and then let fillCiphertext
 * restore envelopes in it. They differ in how rows are chosen: one keeps the remote rows and adds
 * the missing local ones, the other merges by stamp and tombstones.
 */
#include "merge/AttachmentMerge.hpp"

#include "merge/MergeList.hpp"
#include "merge/RowsById.hpp"
#include "model/IdLookup.hpp"

namespace vevu::VaultMerge {
namespace {

using LocalRows = detail::RowsById<StoredAttachment>;

// Gives the row the local envelope when it lacks its bytes and the local
// row with its id holds them.
void fillCiphertext(StoredAttachment& row, const LocalRows& local) {
    if (holdsCiphertext(row)) return;
    const LocalRows::Entry* mine = local.findId(row.id);
    if (mine && holdsCiphertext(*mine->row)) row.data = mine->row->data;
}

}  // namespace

bool holdsCiphertext(const StoredAttachment& row) noexcept { return !row.data.data.empty(); }

double attachmentStamp(const StoredAttachment& row) { return editStamp(row); }

std::vector<StoredAttachment> keepAttachmentCiphertext(const std::vector<StoredAttachment>& remote,
                                                       const std::vector<StoredAttachment>& local) {
    const LocalRows localById(local, attachmentStamp);
    std::vector<StoredAttachment> result;
    result.reserve(remote.size() + local.size());
    IdSet remoteIds;
    for (const StoredAttachment& row : remote) {
        remoteIds.add(row.id);
        // The copy in the result is filled, so the remote input stays as it was.
        fillCiphertext(result.emplace_back(row), localById);
    }
    for (const StoredAttachment& row : local) {
        if (!remoteIds.contains(row.id)) result.push_back(row);
    }
    return result;
}

std::vector<StoredAttachment> mergeAttachments(const std::vector<StoredAttachment>& local,
                                               const std::vector<StoredAttachment>& remote,
                                               const std::vector<Tombstone>& deleted) {
    std::vector<StoredAttachment> merged = mergeTrackedList(local, remote, deleted, attachmentStamp);
    const LocalRows localById(local, attachmentStamp);
    // Filling changes only the envelope of rows that survived the merge; it adds no row and leaves
    // their other fields alone.
    for (StoredAttachment& row : merged) fillCiphertext(row, localById);
    return merged;
}

}  // namespace vevu::VaultMerge
