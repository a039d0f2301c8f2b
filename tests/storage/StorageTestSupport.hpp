// Attachment rows, snapshots and sealed-file folders for the storage tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/StoredAttachment.hpp"
#include "model/VaultSnapshot.hpp"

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

// A fresh private folder, removed at the end of the test.
class TemporaryFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vevu-storage-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

}  // namespace vevu::fixtures::storage
