// The record pull: the head, then the log page by page into a base vault,
// then the synced table, the service's blob ids and the person-blob fill.
#include <string>
#include <utility>
#include <vector>

#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/BlobFetch.hpp"
#include "sync/PersonBlobs.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/detail/LogPages.hpp"
#include "sync/detail/LogRead.hpp"

namespace vevu {

namespace {

enum class PullMode {
    rebuild,      // the whole log into an empty vault
    reread,       // the whole log into the local vault
    incremental,  // the records after the local revision into the local vault
    noNews,       // the log has nothing after the local revision
};

PullMode modeOf(const RecordSyncState& state, bool fromZero, bool atHead) {
    if (!state.rebased) return PullMode::rebuild;
    if (fromZero || state.needsReread()) return PullMode::reread;
    return atHead ? PullMode::noNews : PullMode::incremental;
}

void setBlobFetch(RecordSyncState& state, BlobFetchBackoff backoff) {
    if (backoff.isEmpty()) {
        state.blobFetch.reset();
    } else {
        state.blobFetch = std::move(backoff);
    }
}

using Pages = std::vector<std::vector<VaultRecord>>;

// Reads the log after `after` page by page, handing each page's records to
// `take` as they arrive while the next page is fetched; the head of the last
// page that named one, else `head`. Absent when a page says "legacy".
template <class Take>
std::optional<std::int64_t> readLog(const RecordSyncEngine& engine, std::int64_t after, std::int64_t head,
                                    const std::stop_token& stop, Take&& take) {
    detail::LogPages pages(engine, after, head, stop);
    while (std::optional<std::vector<VaultRecord>> records = pages.next()) take(std::move(*records));
    return pages.head();
}

// The state's blob ids after the read: those it says the service lacks go,
// those it says the service holds join; the log counts as read to its end.
void noteRead(const detail::LogRead& read, RecordSyncState& pulled) {
    for (const std::string& id : read.missing()) pulled.serverBlobIds.erase(id);
    pulled.serverBlobIds.insert(read.present().begin(), read.present().end());
    pulled.reread = RecordSyncState::rereadVersion;
}

// The merged vault of a read into the local vault, with its applied rows
// settled in `rows` and the ciphertext its attachment rows lack taken from
// `local`.
RecordSyncResult finishOnLocal(detail::LogRead& read, RecordChanges::Synced rows, RecordSyncState pulled,
                               const VaultSnapshot& local, std::int64_t head) {
    // The rows the merge holds are not looked for in the whole vault again.
    const StringSet settled = read.settled();
    const VaultRecordSync::WrittenRows written = read.finishedRows(settled);
    VaultSnapshot base = read.takeMerged();
    RecordChanges::settle(settled, base, written, rows);
    pulled.syncedRows = std::move(rows);
    noteRead(read, pulled);
    VaultSnapshot merged = AttachmentBlobs::restore(std::move(base), local);
    merged.revision = head;
    return RecordSyncResult{.snapshot = std::move(merged), .state = std::move(pulled)};
}

// What the fill after the merge may take from the local attachment rows,
// when the local vault itself goes into the merge: the local rows of the ids
// a merged row can lack ciphertext for (those of the local rows that lack
// it, in their typed or their received form, and those the records name),
// with ciphertext, in local order. The fill reads nothing else of the local
// vault, and these ids keep every row they had, so it fills as from the
// whole local vault.
VaultSnapshot ciphertextSource(const VaultSnapshot& local, const Pages& pages) {
    std::vector<std::string> named;
    for (const std::vector<VaultRecord>& records : pages) {
        for (const VaultRecord& record : records) {
            if (record.collection == "attachments" || record.collection == "deletedAttachments") {
                named.push_back(record.id);
            }
        }
    }
    return AttachmentBlobs::ciphertextHolders(local, named);
}

// The pull once the head is known, on the caller's values as they are.
std::optional<RecordSyncResult> pullAfterHead(const RecordSyncEngine& engine, const VaultSnapshot& snapshot,
                                              const RecordSyncState& state, double keepAfter, std::int64_t head,
                                              PullMode mode, const std::stop_token& stop) {
    if (mode == PullMode::noNews) {
        RecordSyncResult filled = engine.fillPersonBlobs(RecordSyncResult{.snapshot = snapshot, .state = state}, stop);
        filled.unchanged = filled.state.blobFetch == state.blobFetch && !filled.filledBlobs;
        return filled;
    }

    const bool onLocal = mode != PullMode::rebuild;
    // A rebuild settles nothing: its synced table is made from the vault.
    detail::LogRead read(onLocal ? detail::LogRead(snapshot)
                                 : detail::LogRead(detail::rebuildBase(snapshot), detail::LogRead::Keys::dropped));
    const std::optional<std::int64_t> newestHead =
        readLog(engine, mode == PullMode::incremental ? snapshot.revision : 0, head, stop,
                [&](std::vector<VaultRecord> records) { read.take(std::move(records)); });
    if (!newestHead) return std::nullopt;

    RecordSyncState pulled = state;
    if (onLocal) {
        RecordChanges::Synced rows =
            pulled.syncedRows ? std::move(*pulled.syncedRows) : RecordChanges::seed(snapshot, state.syncedAt);
        return engine.fillPersonBlobs(finishOnLocal(read, std::move(rows), std::move(pulled), snapshot, *newestHead),
                                      stop);
    }
    VaultSnapshot base = read.takeMerged();
    const StringSet kept = RecordSyncEngine::localKeysToKeep(snapshot, base, keepAfter);
    base = RecordSyncEngine::carryingKeptRows(kept, snapshot, std::move(base));
    RecordChanges::Synced table = RecordChanges::hashes(base);
    // The kept rows are not on the service: the next push sends them.
    for (const std::string& recordKey : kept) table.erase(recordKey);
    pulled.syncedRows = std::move(table);
    pulled.rebased = true;
    noteRead(read, pulled);
    VaultSnapshot merged = AttachmentBlobs::restore(std::move(base), snapshot);
    merged.revision = *newestHead;
    return engine.fillPersonBlobs(RecordSyncResult{.snapshot = std::move(merged), .state = std::move(pulled)}, stop);
}

}  // namespace

std::optional<RecordSyncResult> RecordSyncEngine::pull(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       double keepAfter, bool fromZero, std::stop_token stop) const {
    const std::optional<std::int64_t> head =
        retryingRateLimit([&] { return server->vaultRecordHead(snapshot.revision, stop); }, stop);
    if (!head) return std::nullopt;
    return pullAfterHead(*this, snapshot, state, keepAfter, *head, modeOf(state, fromZero, *head == snapshot.revision),
                         stop);
}

std::optional<RecordSyncResult> RecordSyncEngine::pull(VaultSnapshot&& snapshot, RecordSyncState&& state,
                                                       double keepAfter, bool fromZero, std::stop_token stop) const {
    const std::optional<std::int64_t> head =
        retryingRateLimit([&] { return server->vaultRecordHead(snapshot.revision, stop); }, stop);
    if (!head) return std::nullopt;
    const PullMode mode = modeOf(state, fromZero, *head == snapshot.revision);
    if (mode == PullMode::noNews) {
        const std::optional<BlobFetchBackoff> backoff = state.blobFetch;
        RecordSyncResult filled =
            fillPersonBlobs(RecordSyncResult{.snapshot = std::move(snapshot), .state = std::move(state)}, stop);
        filled.unchanged = filled.state.blobFetch == backoff && !filled.filledBlobs;
        return filled;
    }
    // A rebuild reads the local vault without changing it, and a re-read
    // merges the whole log page by page as it arrives: both work as the
    // const form does.
    if (mode != PullMode::incremental) return pullAfterHead(*this, snapshot, state, keepAfter, *head, mode, stop);

    // The pages are read before anything is taken, so that a failed or
    // cancelled request, or a "legacy" page, leaves the caller's values.
    Pages pages;
    const std::optional<std::int64_t> newestHead =
        readLog(*this, snapshot.revision, *head, stop, [&](std::vector<VaultRecord> records) {
            if (!records.empty()) pages.push_back(std::move(records));
        });
    if (!newestHead) return std::nullopt;
    for (const std::vector<VaultRecord>& records : pages) VaultRecordSync::PageMerge::check(records);
    RecordChanges::Synced rows =
        state.syncedRows ? RecordChanges::Synced{} : RecordChanges::seed(snapshot, state.syncedAt);
    const VaultSnapshot source = ciphertextSource(snapshot, pages);

    // From here on the caller's values are the pull's.
    if (state.syncedRows) rows = std::move(*state.syncedRows);
    detail::LogRead read(std::move(snapshot));
    for (std::vector<VaultRecord>& records : pages) read.take(std::move(records));
    RecordSyncResult result = finishOnLocal(read, std::move(rows), std::move(state), source, *newestHead);
    return fillPersonBlobs(std::move(result), stop);
}

RecordSyncResult RecordSyncEngine::fillPersonBlobs(RecordSyncResult result, std::stop_token stop) const {
    // Known with the people list until it changes: a pull that brings no
    // people does not walk them all again.
    const std::shared_ptr<const PersonBlobs::MissingData> missing = PersonBlobs::missingData(result.snapshot);
    BlobFetchBackoff backoff = result.state.blobFetch.value_or(BlobFetchBackoff{});
    backoff.keepOnlyCanonical(missing->canonicalIds);
    setBlobFetch(result.state, backoff);

    // Every person's files may lack their bytes: only the sizes of the ids
    // the pass looks at are read.
    const BlobFetch::Group ask = BlobFetch::backgroundPass(
        missing->ids, [&](const std::vector<std::string>& open) { return missing->sizesOf(open); }, backoff, now(), {});
    if (ask.empty()) return result;

    // The sizes only chose the group; the request carries none.
    std::optional<std::vector<BlobEnvelope>> blobs;
    try {
        blobs = retryingRateLimit([&] { return server->fetchBlobs(ask, {}, stop); }, stop);
    } catch (...) {
        // The bytes come with a later pull; the failure only makes the asked
        // blobs wait a minute.
        backoff.record(ask, {}, now(), true);
        setBlobFetch(result.state, std::move(backoff));
        return result;
    }

    StringSet answered;
    for (const BlobEnvelope& blob : *blobs) answered.insert(blob.attachmentId);
    backoff.record(ask, answered, now(), false);
    setBlobFetch(result.state, std::move(backoff));
    if (!blobs->empty()) {
        result.snapshot = PersonBlobs::apply(*blobs, std::move(result.snapshot));
        result.filledBlobs = true;
        result.state.serverBlobIds.merge(answered);
    }
    return result;
}

}  // namespace vevu
