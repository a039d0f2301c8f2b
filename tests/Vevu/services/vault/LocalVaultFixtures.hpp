// Local vault records for the store's tests and the child process its crash
// test kills: a small vault whose rows, synced hashes and flags carry a
// version number, and a text form that tells two records apart.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "model/JSONWriter.hpp"
#include "support/RecordSyncFixtures.hpp"

namespace vevu::fixtures::localvault {

inline VevuAccount account() {
    VevuAccount account;
    account.id = "acct-1";
    account.email = "me@example.test";
    account.ingestToken = "ingest-secret-token";
    return account;
}

// Version n of a vault: `notes` thoughts and half as many todos; each
// version changes one thought, one todo, the revision and the time, and
// every version marks the changed rows synced.
inline LocalVaultRecord versionedRecord(std::int64_t version, int notes = 8) {
    const double at = 1750000000000.0 + static_cast<double>(version);
    std::string noteRows;
    std::string todoRows;
    SyncedRowFiles::SyncedRows synced;
    for (int i = 0; i < notes; ++i) {
        const std::string id = "note-" + std::to_string(i);
        const double updated = i == static_cast<int>(version % notes) ? at : 1.0;
        noteRows += (i ? "," : "") + recordsync::noteRow(id, updated);
        synced["notes:" + id] = "h" + toJSONText(JSONValue(updated));
        if (i % 2 != 0) continue;
        const std::string todo = "todo-" + std::to_string(i);
        const double todoUpdated = i == static_cast<int>((version * 2) % notes) ? at : 1.0;
        todoRows += (todoRows.empty() ? "" : ",") + recordsync::todoRow(todo, todoUpdated);
        synced["todos:" + todo] = "h" + toJSONText(JSONValue(todoUpdated));
    }
    synced["vault:vault"] = "h" + std::to_string(version);
    LocalVaultRecord record;
    record.account = account();
    record.snapshot = VaultSnapshot::fromJSONText(
        R"({"revision":)" + std::to_string(version) + R"(,"updatedAt":)" + toJSONText(JSONValue(at)) +
        R"(,"brains":[{"id":"brain-inbox","name":"Inbox","createdAt":1}],"notes":[)" + noteRows + R"(],"todos":[)" +
        todoRows + R"(],"tags":[],"settings":{"theme":"dark"}})");
    record.recoveryAcknowledged = true;
    record.needsPush = version % 2 != 0;
    record.conflictWipesVault = false;
    record.recordSync = RecordSyncState::make(std::move(synced), {"att-1"}, at, true);
    record.recordSync->reread = RecordSyncState::rereadVersion;
    return record;
}

// Everything a record holds, as text: equal texts, equal records.
inline std::string recordText(const LocalVaultRecord& record) {
    std::string damaged;
    for (const std::string& key : record.damaged) damaged += " " + key;
    return toJSONText(LocalVaultStore::encodeRecord(record)) + " damaged:" + damaged;
}

// The record as it reads once stored: what a load of a save of it gives.
inline std::string storedText(const LocalVaultRecord& record, LocalVaultStore& scratch) {
    LoadedParts files;
    for (const VaultFilePart& part : LocalVaultStore::parts(record)) files.emplace(part.name, part.encode());
    const std::optional<LocalVaultRecord> read = scratch.record(files);
    return read ? recordText(*read) : "unreadable";
}

}  // namespace vevu::fixtures::localvault
