// Vaults, records and readable views of them for the tests of pulled
// records, records to push and carried edits.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/IdLookup.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu::fixtures::recordsync {

inline VaultSnapshot vaultOf(std::string_view document) { return VaultSnapshot::fromJSONText(document); }

// A record that upserts the row; `payload` is JSON text, or none.
inline VaultRecord upsert(std::string collection, std::string id, std::optional<std::string_view> payload) {
    VaultRecord record{std::move(collection), std::move(id)};
    if (payload) record.payload = JSONValue::parse(*payload);
    return record;
}

inline VaultRecord removal(std::string collection, std::string id) {
    VaultRecord record{std::move(collection), std::move(id)};
    record.remove = true;
    return record;
}

// What the vault's document holds under a key, as JSON text; "-" when it
// leaves the key out.
inline std::string memberText(const VaultSnapshot& vault, std::string_view key) {
    const JSONValue document = vault.toJSON();
    const JSONValue* member = document.find(key);
    return member ? toJSONText(*member) : "-";
}

// The keys sorted and joined with spaces.
inline std::string keysText(const StringSet& keys) {
    std::vector<std::string> sorted(keys.begin(), keys.end());
    std::ranges::sort(sorted);
    std::string text;
    for (const std::string& key : sorted) text += (text.empty() ? "" : " ") + key;
    return text;
}

// A sealed envelope that reads as one (its contents are never opened here).
inline constexpr std::string_view kEnvelope = R"({"v":1,"iv":"aXY=","data":"ZGF0YQ=="})";

// A note row that reads as a stored note, updated at `updatedAt`, with
// `extra` (members as JSON text without braces) appended.
inline std::string noteRow(std::string_view id, double updatedAt, std::string_view extra = "") {
    std::string row = R"({"id":")" + std::string(id) + R"(","title":)" + std::string(kEnvelope) + R"(,"body":)" +
                      std::string(kEnvelope) + R"(,"plainText":)" + std::string(kEnvelope) +
                      R"(,"brainId":"brain-inbox","tagIds":[],"source":"web","createdAt":1,"updatedAt":)" +
                      toJSONText(JSONValue(updatedAt));
    if (!extra.empty()) row += "," + std::string(extra);
    return row + "}";
}

// A todo row that reads as a stored todo, updated at `updatedAt`.
inline std::string todoRow(std::string_view id, double updatedAt, std::string_view extra = "") {
    std::string row = R"({"id":")" + std::string(id) + R"(","title":)" + std::string(kEnvelope) +
                      R"(,"brainId":"brain-inbox","status":"open","recurrence":"none","createdAt":1,"updatedAt":)" +
                      toJSONText(JSONValue(updatedAt));
    if (!extra.empty()) row += "," + std::string(extra);
    return row + "}";
}

// An attachment row of the note, updated at `updatedAt`, whose sealed bytes
// are `data` (an envelope as JSON text; none leaves "data" out).
inline std::string attachmentRow(std::string_view id, std::string_view noteId, double updatedAt = 1,
                                 std::optional<std::string_view> data = kEnvelope) {
    std::string row = R"({"id":")" + std::string(id) + R"(","noteId":")" + std::string(noteId) +
                      R"(","kind":"file","mimeType":"text/plain","filename":)" + std::string(kEnvelope) +
                      R"(,"size":4,"createdAt":1,"updatedAt":)" + toJSONText(JSONValue(updatedAt));
    if (data) row += R"(,"data":)" + std::string(*data);
    return row + "}";
}

// The ids of a JSON list, joined with spaces; elements without a string
// id show as "?".
inline std::string idsOf(const JSONArray& rows) {
    std::string text;
    for (const JSONValue& row : rows) {
        const JSONValue* id = row.find("id");
        text += (text.empty() ? "" : " ") + (id && id->isString() ? *id->stringValue() : std::string("?"));
    }
    return text;
}

}  // namespace vevu::fixtures::recordsync
