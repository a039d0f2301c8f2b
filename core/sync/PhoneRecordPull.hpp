// A compact pull of the vault's record log for a device that keeps less sync
// state than the desktop engine: the last revision, whether the vault was
// rebuilt from the log, the time of the last sync, the synced table and a
// re-read flag.
//
// One run reads the log's head and every page after the right revision,
// merges the pages into the local vault, carries over the local edits made
// before and during the read, and gives back the merged vault with its new
// synced table and the blob ids the records name. It downloads no blobs and
// stores nothing: what to keep of the result is the caller's decision.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

#include "model/IdLookup.hpp"
#include "model/VaultSnapshot.hpp"
#include "sync/RecordChanges.hpp"
#include "sync/RecordSyncEngine.hpp"
#include "sync/RecordSyncServer.hpp"

namespace vevu::PhoneRecordPull {

// What the caller keeps between runs.
struct State {
    // The log revision the local vault has caught up with.
    std::int64_t revision = 0;
    // The local vault has been rebuilt from the log at least once.
    bool rebased = false;
    // When the last sync finished, ms since 1970; rows stamped later count
    // as pending when a synced table has to be seeded.
    double syncedAt = 0;
    // The synced table (record key -> hash the service holds).
    std::optional<RecordChanges::Synced> syncedRows;
    // The next run reads the whole log again from revision 0.
    bool reread = false;

    friend bool operator==(const State& a, const State& b) = default;
};

// What a run that read the log gives.
struct Pulled {
    // The merged vault, its revision set to the log's head.
    VaultSnapshot snapshot;
    // The local vault's `updatedAt` when the run began, ms since 1970.
    double watermark = 0;
    // The new synced table.
    RecordChanges::Synced syncedRows;
    // Blobs the records say the service holds (attachment files and person
    // blob entries).
    StringSet serverBlobIds;
    // Attachments whose file the service does not hold yet.
    StringSet missingBlobIds;

    friend bool operator==(const Pulled& a, const Pulled& b) = default;
};

// The service keeps this vault only as a whole snapshot.
struct Legacy {
    friend bool operator==(Legacy, Legacy) noexcept = default;
};

// The log has nothing the local vault lacks.
struct Current {
    friend bool operator==(Current, Current) noexcept = default;
};

using Outcome = std::variant<Pulled, Legacy, Current>;

// The local vault as it is at the moment of the call.
using LocalSnapshot = std::function<VaultSnapshot()>;

// Brings the local vault up to date with the log, as a blocking call on the
// caller's thread, which must be the thread that owns the local vault:
// `current` is called there, once when the pages are about to be read and
// once after the last page, so that edits made meanwhile are carried over.
// Neither is called when the outcome is Legacy from the head or Current.
//
// The mode follows the state: not rebased, a rebuild of the whole log into
// an empty vault that keeps the local configuration and settings, with the
// local notes and todos stamped later than the local vault itself when the
// run began kept and left pending; rebased with `reread`, the whole log into the local vault;
// otherwise the records after `revision`, or none when the head is there.
// A page that says "legacy" ends the run as Legacy, whatever earlier pages
// brought. Pages are read one after another with the same after value.
//
// Nothing is retried. Throws the failure of a service call
// (IdentityClientError, http::HttpExchangeError, a cancelled exchange
// included), of a merge or of hashing rows (JSON errors), RecordSyncError
// endlessLog for a log that hands out a cursor a second time or more than
// `pageLimit` pages, and RecordSyncCancelled when the token asks to stop
// before a service call. The state is never changed, so a failed run can
// simply be made again.
[[nodiscard]] Outcome run(RecordSyncServer& server, const State& state, const LocalSnapshot& current,
                          std::stop_token stop = {}, std::size_t pageLimit = RecordSyncEngine::logPageLimit);

}  // namespace vevu::PhoneRecordPull
