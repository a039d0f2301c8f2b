/*
 * Works out from a snapshot's typed and raw rows which attachments exist, lack ciphertext or wait
 * for upload, and can strip ciphertext from both lists. Where both lists are read, the typed one
 * goes first, which fixes the order of the ids given back. holdingUnuploaded builds on
 * waitingForUpload: it takes that set of ids and drops the matching records from a push.
 */
#include "storage/AttachmentBlobs.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/TextEquality.hpp"

namespace vevu::AttachmentBlobs {
namespace {

const std::vector<StoredAttachment>& typedRows(const VaultSnapshot& snapshot) {
    // Static, so the returned reference stays valid when the snapshot has no typed list.
    static const std::vector<StoredAttachment> none;
    return snapshot.attachments ? snapshot.attachments->rows() : none;
}

// A set kept in each id's first spelling, with removal by canonical form.
class SpelledIds {
public:
    void insert(const std::string& id) { byKey_.try_emplace(canonicalText(id), id); }
    void erase(const std::string& id) { byKey_.erase(canonicalText(id)); }
    StringSet set() const {
        StringSet ids;
        ids.reserve(byKey_.size());
        for (const auto& [key, id] : byKey_) ids.insert(id);
        return ids;
    }

private:
    std::unordered_map<std::string, std::string> byKey_;
};

}  // namespace

std::vector<std::string> ids(const VaultSnapshot& snapshot) {
    UniqueIds listed;
    for (const StoredAttachment& row : typedRows(snapshot)) {
        if (!row.id.empty()) listed.add(row.id);
    }
    for (const JSONValue& row : snapshot.rawAttachments) {
        if (const std::string* id = rawId(row); id && !id->empty()) listed.add(*id);
    }
    return listed.take();
}

Sizes sizes(const VaultSnapshot& snapshot) {
    Sizes sizes;
    for (const StoredAttachment& row : typedRows(snapshot)) sizes.try_emplace(canonicalText(row.id), row.size);
    return sizes;
}

ServerFiles serverFiles(const std::vector<VaultRecord>& records) {
    SpelledIds stored;
    SpelledIds missing;
    for (const VaultRecord& record : records) {
        if (!textEqual(record.collection, "attachments") || record.remove == true) continue;
        // Each record puts its id into one set and takes it out of the other, so no id ends in
        // both and the last record decides: lengths 0 and then 512 leave the id stored.
        if (!record.byteLength || *record.byteLength > 0) {
            stored.insert(record.id);
            missing.erase(record.id);
        } else {
            missing.insert(record.id);
            stored.erase(record.id);
        }
    }
    return ServerFiles{stored.set(), missing.set()};
}

StringSet waitingForUpload(const VaultSnapshot& snapshot, const StringSet& serverIds, const StringSet& onDisk) {
    const IdLookup onServer(serverIds);
    const IdLookup inFiles(onDisk);
    UniqueIds waiting;
    // An id found in a raw row alone is not reported, so holdingUnuploaded lets its record
    // through.
    for (const StoredAttachment& row : typedRows(snapshot)) {
        const bool atHand = hasCiphertext(row) || inFiles.contains(row.id);
        if (atHand && !onServer.contains(row.id)) waiting.add(row.id);
    }
    return waiting.set();
}

std::vector<JSONObject> holdingUnuploaded(std::vector<JSONObject> records, const VaultSnapshot& snapshot,
                                          const StringSet& serverIds, const StringSet& onDisk) {
    const StringSet waitingIds = waitingForUpload(snapshot, serverIds, onDisk);
    if (waitingIds.empty()) return records;
    const IdLookup waiting(waitingIds);
    const std::string noId;
    std::erase_if(records, [&](const JSONObject& record) {
        const JSONValue* collection = record.find("collection");
        const std::string* collectionText = collection ? collection->stringValue() : nullptr;
        if (!collectionText || !textEqual(*collectionText, "attachments")) return false;
        // A removal has no bytes to wait for, so it is kept even while its id is waiting.
        if (const JSONValue* remove = record.find("remove"); remove && remove->boolValue() == true) return false;
        const JSONValue* id = record.find("id");
        const std::string* idText = id ? id->stringValue() : nullptr;
        // A record without a text id is looked up as the empty id, and so is dropped only when the
        // empty id is itself waiting.
        return waiting.contains(idText ? *idText : noId);
    });
    return records;
}

std::vector<std::string> idsMissingData(const VaultSnapshot& snapshot) {
    // Runs around every save and pull: ids are compared as views of the
    // snapshot's own strings, and copied once, at the end.
    CanonicalKeys keys;
    // Must be complete before the raw rows are looked at, since a raw row is judged by its typed
    // twin as well.
    std::unordered_set<std::string_view> sealed;
    for (const StoredAttachment& row : typedRows(snapshot)) {
        if (hasCiphertext(row)) sealed.insert(keys.of(row.id));
    }
    std::unordered_set<std::string_view> listed;
    listed.reserve(typedRows(snapshot).size() + snapshot.rawAttachments.size());
    std::vector<const std::string*> missing;
    const auto add = [&](const std::string& id) {
        if (listed.insert(keys.of(id)).second) missing.push_back(&id);
    };
    // The raw twin is not asked here: a typed row without ciphertext is listed even when its raw
    // row holds some.
    for (const StoredAttachment& row : typedRows(snapshot)) {
        if (!hasCiphertext(row)) add(row.id);
    }
    for (const JSONValue& row : snapshot.rawAttachments) {
        const std::string* id = rawId(row);
        // With A sealed in its typed row, and raw rows A and B both without data, B alone is
        // added.
        if (id && !sealed.contains(keys.of(*id)) && !hasCiphertext(row)) add(*id);
    }
    std::vector<std::string> ids;
    ids.reserve(missing.size());
    for (const std::string* id : missing) ids.push_back(*id);
    return ids;
}

VaultSnapshot omittingCiphertext(VaultSnapshot snapshot, const StringSet& ids) {
    if (ids.empty()) return snapshot;
    const IdLookup omitted(ids);
    if (snapshot.attachments) {
        for (StoredAttachment& row : *snapshot.attachments) {
            // A typed row without valid ciphertext keeps its envelope untouched, whereas a raw row
            // below loses "data" whether or not it reads as an envelope.
            if (omitted.contains(row.id) && hasCiphertext(row)) row.data = clearedEnvelope();
        }
    }
    for (JSONValue& row : snapshot.rawAttachments) {
        const std::string* id = rawId(row);
        // A non-null id means the row is an object, so objectValue() can be dereferenced.
        if (id && omitted.contains(*id)) row.objectValue()->erase("data");
    }
    return snapshot;
}

}  // namespace vevu::AttachmentBlobs
