/*
 * Builds the state the record sync remembers and converts it to and from its saved JSON object.
 * fromJSON() and toJSON() name the same eight keys, so a field added to one must be added to the
 * other or it is lost between a save and the next load.
 */
#include "sync/RecordSyncState.hpp"

#include <algorithm>
#include <vector>

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

namespace {

// Sorting std::string compares bytes, which for UTF-8 is code-point order, so a set of "b" and "a"
// is written as ["a","b"] however the set iterates.
JSONValue sortedIds(const StringSet& ids) {
    std::vector<std::string> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    return encodeJSON(sorted);
}

}  // namespace

RecordSyncState RecordSyncState::make(std::optional<SyncedRowFiles::SyncedRows> syncedRows, StringSet serverBlobIds,
                                      double syncedAt, bool rebased) {
    RecordSyncState state;
    state.syncedRows = std::move(syncedRows);
    state.serverBlobIds = std::move(serverBlobIds);
    state.syncedAt = syncedAt;
    state.rebased = rebased;
    return state;
}

RecordSyncState RecordSyncState::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    RecordSyncState state;
    state.syncedRows = in.optional<SyncedRowFiles::SyncedRows>("syncedRows");
    // Read as a list first, so a repeated id is no error: ["a","a"] becomes a set of one.
    const auto ids = in.required<std::vector<std::string>>("serverBlobIds");
    state.serverBlobIds = StringSet(ids.begin(), ids.end());
    state.syncedAt = in.required<double>("syncedAt");
    state.rebased = in.required<bool>("rebased");
    state.refusedRecords = in.optional<std::map<std::string, RefusedRecord>>("refusedRecords");
    state.blobFailedAt = in.optional<std::map<std::string, double>>("blobFailedAt");
    state.blobFetch = in.optional<BlobFetchBackoff>("blobFetch");
    // A state saved without this key makes needsReread() true, as does 1 against the current
    // version 2.
    state.reread = in.optional<std::int64_t>("reread");
    return state;
}

JSONValue RecordSyncState::toJSON() const {
    return JSONObjectBuilder(8)
        .addIfPresent("syncedRows", syncedRows)
        .add("serverBlobIds", sortedIds(serverBlobIds))
        .add("syncedAt", syncedAt)
        .add("rebased", rebased)
        .addIfPresent("refusedRecords", refusedRecords)
        .addIfPresent("blobFailedAt", blobFailedAt)
        .addIfPresent("blobFetch", blobFetch)
        .addIfPresent("reread", reread)
        .build();
}

}  // namespace vevu
