// A vault snapshot as the rows of the service's record log, and which of
// them this computer still has to send.
//
// Every row of every record list of the snapshot's JSON, plus its
// "settings" and its "vault", is one row: a record key ("notes:" and the
// note's id; "settings:settings", "vault:vault"), the JSON object that is
// sent (without its sealed "data"; a person without the bytes of its blob
// entries), a content hash and a time stamp. The synced table (record key ->
// the hash the service is known to hold; RecordSyncState::syncedRows)
// compared with a snapshot's rows gives the records to push.
//
// The content hash is the SHA-256 of the payload written by the JSON writer,
// compact, with the members of every object sorted by code point, as 64
// lowercase hexadecimal digits. Synced tables are stored with the vault, so
// that text must never change.
//
// Each operation that takes a snapshot builds its rows afresh (one encoding
// of each part of the snapshot's document it needs, one sorted writing and
// one digest per row) and fails, changing nothing, with the error JSON text
// would give that part (JSONEncodeError for a non-finite number,
// JSONParseError for nesting too deep).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/RecordChanges.hpp"
#include "merge/VaultRecordSync.hpp"
#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/SyncedRowFiles.hpp"

namespace vevu::RecordChanges {

// Record key -> hash.
using Synced = SyncedRowFiles::SyncedRows;
// Record key -> the hash a pushed record carries; none for a removal.
using Sent = std::map<std::string, std::optional<std::string>>;

// The records to push and what they say about each key.
struct Pending {
    // Upserts {"collection", "id", "payload"} in code-point order of their
    // keys, then removals {"collection", "id", "remove": true} in the same
    // order, a removed brain followed by its "deletedBrains" record.
    std::vector<JSONObject> records;
    // One entry per changed row and per removed key of the synced table
    // (a removal behind a deletion, for a key the table does not hold, adds
    // none).
    Sent sent;
};

// The hash of every row: the synced table of a snapshot known to match the
// service.
[[nodiscard]] Synced hashes(const VaultSnapshot& snapshot);

// A synced table for a vault whose table was lost: every row when
// pendingAfter is 0 or less, else the rows stamped ("updatedAt", else
// "deletedAt", else 0) at most pendingAfter. Later rows stay pending.
[[nodiscard]] Synced seed(const VaultSnapshot& snapshot, double pendingAfter);

// The rows whose hash the synced table does not hold, then the removals of
// synced keys no row has any more, and of the rows behind the deletions
// sent that neither a row nor the synced table holds (their write may have
// reached the service unanswered). Never removed: keys without a colon,
// keys of deletion lists, "settings", "vault", and keys of a record list
// whose value in the snapshot is not a list (its rows cannot be read, which
// is no sign that they are gone). A removed brain also gets a
// "deletedBrains" record {"id", "deletedAt": now}.
[[nodiscard]] Pending pending(const VaultSnapshot& snapshot, const Synced& synced, double now);

// Takes what a page the service accepted carried: a key with a hash is set
// to it, a key without one leaves the table.
void accept(const Sent& sent, Synced& synced);

// After pulled records were merged: each applied key takes its row's hash in
// the merged snapshot, or leaves the table when the snapshot has no such
// row. Only the parts of the snapshot that hold the applied keys are
// written, beside its head; no keys, nothing is built. On failure the table
// is left as it was.
void settle(const StringSet& applied, const VaultSnapshot& snapshot, Synced& synced);
// The same, for a snapshot whose rows of the applied keys in some typed
// lists are known written already (VaultRecordSync::PageMerge::
// finishedRows): those lists are taken from `written` instead of being
// indexed again. `written` must hold what writing the snapshot gives.
void settle(const StringSet& applied, const VaultSnapshot& snapshot, const VaultRecordSync::WrittenRows& written,
            Synced& synced);

// The keys whose hash differs between the snapshots, a key that only one of
// them has included; empty for equal snapshots without building any rows.
[[nodiscard]] StringSet changedKeys(const VaultSnapshot& from, const VaultSnapshot& to);

// The given keys that are "settings:settings" or whose hash is the same in
// both snapshots (absent from both counts as the same); empty for no keys
// without building any rows.
[[nodiscard]] StringSet kept(const StringSet& keys, const VaultSnapshot& from, const VaultSnapshot& in);

// The content hash of one payload. Throws JSONEncodeError for a value JSON
// cannot hold.
[[nodiscard]] std::string rowHash(const JSONValue& payload);

}  // namespace vevu::RecordChanges
