// Listing the rows of a vault changed after a time as records to send.
#include <optional>
#include <string>
#include <utility>

#include "merge/RecordChanges.hpp"
#include "merge/VaultRecordSync.hpp"

namespace vevu::VaultRecordSync {
namespace {

// A row's time: its "updatedAt", else (a tombstone) its "deletedAt".
std::optional<double> stampOf(const JSONObject& row) {
    if (const std::optional<double> updated = RecordChanges::doubleValue(row.find("updatedAt"))) return updated;
    return RecordChanges::doubleValue(row.find("deletedAt"));
}

bool changedSince(const JSONObject& row, double since) {
    if (!(since > 0)) return true;
    const std::optional<double> stamp = stampOf(row);
    return stamp && *stamp > since;
}

// The record of a row: the row without its sealed contents, which travel
// as blobs; a pulled row without "data" keeps the local one.
JSONObject recordOf(const std::string& collection, const std::string& id, const JSONObject& row) {
    JSONObject payload = row;
    payload.erase("data");
    JSONObject record;
    record.append("collection", JSONValue(collection));
    record.append("id", JSONValue(id));
    record.append("payload", JSONValue(std::move(payload)));
    return record;
}

}  // namespace

std::vector<JSONObject> changedRecords(const VaultSnapshot& snapshot, double since) {
    const JSONValue document = snapshot.toJSON();
    document.requireJSONText();
    std::vector<JSONObject> records;
    const JSONObject* members = document.objectValue();
    if (members == nullptr) return records;
    for (const auto& [collection, value] : *members) {
        const JSONArray* rows = value.arrayValue();
        if (rows == nullptr) continue;
        // An element that is no row is passed over on its own; it never
        // costs the rows beside it.
        for (const JSONValue& element : *rows) {
            const JSONObject* row = element.objectValue();
            const JSONValue* id = row ? row->find("id") : nullptr;
            const std::string* idText = id ? id->stringValue() : nullptr;
            if (idText == nullptr || idText->empty() || !changedSince(*row, since)) continue;
            records.push_back(recordOf(collection, *idText, *row));
        }
    }
    return records;
}

}  // namespace vevu::VaultRecordSync
