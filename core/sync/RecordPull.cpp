// The record pull: the head, then the log page by page into a base vault,
// then the synced table, the service's blob ids and the person-blob fill.
#include <utility>

#include "identity/LogPageTrail.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/BlobFetch.hpp"
#include "sync/PersonBlobs.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"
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

}  // namespace

std::optional<RecordSyncResult> RecordSyncEngine::pull(const VaultSnapshot& snapshot, const RecordSyncState& state,
                                                       double keepAfter, bool fromZero, std::stop_token stop) const {
    const std::optional<std::int64_t> head =
        retryingRateLimit([&] { return server->vaultRecordHead(snapshot.revision, stop); }, stop);
    if (!head) return std::nullopt;

    const PullMode mode = modeOf(state, fromZero, *head == snapshot.revision);
    if (mode == PullMode::noNews) {
        RecordSyncResult filled = fillPersonBlobs(RecordSyncResult{.snapshot = snapshot, .state = state}, stop);
        filled.unchanged = filled.state.blobFetch == state.blobFetch && !filled.filledBlobs;
        return filled;
    }

    const bool onLocal = mode != PullMode::rebuild;
    const std::int64_t after = mode == PullMode::incremental ? snapshot.revision : 0;
    detail::LogRead read(onLocal ? snapshot : detail::rebuildBase(snapshot));
    std::int64_t newestHead = *head;
    LogPageTrail trail(pageLimit);
    std::optional<std::string> cursor;
    do {
        VaultRecordPage page = retryingRateLimit([&] { return server->fetchRecordPage(after, cursor, stop); }, stop);
        if (page.legacy == true) return std::nullopt;
        if (page.records) read.take(*page.records);
        if (page.head) newestHead = *page.head;
        if (page.cursor && !trail.follows(*page.cursor)) throw RecordSyncError::endlessLog();
        cursor = std::move(page.cursor);
    } while (cursor);
    VaultSnapshot base = read.takeMerged();

    RecordSyncState pulled = state;
    if (onLocal) {
        RecordChanges::Synced rows =
            pulled.syncedRows ? std::move(*pulled.syncedRows) : RecordChanges::seed(snapshot, state.syncedAt);
        RecordChanges::settle(read.settled(), base, rows);
        pulled.syncedRows = std::move(rows);
    } else {
        const StringSet kept = localKeysToKeep(snapshot, base, keepAfter);
        base = carryingKeptRows(kept, snapshot, std::move(base));
        RecordChanges::Synced table = RecordChanges::hashes(base);
        // The kept rows are not on the service: the next push sends them.
        for (const std::string& recordKey : kept) table.erase(recordKey);
        pulled.syncedRows = std::move(table);
        pulled.rebased = true;
    }
    for (const std::string& id : read.missing()) pulled.serverBlobIds.erase(id);
    pulled.serverBlobIds.insert(read.present().begin(), read.present().end());
    pulled.reread = RecordSyncState::rereadVersion;

    VaultSnapshot merged = AttachmentBlobs::fillingMissingData(std::move(base), snapshot).snapshot;
    merged.revision = newestHead;
    return fillPersonBlobs(RecordSyncResult{.snapshot = std::move(merged), .state = std::move(pulled)}, stop);
}

RecordSyncResult RecordSyncEngine::fillPersonBlobs(RecordSyncResult result, std::stop_token stop) const {
    const std::vector<std::string> ids = PersonBlobs::idsMissingData(result.snapshot);
    BlobFetchBackoff backoff = result.state.blobFetch.value_or(BlobFetchBackoff{});
    backoff.keepOnly(StringSet(ids.begin(), ids.end()));
    setBlobFetch(result.state, backoff);

    const BlobFetch::Group ask =
        BlobFetch::backgroundPass(ids, PersonBlobs::sizes(result.snapshot), backoff, now(), {});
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
