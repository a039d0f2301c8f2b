// Snapshots of attachment rows for the tests of the model's sealed files:
// rows as the service sends them, read as a document so that typed and raw
// rows agree as they do after a load, and where their ciphertext stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu::fixtures {

// An attachment row of note-1, with its contents inline when `data` is
// given.
inline JSONValue attachmentRow(const std::string& id, const std::optional<CipherEnvelope>& data) {
    JSONObject row{{"id", JSONValue(id)},
                   {"noteId", JSONValue("note-1")},
                   {"kind", JSONValue("file")},
                   {"mimeType", JSONValue("text/plain")},
                   {"filename", sealedEnvelope(8, 7).toJSON()},
                   {"size", JSONValue(3.0)},
                   {"createdAt", JSONValue(1000.0)},
                   {"updatedAt", JSONValue(1000.0)}};
    if (data) row.set("data", data->toJSON());
    return JSONValue(std::move(row));
}

// A snapshot of these attachment rows (none: no attachment list at all).
inline VaultSnapshot snapshotOfAttachments(const JSONArray& attachments, std::int64_t revision = 7) {
    JSONObject document{{"revision", JSONValue(static_cast<double>(revision))},
                        {"brains", JSONValue(JSONArray{})},
                        {"notes", JSONValue(JSONArray{})},
                        {"tags", JSONValue(JSONArray{})},
                        {"todos", JSONValue(JSONArray{})}};
    if (!attachments.empty()) document.set("attachments", JSONValue(attachments));
    return VaultSnapshot::fromJSON(JSONValue(std::move(document)));
}

// Whether the rows of one id, typed and raw, carry ciphertext.
struct RowsCarry {
    bool typed = false;
    bool raw = false;
    friend bool operator==(const RowsCarry&, const RowsCarry&) = default;
};

inline RowsCarry ciphertextOf(const VaultSnapshot& snapshot, const std::string& id) {
    RowsCarry carry;
    if (snapshot.attachments) {
        for (const StoredAttachment& row : *snapshot.attachments) {
            if (row.id == id) carry.typed = AttachmentBlobs::hasCiphertext(row);
        }
    }
    for (const JSONValue& row : snapshot.rawAttachments) {
        const std::string* rowId = AttachmentBlobs::rawId(row);
        if (rowId && *rowId == id) carry.raw = AttachmentBlobs::hasCiphertext(row);
    }
    return carry;
}

}  // namespace vevu::fixtures
