// What a read of the service's record log gathers page by page: the vault
// the pages merge into, the record keys they settled or lost to the local
// side, and the blobs they say the service holds or lacks. Shared by the
// record pulls, which differ in where they start and what they keep.
#pragma once

#include <optional>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::detail {

class LogRead {
public:
    // What a read keeps besides the vault and the blobs: the record keys
    // (applied, keptLocal, settled) serve a read merging into a local vault;
    // a rebuild wants none of them.
    enum class Keys { gathered, dropped };

    explicit LogRead(VaultSnapshot base, Keys keys = Keys::gathered) : base_(std::move(base)), keys_(keys) {}

    // Merges one page's records into the vault, their payloads taken into
    // its rows, and notes their blobs; a later page overrides an earlier one
    // for the same attachment. Throws what VaultRecordSync::PageMerge::apply
    // throws; the read is then of no further use.
    void take(std::vector<VaultRecord> records);

    // The vault after every page; the read holds no vault after this.
    [[nodiscard]] VaultSnapshot takeMerged();
    // The rows that vault writes for these record keys where the merge
    // holds them already (VaultRecordSync::PageMerge::finishedRows), for
    // RecordChanges::settle. Asked before takeMerged().
    [[nodiscard]] VaultRecordSync::WrittenRows finishedRows(const StringSet& recordKeys) const;

    // Record keys whose pulled version was taken; all three are empty when
    // the keys are dropped.
    [[nodiscard]] const StringSet& applied() const noexcept { return applied_; }
    // Record keys where the local version won.
    [[nodiscard]] const StringSet& keptLocal() const noexcept { return keptLocal_; }
    // The applied keys whose rows now match the service.
    [[nodiscard]] StringSet settled() const;
    // Blobs the records say the service holds: attachment files and person
    // blob entries.
    [[nodiscard]] const StringSet& present() const noexcept { return present_; }
    // Attachment blobs the records say the service lacks.
    [[nodiscard]] const StringSet& missing() const noexcept { return missing_; }

private:
    void noteBlobs(const std::vector<VaultRecord>& records);

    VaultSnapshot base_;
    Keys keys_;
    // The pages merge row by row, so that a page costs what its records
    // touch, not the whole vault; the merge holds the vault from the first
    // page with records on.
    std::optional<VaultRecordSync::PageMerge> pages_;
    StringSet applied_;
    StringSet keptLocal_;
    StringSet present_;
    StringSet missing_;
};

// An empty vault with the local configuration (its own, else the one its
// settings hold) and settings: nothing of the local rows, deletions or
// unknown keys. The base of a rebuild from the whole log.
[[nodiscard]] VaultSnapshot rebuildBase(const VaultSnapshot& local);

}  // namespace vevu::detail
