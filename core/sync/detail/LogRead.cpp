/*
 * Gathers the pages of a log read into one merged vault, along with the record keys and blob ids
 * seen on the way. The vault starts in base_ and moves into the merge at the first page that has
 * records, so finishedRows() must be asked before takeMerged() gives it away.
 */
#include "sync/detail/LogRead.hpp"

#include <string>
#include <utility>

#include "storage/AttachmentBlobs.hpp"
#include "sync/PersonBlobs.hpp"

namespace vevu::detail {

void LogRead::take(std::vector<VaultRecord> records) {
    if (records.empty()) return;
    if (!pages_) pages_.emplace(std::move(base_));
    // The blobs first: the merge takes the payloads.
    noteBlobs(records);
    if (keys_ == Keys::dropped) return pages_->applyWithoutKeys(std::move(records));
    VaultRecordSync::PageKeys keys = pages_->apply(std::move(records));
    applied_.merge(keys.applied);
    keptLocal_.merge(keys.keptLocal);
}

VaultSnapshot LogRead::takeMerged() {
    // No page had records, so the base is returned as it was given.
    if (!pages_) return std::move(base_);
    VaultSnapshot result = std::move(*pages_).take();
    pages_.reset();
    return result;
}

VaultRecordSync::WrittenRows LogRead::finishedRows(const StringSet& recordKeys) const {
    if (!pages_) return {};
    return pages_->finishedRows(recordKeys);
}

StringSet LogRead::settled() const {
    StringSet keys;
    for (const std::string& recordKey : applied_) {
        // A key in both sets is left out: applied a and b with keptLocal b gives only a.
        if (!keptLocal_.contains(recordKey)) keys.insert(recordKey);
    }
    return keys;
}

void LogRead::noteBlobs(const std::vector<VaultRecord>& records) {
    AttachmentBlobs::ServerFiles files = AttachmentBlobs::serverFiles(records);
    // An id leaves the opposite set before it is added, so the later page wins: an attachment
    // stored on page 1 and missing on page 3 ends up only in missing_.
    for (const std::string& id : files.missing) present_.erase(id);
    for (const std::string& id : files.stored) missing_.erase(id);
    present_.merge(files.stored);
    missing_.merge(files.missing);
    present_.merge(PersonBlobs::ids(records));
}

VaultSnapshot rebuildBase(const VaultSnapshot& local) {
    VaultSnapshot base = VaultSnapshot::empty();
    base.vault = local.resolvedVault();
    base.settings = local.settings;
    return base;
}

}  // namespace vevu::detail
