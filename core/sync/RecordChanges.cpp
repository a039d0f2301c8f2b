#include "sync/RecordChanges.hpp"

#include <map>
#include <set>

#include "sync/detail/RecordRows.hpp"

namespace vevu::RecordChanges {

namespace {

using detail::RowTable;

// Collection and id of a record key, split at its first colon; none for a
// key without one.
std::optional<std::pair<std::string_view, std::string_view>> split(std::string_view recordKey) {
    const std::size_t colon = recordKey.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair(recordKey.substr(0, colon), recordKey.substr(colon + 1));
}

using UnreadableLists = std::set<std::string, std::less<>>;

bool neverRemoved(std::string_view collection, const UnreadableLists& unreadable) {
    return tombstones().contains(collection) || collection == "settings" || collection == "vault" ||
           unreadable.contains(collection);
}

// Record key -> whether the synced table holds it (the table then forgets
// it once the removal is accepted).
using Removals = std::map<std::string, bool, std::less<>>;

// `table` is a RowTable or a HashedTable.
template <class Table>
void addSyncedRemovals(const Table& table, const Synced& synced, Removals& removals) {
    for (const auto& [recordKey, hash] : synced) {
        if (table.contains(recordKey)) continue;
        const auto parts = split(recordKey);
        if (!parts || neverRemoved(parts->first, table.unreadableLists)) continue;
        removals.insert_or_assign(recordKey, true);
    }
}

// The rows behind the deletions about to be sent that no row of the vault
// and no key of the synced table stands for any more: a write of the row
// may have reached the service without its answer coming back (or within a
// push that failed later), so its removal goes too. The removal of a row
// the service never had changes nothing there.
template <class Table>
void addRemovalsBehindDeletions(const Table& table, const Synced& synced, const Sent& upserts, Removals& removals) {
    for (const auto& [recordKey, hash] : upserts) {
        const auto parts = split(recordKey);
        if (!parts || parts->first == brainTombstone) continue;
        const auto deleted = tombstones().find(parts->first);
        if (deleted == tombstones().end() || neverRemoved(deleted->second, table.unreadableLists)) continue;
        std::string rowKey = key(deleted->second, parts->second);
        if (table.contains(rowKey) || synced.contains(rowKey)) continue;
        removals.emplace(std::move(rowKey), false);
    }
}

template <class Table>
void appendRemovals(const Table& table, const Synced& synced, double now, Pending& pending) {
    Removals removals;
    addSyncedRemovals(table, synced, removals);
    addRemovalsBehindDeletions(table, synced, pending.sent, removals);
    for (const auto& [recordKey, forgets] : removals) {
        const auto [collection, id] = *split(recordKey);
        pending.records.push_back(JSONObject{{"collection", collection}, {"id", id}, {"remove", true}});
        if (collection == "brains") {
            pending.records.push_back(JSONObject{
                {"collection", brainTombstone},
                {"id", id},
                {"payload", JSONObject{{"id", id}, {"deletedAt", now}}},
            });
        }
        if (forgets) pending.sent.insert_or_assign(recordKey, std::nullopt);
    }
}

}  // namespace

Synced hashes(const VaultSnapshot& snapshot) { return detail::hashedRows(snapshot).rows; }

Synced seed(const VaultSnapshot& snapshot, double pendingAfter) {
    return detail::hashedRows(snapshot, pendingAfter).rows;
}

namespace {

void appendUpserts(RowTable& table, const Synced& synced, Pending& pending) {
    pending.records.reserve(pending.records.size() + table.rows.size());
    for (auto& [recordKey, row] : table.rows) {
        const auto held = synced.find(recordKey);
        if (held != synced.end() && held->second == row.hash) continue;
        // The table runs in key order: each key goes at the end.
        pending.sent.insert_or_assign(pending.sent.end(), recordKey, std::move(row.hash));
        // Built member by member: an initializer list would copy the payload.
        JSONObject record;
        record.reserve(3);
        record.append("collection", std::move(row.collection));
        record.append("id", std::move(row.id));
        record.append("payload", std::move(row.payload));
        pending.records.push_back(std::move(record));
    }
}

}  // namespace

// A table that holds most of the vault's rows (the everyday push) leaves a
// few of them to send: every row is hashed from its fields, and only the
// rows to send are written as payloads, through the table of their keys.
// Otherwise (a first push) nearly every row is sent, and one pass writes
// them all.
Pending pending(const VaultSnapshot& snapshot, const Synced& synced, double now) {
    Pending pending;
    if (synced.size() * 2 < detail::listedRowCount(snapshot)) {
        RowTable table = detail::rows(snapshot);
        appendUpserts(table, synced, pending);
        appendRemovals(table, synced, now, pending);
        return pending;
    }
    const detail::HashedTable all = detail::hashedRows(snapshot);
    StringSet changed;
    for (const auto& [recordKey, hash] : all.rows) {
        const auto held = synced.find(recordKey);
        if (held == synced.end() || held->second != hash) changed.insert(recordKey);
    }
    if (!changed.empty()) {
        RowTable table = detail::rows(snapshot, {.keys = &changed});
        appendUpserts(table, synced, pending);
    }
    appendRemovals(all, synced, now, pending);
    return pending;
}

void accept(const Sent& sent, Synced& synced) {
    for (const auto& [recordKey, hash] : sent) {
        if (hash) {
            synced.insert_or_assign(recordKey, *hash);
        } else {
            synced.erase(recordKey);
        }
    }
}

void settle(const StringSet& applied, const VaultSnapshot& snapshot, Synced& synced) {
    settle(applied, snapshot, {}, synced);
}

void settle(const StringSet& applied, const VaultSnapshot& snapshot, const VaultRecordSync::WrittenRows& written,
            Synced& synced) {
    if (applied.empty()) return;
    const RowTable table = detail::rows(snapshot, {.keys = &applied, .payloads = false, .written = &written});
    for (const std::string& recordKey : applied) {
        const auto row = table.rows.find(recordKey);
        if (row != table.rows.end()) {
            synced.insert_or_assign(recordKey, row->second.hash);
        } else {
            synced.erase(recordKey);
        }
    }
}

StringSet changedKeys(const VaultSnapshot& from, const VaultSnapshot& to) {
    if (from == to) return {};
    const Synced before = hashes(from);
    const Synced after = hashes(to);
    StringSet changed;
    for (const auto& [recordKey, hash] : before) {
        const auto other = after.find(recordKey);
        if (other == after.end() || other->second != hash) changed.insert(recordKey);
    }
    for (const auto& [recordKey, hash] : after) {
        if (!before.contains(recordKey)) changed.insert(recordKey);
    }
    return changed;
}

StringSet kept(const StringSet& keys, const VaultSnapshot& from, const VaultSnapshot& in) {
    if (keys.empty()) return {};
    const Synced before = hashes(from);
    const Synced after = hashes(in);
    const auto hashIn = [](const Synced& table, const std::string& recordKey) -> const std::string* {
        const auto found = table.find(recordKey);
        return found == table.end() ? nullptr : &found->second;
    };
    StringSet result;
    for (const std::string& recordKey : keys) {
        const std::string* a = hashIn(before, recordKey);
        const std::string* b = hashIn(after, recordKey);
        const bool same = (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && *a == *b);
        if (recordKey == "settings:settings" || same) result.insert(recordKey);
    }
    return result;
}

}  // namespace vevu::RecordChanges
