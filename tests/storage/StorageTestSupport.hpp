// Attachment rows, snapshots and sealed-file folders for the storage tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/StoredAttachment.hpp"
#include "model/VaultSnapshot.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures::storage {

// A valid envelope whose texts name it, so a test sees which one a row got.
inline CipherEnvelope sealed(const std::string& name) { return CipherEnvelope{1, "iv-" + name, "data-" + name}; }

inline const CipherEnvelope kCleared{1, "", ""};

inline StoredAttachment attachment(const std::string& id, CipherEnvelope data = kCleared, std::int64_t size = 3) {
    StoredAttachment row;
    row.id = id;
    row.noteId = "note-1";
    row.kind = AttachmentKind::file;
    row.mimeType = "text/plain";
    row.filename = CipherEnvelope{1, "aXY=", "bmFtZQ=="};
    row.size = size;
    row.createdAt = 1;
    row.updatedAt = 2;
    row.data = std::move(data);
    return row;
}

// The row's JSON as the snapshot keeps it raw, with `extra` members added.
inline JSONValue rawRow(const StoredAttachment& row, const JSONObject& extra = {}) {
    JSONValue json = row.toJSON();
    for (const auto& [key, value] : extra) json.objectValue()->set(key, value);
    return json;
}

// A snapshot whose typed and raw attachment rows agree, as one read from JSON.
inline VaultSnapshot snapshotOf(const std::vector<StoredAttachment>& rows) {
    VaultSnapshot snapshot;
    snapshot.attachments = rows;
    for (const StoredAttachment& row : rows) snapshot.rawAttachments.push_back(rawRow(row));
    return snapshot;
}

inline std::vector<std::string> idsOf(const std::vector<StoredAttachment>& rows) {
    std::vector<std::string> ids;
    for (const StoredAttachment& row : rows) ids.push_back(row.id);
    return ids;
}

// A fresh private folder for each test, removed at its end.
class TemporaryFolder : public ::testing::Test {
protected:
    const TempFolder temp_{"vevu-storage"};
    const std::filesystem::path& root_ = temp_.path();
};

}  // namespace vevu::fixtures::storage
