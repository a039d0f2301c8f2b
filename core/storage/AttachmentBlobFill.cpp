// Putting ciphertext into the attachment rows that lack it, from downloaded
// blobs or from another snapshot.
#include <deque>
#include <unordered_map>

#include "model/RowOverlay.hpp"
#include "model/TextEquality.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::AttachmentBlobs {
namespace {

// Attachment id (canonical form) to the envelope to put into its rows.
using EnvelopeTable = std::unordered_map<std::string, const CipherEnvelope*>;

const CipherEnvelope* find(const EnvelopeTable& table, const std::string& id) {
    const auto found = table.find(canonicalText(id));
    return found == table.end() ? nullptr : found->second;
}

// The raw rows to fill. Filling reads the typed list back from the raw rows,
// which hold every row only in a snapshot read from JSON or made by a merge:
// a typed row without a raw twin (a file just attached) or one changed since
// would be lost. Laying the typed rows over the raw rows first keeps both,
// exactly as writing the snapshot would.
JSONArray rawRowsToFill(const VaultSnapshot& snapshot) {
    if (!snapshot.attachments || snapshot.attachments->empty() || snapshot.rawAttachments.empty()) {
        return snapshot.rawAttachments;
    }
    return VaultMerge::overlayRows(*snapshot.attachments, snapshot.rawAttachments);
}

VaultSnapshot filling(VaultSnapshot snapshot, const EnvelopeTable& table) {
    JSONArray raw = rawRowsToFill(snapshot);
    for (JSONValue& row : raw) {
        const std::string* id = rawId(row);
        if (!id || hasCiphertext(row)) continue;
        const CipherEnvelope* envelope = find(table, *id);
        if (!envelope) continue;
        if (std::optional<JSONValue> json = JSONValue::from(*envelope)) row.objectValue()->set("data", std::move(*json));
    }

    std::vector<StoredAttachment> rebuilt = JSONValue::decodeRows<StoredAttachment>(raw);
    snapshot.rawAttachments = std::move(raw);
    if (!rebuilt.empty()) {
        snapshot.attachments = std::move(rebuilt);
        return snapshot;
    }
    if (snapshot.attachments) {
        for (StoredAttachment& row : *snapshot.attachments) {
            if (hasCiphertext(row)) continue;
            if (const CipherEnvelope* envelope = find(table, row.id)) row.data = *envelope;
        }
    }
    return snapshot;
}

}  // namespace

VaultSnapshot apply(const std::vector<BlobEnvelope>& blobs, VaultSnapshot snapshot) {
    EnvelopeTable table;
    for (const BlobEnvelope& blob : blobs) table[canonicalText(blob.attachmentId)] = &blob.envelope;
    return filling(std::move(snapshot), table);
}

FilledSnapshot fillingMissingData(VaultSnapshot snapshot, const VaultSnapshot& other) {
    const std::vector<std::string> missingBefore = idsMissingData(snapshot);

    EnvelopeTable table;
    if (other.attachments) {
        for (const StoredAttachment& row : *other.attachments) {
            if (hasCiphertext(row)) table[canonicalText(row.id)] = &row.data;
        }
    }
    std::deque<CipherEnvelope> fromRawRows;  // stable addresses for the table
    for (const JSONValue& row : other.rawAttachments) {
        const std::string* id = rawId(row);
        if (!id) continue;
        std::string key = canonicalText(*id);
        if (table.contains(key)) continue;
        if (std::optional<CipherEnvelope> envelope = rawEnvelope(row)) {
            table.emplace(std::move(key), &fromRawRows.emplace_back(std::move(*envelope)));
        }
    }

    FilledSnapshot result{filling(std::move(snapshot), table), {}};
    UniqueIds missingAfter;
    for (const std::string& id : idsMissingData(result.snapshot)) missingAfter.add(id);
    for (const std::string& id : missingBefore) {
        if (!missingAfter.contains(id)) result.filledIds.push_back(id);
    }
    return result;
}

VaultSnapshot restore(VaultSnapshot snapshot, const VaultSnapshot& keeping) {
    return fillingMissingData(std::move(snapshot), keeping).snapshot;
}

}  // namespace vevu::AttachmentBlobs
