// Keeping the three places of an own attachment's ciphertext consistent: its
// row, its sealed file on this computer and its blob on the service.
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {
namespace attachment_file_sets {

// The ids of `ids` that `others` holds too, in their spelling in `ids`.
StringSet heldByBoth(const StringSet& ids, const StringSet& others) {
    const IdLookup lookup(others);
    StringSet both;
    for (const std::string& id : ids) {
        if (lookup.contains(id)) both.insert(id);
    }
    return both;
}

StringSet asStringSet(const AppModel::Strings& ids) { return StringSet(ids.begin(), ids.end()); }

}  // namespace attachment_file_sets

using attachment_file_sets::asStringSet;
using attachment_file_sets::heldByBoth;

void AppModel::settleAttachmentFiles() {
    StringSet onDisk = asStringSet(filesOnDevice.get());
    fileTurns.inTurn([&] { AttachmentFiles::store(remoteSnapshot.get(), files, onDisk); });
    // Storing only adds ids, so a new size is a new set.
    if (onDisk.size() != filesOnDevice->size()) filesOnDevice.set(Strings(onDisk.begin(), onDisk.end()));
    // Without an id both here and on the service nothing is dropped, and the
    // snapshot is not copied at all.
    const StringSet dropping = heldByBoth(onDisk, recordSync->serverBlobIds);
    if (dropping.empty()) return;
    remoteSnapshot.set(AttachmentBlobs::omittingCiphertext(remoteSnapshot.get(), dropping));
}

void AppModel::hydrateAttachmentFiles() {
    const StringSet onDisk = asStringSet(filesOnDevice.get());
    const StringSet& serverIds = recordSync->serverBlobIds;
    const auto& rows = remoteSnapshot->attachments;
    if (!rows || AttachmentFiles::idsToHydrate(*rows, onDisk, serverIds).empty()) return;
    remoteSnapshot.set(AttachmentFiles::hydrated(remoteSnapshot.get(), files, onDisk, serverIds));
}

void AppModel::pruneAttachmentFiles() {
    const std::vector<std::string> listed = AttachmentBlobs::ids(remoteSnapshot.get());
    // A snapshot that lists no attachment at all (one still empty, say) says
    // nothing about the files here: it never deletes one.
    if (listed.empty()) return;
    const StringSet keeping(listed.begin(), listed.end());
    StringSet onDisk = asStringSet(filesOnDevice.get());
    if (heldByBoth(onDisk, keeping).size() == onDisk.size()) return;
    fileTurns.inTurn([&] { AttachmentFiles::prune(files, onDisk, keeping); });
    filesOnDevice.set(Strings(onDisk.begin(), onDisk.end()));
}

}  // namespace vevu
