// Attachment rows whose bytes live elsewhere, and the blobs the fake keeps
// for them, for the tests of attachment file downloads and their child
// programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu::fixtures {

inline constexpr std::int64_t kMiB = 1'048'576;
// The size of each file the kill test's child downloads.
inline constexpr std::int64_t kKillFileBytes = 262'144;

// An attachment row of the note whose bytes live elsewhere.
inline JSONValue fileRow(const std::string& id, std::int64_t size, const std::string& noteId = "note-1") {
    return JSONValue(JSONObject{{"id", JSONValue(id)},
                                {"noteId", JSONValue(noteId)},
                                {"kind", JSONValue("file")},
                                {"mimeType", JSONValue("text/plain")},
                                {"filename", sealedEnvelope(8, 7).toJSON()},
                                {"size", JSONValue(static_cast<double>(size))},
                                {"createdAt", JSONValue(1000.0)},
                                {"updatedAt", JSONValue(1000.0)}});
}

inline VaultSnapshot snapshotOfRows(const JSONArray& rows) {
    JSONObject document{{"revision", JSONValue(7.0)},      {"brains", JSONValue(JSONArray{})},
                        {"notes", JSONValue(JSONArray{})}, {"tags", JSONValue(JSONArray{})},
                        {"todos", JSONValue(JSONArray{})}, {"attachments", JSONValue(rows)}};
    return VaultSnapshot::fromJSON(JSONValue(std::move(document)));
}

// The envelope the fake keeps for an id: distinct per id.
inline CipherEnvelope blobOf(const std::string& id, std::size_t bytes = 64) {
    return sealedEnvelope(bytes, static_cast<std::uint8_t>(std::hash<std::string>{}(id) % 251));
}

inline std::vector<std::string> numberedIds(const std::string& prefix, int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) ids.push_back(prefix + std::to_string(i));
    return ids;
}

}  // namespace vevu::fixtures
