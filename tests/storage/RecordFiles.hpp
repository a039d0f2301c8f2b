// A local vault record as the app keeps it in the vault folder: its state,
// its snapshot split into row files, the synced-row table split per
// collection, and the head (the snapshot without its rows, and the record
// sync's state without its synced rows), in the order the app saves them.
// Read back as the app reads it: the head first, then the rows, then the
// synced table of the collections that were restored.
//
// Shared by the crash tests and the child process they kill, which compare
// folders by a digest of the record they read as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/SnapshotRowFiles.hpp"
#include "storage/SyncedRowFiles.hpp"
#include "storage/VaultFilePart.hpp"

namespace vevu::fixtures::recordfiles {

inline const std::string kSnapshotPrefix = "snapshot.";

struct Record {
    JSONValue state;                    // the "state" part
    VaultSnapshot snapshot;             // every row, the head's fields included
    JSONValue recordSync;               // the head's sync state, its synced rows left out
    SyncedRowFiles::SyncedRows synced;  // record key -> hash the service holds
};

inline std::vector<std::string> collections() {
    return std::vector<std::string>(VaultSnapshot::rowKeys.begin(), VaultSnapshot::rowKeys.end());
}

// The parts of a record, in the order the app saves them.
inline std::vector<VaultFilePart> parts(const Record& record) {
    auto snapshot = std::make_shared<const VaultSnapshot>(record.snapshot);
    std::vector<VaultFilePart> result;
    result.emplace_back("state", record.state);
    for (VaultFilePart& part : rowParts(snapshot, kSnapshotPrefix)) result.push_back(std::move(part));
    std::vector<VaultFilePart> synced = SyncedRowFiles::parts(record.synced, collections());
    VaultFilePart rest = std::move(synced.back());
    synced.pop_back();
    for (VaultFilePart& part : synced) result.push_back(std::move(part));
    result.emplace_back("head", JSONValue(JSONObject{{"snapshot", withoutRows(*snapshot).toJSON()},
                                                     {"recordSync", record.recordSync}}));
    result.push_back(std::move(rest));
    return result;
}

// The record the files hold; none when a part is missing or does not read
// (a crash test allows no loss at all).
inline std::optional<Record> read(const LoadedParts& loaded) {
    const auto state = loaded.find("state");
    const auto head = loaded.find("head");
    if (state == loaded.end() || head == loaded.end()) return std::nullopt;
    const std::optional<JSONValue> headJSON = JSONValue::tryParse(head->second);
    const std::optional<JSONValue> stateJSON = JSONValue::tryParse(state->second);
    if (!headJSON || !stateJSON || !headJSON->find("snapshot") || !headJSON->find("recordSync")) return std::nullopt;
    Record record;
    record.state = *stateJSON;
    record.recordSync = *headJSON->find("recordSync");
    try {
        record.snapshot = VaultSnapshot::fromJSON(*headJSON->find("snapshot"));
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
    if (!restoreRows(record.snapshot, kSnapshotPrefix, loaded).empty()) return std::nullopt;
    std::optional<SyncedRowFiles::SyncedRows> synced = SyncedRowFiles::restore(loaded, collections(), {});
    if (!synced) return std::nullopt;
    record.synced = std::move(*synced);
    return record;
}

// The bytes of every part of the record: the files a save of it leaves.
inline LoadedParts encoded(const Record& record) {
    LoadedParts files;
    for (const VaultFilePart& part : parts(record)) files.emplace(part.name, part.encode());
    return files;
}

// 64-bit FNV-1a of the text, in hexadecimal: short enough for a line of a
// child's output, the same in every process.
inline std::string digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex(16, '0');
    for (std::size_t i = 0; i < 16; ++i) hex[15 - i] = kHex[(hash >> (4 * i)) & 0xF];
    return hex;
}

// The digest of what the files read as: equal digests, equal records. (Not
// of their bytes: a file the store left as it was, its value unchanged, may
// hold another spelling of that value than a fresh encoding.) None when the
// files hold no whole record.
inline std::optional<std::string> digestOf(const LoadedParts& files) {
    const std::optional<Record> record = read(files);
    if (!record) return std::nullopt;
    return digest(toJSONText(JSONValue(JSONObject{{"state", record->state},
                                                  {"snapshot", record->snapshot.toJSON()},
                                                  {"recordSync", record->recordSync},
                                                  {"synced", encodeJSON(record->synced)}})));
}

// The digest of the record as it reads once saved.
inline std::string savedDigest(const Record& record) { return digestOf(encoded(record)).value_or("unreadable"); }

}  // namespace vevu::fixtures::recordfiles
