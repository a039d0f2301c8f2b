// The compact record pull: the head, the pages into a base vault, the local
// edits carried over, then the synced table.
#include "sync/PhoneRecordPull.hpp"

#include <string>
#include <utility>

#include "identity/LogPageTrail.hpp"
#include "merge/VaultRecordSync.hpp"
#include "sync/RecordSyncError.hpp"
#include "sync/detail/LogRead.hpp"

namespace vevu::PhoneRecordPull {

namespace {

void stopIfAsked(const std::stop_token& stop) {
    if (stop.stop_requested()) throw RecordSyncCancelled();
}

// The pages after `after` merged into the read; false when one says the
// vault is kept only as a whole snapshot. `lastHead` takes the last page's
// head, or stays as it is when that page gives none.
bool readPages(RecordSyncServer& server, std::int64_t after, detail::LogRead& read, std::int64_t& lastHead,
               const std::stop_token& stop, std::size_t pageLimit) {
    LogPageTrail trail(pageLimit);
    std::optional<std::string> cursor;
    std::optional<std::int64_t> pageHead;
    do {
        stopIfAsked(stop);
        VaultRecordPage page = server.fetchRecordPage(after, cursor, stop);
        if (page.legacy == true) return false;
        if (page.records) read.take(std::move(*page.records));
        if (page.cursor && !trail.follows(*page.cursor)) throw RecordSyncError::endlessLog();
        pageHead = page.head;
        cursor = std::move(page.cursor);
    } while (cursor);
    if (pageHead) lastHead = *pageHead;
    return true;
}

// The table of a vault rebuilt from the log: every row's hash, but for the
// local notes and todos stamped after the watermark and the rows edited
// during the run, which the service does not hold.
RecordChanges::Synced rebuiltTable(const VaultSnapshot& base, const VaultSnapshot& start, double watermark,
                                   const StringSet& kept) {
    RecordChanges::Synced rows = RecordChanges::hashes(base);
    for (const StoredNote& note : start.notes) {
        if (note.updatedAt > watermark) rows.erase(RecordChanges::key("notes", note.id));
    }
    for (const StoredTodo& todo : start.todos) {
        if (todo.updatedAt > watermark) rows.erase(RecordChanges::key("todos", todo.id));
    }
    for (const std::string& recordKey : kept) rows.erase(recordKey);
    return rows;
}

// The state's table (seeded from the starting vault when it has none) with
// the rows the service gave and the local side did not override settled.
RecordChanges::Synced settledTable(const State& state, const detail::LogRead& read, const VaultSnapshot& base,
                                   const VaultSnapshot& start, const StringSet& kept) {
    RecordChanges::Synced rows = state.syncedRows ? *state.syncedRows : RecordChanges::seed(start, state.syncedAt);
    StringSet settled = read.settled();
    for (const std::string& recordKey : kept) settled.erase(recordKey);
    RecordChanges::settle(settled, base, rows);
    return rows;
}

}  // namespace

Outcome run(RecordSyncServer& server, const State& state, const LocalSnapshot& current, std::stop_token stop,
            std::size_t pageLimit) {
    stopIfAsked(stop);
    const std::optional<std::int64_t> head = server.vaultRecordHead(state.revision, stop);
    if (!head) return Legacy{};
    const bool rebuild = !state.rebased;
    const bool incremental = state.rebased && !state.reread;
    if (incremental && *head == state.revision) return Current{};

    const VaultSnapshot start = current();
    const double watermark = start.updatedAt;
    // A rebuild settles nothing: its synced table is made from the vault.
    detail::LogRead read(rebuild ? detail::LogRead(detail::rebuildBase(start), detail::LogRead::Keys::dropped)
                                 : detail::LogRead(start));
    std::int64_t revision = *head;
    if (!readPages(server, incremental ? state.revision : 0, read, revision, stop, pageLimit)) return Legacy{};

    VaultSnapshot base = read.takeMerged();
    if (rebuild) base = VaultRecordSync::keepingLocalEdits(start, watermark, base);
    // The local vault may have changed while the pages were read: those
    // edits win over the pulled rows and stay pending.
    const VaultSnapshot now = current();
    const StringSet changed = RecordChanges::changedKeys(start, now);
    base = VaultRecordSync::keepingEdits(start, now, base);
    const StringSet kept = RecordChanges::kept(changed, now, base);
    base.revision = revision;

    RecordChanges::Synced rows =
        rebuild ? rebuiltTable(base, start, watermark, kept) : settledTable(state, read, base, start, kept);
    return Pulled{
        .snapshot = std::move(base),
        .watermark = watermark,
        .syncedRows = std::move(rows),
        .serverBlobIds = read.present(),
        .missingBlobIds = read.missing(),
    };
}

}  // namespace vevu::PhoneRecordPull
