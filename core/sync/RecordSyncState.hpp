// What the record sync remembers from one operation to the next. The engine
// keeps no state of its own: each operation takes this value and returns the
// new one, and the app saves it with the local vault, so its JSON form is a
// file format.
//
// JSON form: one object, keys in field order. "serverBlobIds" (an array of
// texts, a set: duplicates collapse), "syncedAt" (a number) and "rebased" (a
// bool) are required: missing or null fails the read. Every other key may be
// missing or null and is then absent; an absent field writes no key. A
// present value of the wrong type fails the read, and so does a "reread"
// that is not an integral number within the 64-bit range. Keys not listed
// here are ignored and not kept. The set is written in code-point order, so
// one state always gives one text.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "storage/BlobFetchBackoff.hpp"
#include "storage/SyncedRowFiles.hpp"
#include "sync/RefusedRecord.hpp"

namespace vevu {

struct RecordSyncState {
    // The re-read version a completed pull writes into `reread`; a state
    // pulled under an older version (or none) reads the whole log again.
    static constexpr std::int64_t rereadVersion = 2;

    // Record key -> content hash of the row version the service is known to
    // hold. Absent until a pull first establishes it.
    std::optional<SyncedRowFiles::SyncedRows> syncedRows;
    // Ids of the blobs (attachment bytes, person files) the service holds.
    StringSet serverBlobIds;
    // When the last push completed, ms since 1970.
    double syncedAt = 0;
    // True once a pull has rebuilt the local vault from the record log.
    bool rebased = false;
    // Record key -> the refusal that holds the row back.
    std::optional<std::map<std::string, RefusedRecord>> refusedRecords;
    // Blob id -> when its last upload failed, ms since 1970.
    std::optional<std::map<std::string, double>> blobFailedAt;
    // Back-off of person blob downloads; absent stands for an empty one.
    std::optional<BlobFetchBackoff> blobFetch;
    // The re-read version the state was last pulled under.
    std::optional<std::int64_t> reread;

    // A state with the four given fields; the others start absent, so it
    // needs a re-read.
    [[nodiscard]] static RecordSyncState make(std::optional<SyncedRowFiles::SyncedRows> syncedRows,
                                              StringSet serverBlobIds, double syncedAt, bool rebased);

    [[nodiscard]] bool needsReread() const noexcept { return !reread || *reread < rereadVersion; }

    // Throws JSONDecodeError.
    [[nodiscard]] static RecordSyncState fromJSON(const JSONValue& json);
    // Never fails; a non-finite time makes writing the text fail.
    [[nodiscard]] JSONValue toJSON() const;

    // Field by field: sets and maps by content, absent equal only to absent,
    // times by numeric equality (a NaN is never equal).
    friend bool operator==(const RecordSyncState& a, const RecordSyncState& b) = default;
};

}  // namespace vevu
