#include "Vevu/services/vault/LocalVaultStore.hpp"

#include <algorithm>
#include <utility>

#include "model/JSONErrors.hpp"
#include "platform/log/Log.hpp"
#include "platform/time/Clock.hpp"
#include "storage/SnapshotRowFiles.hpp"
#include "storage/SyncedRowFiles.hpp"

namespace vevu {
namespace {

constexpr log::Logger kVaultLog("vault");

const std::vector<std::string>& rowCollections() {
    static const std::vector<std::string> keys(VaultSnapshot::rowKeys.begin(), VaultSnapshot::rowKeys.end());
    return keys;
}

bool listed(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The value of one loaded part; none when it is missing, is not JSON or does
// not read as a T.
template <class T>
std::optional<T> decodedPart(const LoadedParts& loaded, std::string_view name) {
    const auto part = loaded.find(std::string(name));
    if (part == loaded.end()) return std::nullopt;
    std::optional<JSONValue> json = JSONValue::tryParse(part->second);
    if (!json) return std::nullopt;
    try {
        return T::fromJSON(*json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// True when the part of the synced hashes outside the collections holds
// null: what a record without synced hashes writes.
bool holdsNoSyncedRows(const LoadedParts& loaded) {
    const auto rest = loaded.find(std::string(SyncedRowFiles::rest));
    if (rest == loaded.end()) return false;
    const std::optional<JSONValue> json = JSONValue::tryParse(rest->second);
    return json && json->isNull();
}

// The parts of a record whose snapshot is already shared, in writing order.
// `headSync` is the record-sync state without its synced rows, which come
// apart in `synced`.
std::vector<VaultFilePart> splitRecord(LocalVaultStore::State state, std::shared_ptr<const VaultSnapshot> snapshot,
                                       const std::optional<SyncedRowFiles::SyncedRows>& synced,
                                       std::optional<RecordSyncState> headSync) {
    std::vector<VaultFilePart> parts;
    parts.emplace_back(std::string(LocalVaultStore::statePart), std::move(state));
    std::optional<VaultSnapshot> headSnapshot;
    if (snapshot) {
        headSnapshot = withoutRows(*snapshot);
        for (VaultFilePart& part : rowParts(std::move(snapshot), LocalVaultStore::snapshotPrefix)) {
            parts.push_back(std::move(part));
        }
    }
    std::vector<VaultFilePart> syncedParts = SyncedRowFiles::parts(synced, rowCollections());
    VaultFilePart rest = std::move(syncedParts.back());
    syncedParts.pop_back();
    for (VaultFilePart& part : syncedParts) parts.push_back(std::move(part));
    parts.emplace_back(std::string(VaultFileStore::head),
                       LocalVaultStore::Head{std::move(headSnapshot), std::move(headSync)});
    parts.push_back(std::move(rest));
    return parts;
}

// The record-sync state as the head carries it: without its synced rows
// (which are not copied).
std::optional<RecordSyncState> withoutSyncedRows(std::optional<RecordSyncState>& recordSync) {
    if (!recordSync) return std::nullopt;
    std::optional<SyncedRowFiles::SyncedRows> rows = std::exchange(recordSync->syncedRows, std::nullopt);
    std::optional<RecordSyncState> head = recordSync;
    recordSync->syncedRows = std::move(rows);
    return head;
}

// "a.json.damaged-1, b.json.damaged-1": file names only, never what they
// hold; and how many of the files asked for could not be moved.
std::string keptList(const std::vector<std::string>& kept, std::size_t asked) {
    std::string text;
    for (const std::string& name : kept) {
        if (!text.empty()) text += ", ";
        text += name;
    }
    if (kept.size() < asked) text += " (" + std::to_string(asked - kept.size()) + " could not be moved)";
    return text;
}

}  // namespace

LocalVaultStore::LocalVaultStore(std::filesystem::path folder)
    : folder_(std::move(folder)), store_(folder_ / "Vault", folder_ / "vault.json") {}

std::vector<VaultFileStore::Part> LocalVaultStore::parts(Record record) {
    std::shared_ptr<const VaultSnapshot> snapshot;
    if (record.snapshot) snapshot = std::make_shared<const VaultSnapshot>(std::move(*record.snapshot));
    State state{std::move(record.account), record.recoveryAcknowledged, record.needsPush, record.conflictWipesVault};
    std::optional<SyncedRowFiles::SyncedRows> synced;
    if (record.recordSync) synced = std::exchange(record.recordSync->syncedRows, std::nullopt);
    return splitRecord(std::move(state), std::move(snapshot), synced, std::move(record.recordSync));
}

std::optional<LocalVaultStore::Record> LocalVaultStore::record(const LoadedParts& loaded) {
    if (!loaded.contains(std::string(VaultFileStore::head))) return std::nullopt;
    std::optional<Head> head = decodedPart<Head>(loaded, VaultFileStore::head);
    if (!head) {
        keepHeadlessVaultAside(loaded);
        return std::nullopt;
    }
    const std::optional<State> state = decodedPart<State>(loaded, statePart);

    // The rows, each collection from its own part.
    std::shared_ptr<VaultSnapshot> snapshot;
    std::vector<std::string> damaged;
    if (head->snapshot) {
        snapshot = std::make_shared<VaultSnapshot>(std::move(*head->snapshot));
        damaged = restoreRows(*snapshot, snapshotPrefix, loaded);
    }
    std::optional<RecordSyncState> recordSync = std::move(head->recordSync);
    if (recordSync) {
        recordSync->syncedRows = SyncedRowFiles::restore(loaded, rowCollections(), damaged);
        if (!damaged.empty()) recordSync->reread.reset();
    }

    // Files that hold what could not be read go aside before any save can
    // replace them with the little that was read.
    std::vector<std::string> unreadable = unreadableRowParts(snapshotPrefix, loaded, damaged);
    if (recordSync && !recordSync->syncedRows) {
        for (std::string& name : SyncedRowFiles::unreadable(loaded, rowCollections(), damaged)) {
            unreadable.push_back(std::move(name));
        }
    }
    if (!unreadable.empty()) {
        const std::vector<std::string> kept = store_.keepAside(unreadable, time::nowMs());
        kVaultLog.error("Local vault parts did not read; kept aside: " + keptList(kept, unreadable.size()));
    }

    // What the next save writes again: the repaired parts; everything else
    // read intact is on disk as it is.
    std::vector<std::string> rewrite = unreadable;
    for (const std::string& key : damaged) {
        rewrite.push_back(std::string(snapshotPrefix) + key);
        rewrite.push_back(SyncedRowFiles::name(key));
    }
    // Synced parts that hold hashes the record does not carry (they did not
    // all read, or the head's record-sync state did not) are written again,
    // so that the files hold what the record says.
    if (!(recordSync && recordSync->syncedRows) && !holdsNoSyncedRows(loaded)) {
        for (const std::string& key : rowCollections()) rewrite.push_back(SyncedRowFiles::name(key));
        rewrite.emplace_back(SyncedRowFiles::rest);
    }
    if (!state) rewrite.emplace_back(statePart);
    if (!damaged.empty()) rewrite.emplace_back(VaultFileStore::head);

    Record record;
    if (state) {
        record.account = state->account;
        record.recoveryAcknowledged = state->recoveryAcknowledged;
        record.needsPush = state->needsPush;
        record.conflictWipesVault = state->conflictWipesVault;
    } else {
        record.needsPush = true;
    }
    record.recordSync = std::move(recordSync);
    if (snapshot) record.snapshot = *snapshot;

    // The remembered parts share the rows read (one copy of them is the
    // record's) and the record's synced hashes.
    static const std::optional<SyncedRowFiles::SyncedRows> noSyncedRows;
    const auto& syncedRows = record.recordSync ? record.recordSync->syncedRows : noSyncedRows;
    std::vector<Part> intact;
    for (Part& part :
         splitRecord(State{record.account, record.recoveryAcknowledged, record.needsPush, record.conflictWipesVault},
                     std::move(snapshot), syncedRows, withoutSyncedRows(record.recordSync))) {
        if (loaded.contains(part.name) && !listed(rewrite, part.name)) intact.push_back(std::move(part));
    }
    store_.remember(intact);
    record.damaged = std::move(damaged);
    return record;
}

void LocalVaultStore::keepHeadlessVaultAside(const LoadedParts& loaded) {
    std::vector<std::string> names;
    names.reserve(loaded.size());
    for (const auto& entry : loaded) names.push_back(entry.first);
    const std::vector<std::string> kept = store_.keepAside(names, time::nowMs());
    kVaultLog.error("The local vault's head did not read; its parts are kept aside: " + keptList(kept, names.size()));
}

std::optional<LocalVaultStore::Record> LocalVaultStore::load() {
    if (const std::optional<LoadedParts> loaded = store_.load()) return record(*loaded);
    return migrateLegacy();
}

std::optional<LocalVaultStore::Record> LocalVaultStore::migrateLegacy() {
    const std::optional<std::string> legacy = store_.loadLegacy();
    if (!legacy) return std::nullopt;
    const std::optional<JSONValue> json = JSONValue::tryParse(*legacy);
    if (!json) return std::nullopt;
    std::optional<Record> record;
    try {
        record = decodeRecord(*json);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
    // The writer deletes the legacy file only once every part, the head last,
    // is written and read back; a failed save leaves it for the next launch.
    (void)store_.save(parts(*record));
    return record;
}

void LocalVaultStore::saveLater(Record record) { store_.saveLater(parts(std::move(record)), false); }

void LocalVaultStore::flush() { store_.flush(); }

bool LocalVaultStore::written() { return store_.written().get(); }

void LocalVaultStore::clear() { store_.clear(); }

}  // namespace vevu
