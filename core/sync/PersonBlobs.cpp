/*
 * Moves the sealed bytes of people's avatars and files between the vault snapshot and separate
 * blobs. All walks over people go through forEachEntry, and the blob flag, the id and the state of
 * "data" then decide what happens to an entry. On the way out, uploads collects what the service
 * lacks and holdingUnuploaded uses that same result to hold records back. On the way in,
 * missingData gathers the ids and sizes still wanted, and apply writes the downloaded envelopes
 * into the rows.
 */
#include "sync/PersonBlobs.hpp"

#include <string_view>
#include <unordered_set>

#include "model/NumberConversion.hpp"
#include "model/TextEquality.hpp"
#include "people/EnvelopeJSON.hpp"

namespace vevu::PersonBlobs {

namespace {

bool isBlobEntry(const JSONValue& entry) {
    const JSONValue* blob = entry.find("blob");
    return blob != nullptr && blob->boolValue() == true;
}

// The result points into the value's own text, so it is good only while that value lives
// unchanged; null covers both a missing id and one that is not text.
const std::string* textId(const JSONValue& value) {
    const JSONValue* id = value.find("id");
    return id == nullptr ? nullptr : id->stringValue();
}

std::optional<CipherEnvelope> usableData(const JSONValue& entry) {
    const JSONValue* data = entry.find("data");
    if (data == nullptr) return std::nullopt;
    std::optional<CipherEnvelope> envelope = envelopeFromJSON(*data);
    // An envelope that parses but has empty data counts as absent, so such an entry is neither
    // uploaded nor protected from being filled by a download.
    if (!envelope || envelope->data.empty()) return std::nullopt;
    return envelope;
}

// usableData without copying the sealed bytes, for the passes over every
// person that only ask whether they are there.
bool hasUsableData(const JSONValue& entry) {
    const JSONValue* data = entry.find("data");
    return data != nullptr && holdsSealedData(*data);
}

// A number, or a text that reads as one.
std::optional<double> numberOf(const JSONValue* value) {
    // The kind is checked first so that a value of another kind, such as a boolean, is never taken
    // for a number.
    if (value == nullptr || !(value->isNumber() || value->isString())) return std::nullopt;
    return value->numberValue();
}

// Calls `visit` with each entry of the person: the avatar, then the files,
// objects only. `Person` is a JSONValue, const or not, and so are the
// entries handed on.
template <class Person, class Visit>
void forEachEntry(Person& person, Visit&& visit) {
    // A person row that is not an object has no entries and is passed over without an error.
    auto* object = person.objectValue();
    if (object == nullptr) return;
    if (auto* avatar = object->find("avatar"); avatar != nullptr && avatar->isObject()) visit(*avatar);
    if (auto* files = object->find("files"); files != nullptr && files->isArray()) {
        for (auto& file : *files->arrayValue()) {
            if (file.isObject()) visit(file);
        }
    }
}

template <class Visit>
void forEachBlobEntry(const JSONValue& person, Visit&& visit) {
    forEachEntry(person, [&](const JSONValue& entry) {
        if (isBlobEntry(entry)) visit(entry);
    });
}

}  // namespace

std::vector<Upload> uploads(const VaultSnapshot& snapshot, const StringSet& serverIds) {
    const IdLookup onServer(serverIds);
    std::vector<Upload> result;
    for (const JSONValue& person : snapshot.people) {
        const std::string* personId = textId(person);
        if (personId == nullptr) continue;
        const double updatedAt = numberOf(person.find("updatedAt")).value_or(0);
        forEachBlobEntry(person, [&](const JSONValue& entry) {
            const std::string* id = textId(entry);
            if (id == nullptr || onServer.contains(*id)) return;
            if (std::optional<CipherEnvelope> envelope = usableData(entry)) {
                result.push_back(Upload{*id, *personId, updatedAt, std::move(*envelope)});
            }
        });
    }
    return result;
}

std::vector<JSONObject> holdingUnuploaded(std::vector<JSONObject> records, const VaultSnapshot& snapshot,
                                          const StringSet& serverIds) {
    IdSet held;
    // Built from uploads itself, so a person is held exactly when at least one blob would be
    // uploaded for them. An entry that lacks its bytes here does not hold its person back, as
    // there is nothing to send.
    for (const Upload& upload : uploads(snapshot, serverIds)) held.add(upload.personId);
    if (held.empty()) return records;
    std::erase_if(records, [&](const JSONObject& record) {
        const JSONValue* collection = record.find("collection");
        if (collection == nullptr || collection->stringValue() == nullptr || *collection->stringValue() != "people") {
            return false;
        }
        const JSONValue* remove = record.find("remove");
        // A removal brings no entries that could name an absent blob, so it need not wait for
        // uploads.
        if (remove != nullptr && remove->boolValue() == true) return false;
        const JSONValue* id = record.find("id");
        const std::string* personId = id == nullptr ? nullptr : id->stringValue();
        return held.contains(personId == nullptr ? std::string_view() : std::string_view(*personId));
    });
    return records;
}

std::vector<std::string> idsMissingData(const VaultSnapshot& snapshot) {
    UniqueIds missing;
    for (const JSONValue& person : snapshot.people) {
        forEachBlobEntry(person, [&](const JSONValue& entry) {
            const std::string* id = textId(entry);
            // An id is listed as soon as one entry that carries it lacks bytes, even if another
            // entry with the same id has them.
            if (id != nullptr && !hasUsableData(entry)) missing.add(*id);
        });
    }
    return missing.take();
}

namespace {

// sizes() of the entries whose ids `wanted` takes.
template <class Wanted>
AttachmentBlobs::Sizes sizesOf(const VaultSnapshot& snapshot, Wanted&& wanted) {
    AttachmentBlobs::Sizes result;
    for (const JSONValue& person : snapshot.people) {
        forEachBlobEntry(person, [&](const JSONValue& entry) {
            const std::string* id = textId(entry);
            if (id == nullptr || !wanted(*id)) return;
            const std::optional<double> size = numberOf(entry.find("size"));
            if (!size) return;
            // A size of 12.9 is stored as 12. An entry without a usable size returns or falls
            // through before the insert, so it does not wipe out a size that an earlier entry of
            // the same id gave.
            if (const std::optional<std::int64_t> whole = int64TowardZero(*size)) {
                result.insert_or_assign(canonicalText(*id), *whole);
            }
        });
    }
    return result;
}

}  // namespace

AttachmentBlobs::Sizes sizes(const VaultSnapshot& snapshot) {
    return sizesOf(snapshot, [](const std::string&) { return true; });
}

AttachmentBlobs::Sizes sizes(const VaultSnapshot& snapshot, const std::vector<std::string>& ids) {
    if (ids.empty()) return {};
    CanonicalKeys keys;
    // The set holds views, not copies, so keys and ids have to outlive the walk below; both do, as
    // the walk ends before this function returns.
    std::unordered_set<std::string_view> wanted;
    wanted.reserve(ids.size());
    for (const std::string& id : ids) wanted.insert(keys.of(id));
    return sizesOf(snapshot, [&](const std::string& id) { return wanted.contains(keys.of(id)); });
}

AttachmentBlobs::Sizes MissingData::sizesOf(const std::vector<std::string>& some) const {
    AttachmentBlobs::Sizes result;
    CanonicalKeys keys;
    for (const std::string& id : some) {
        // The sizes map is keyed by canonical text, so each id is brought to that form before the
        // lookup. An id without a known size is left out rather than given 0.
        const std::string_view key = keys.of(id);
        if (const auto size = sizes.find(std::string(key)); size != sizes.end()) result.insert(*size);
    }
    return result;
}

std::shared_ptr<const MissingData> missingData(VaultSnapshot& snapshot) {
    if (std::shared_ptr<const MissingData> known = snapshot.people.known<MissingData>()) return known;
    auto missing = std::make_shared<MissingData>();
    // The ids come first because the canonical forms and the sizes are both derived from them. The
    // object is handed to the people list only once it is complete, since later callers get the
    // same shared object and read it as const.
    missing->ids = idsMissingData(snapshot);
    for (const std::string& id : missing->ids) missing->canonicalIds.insert(canonicalText(id));
    missing->sizes = sizes(snapshot, missing->ids);
    snapshot.people.know(missing);
    return missing;
}

StringSet ids(const std::vector<VaultRecord>& records) {
    StringSet named;
    for (const VaultRecord& record : records) {
        if (record.collection != "people" || record.remove == true || !record.payload) continue;
        forEachBlobEntry(*record.payload, [&](const JSONValue& entry) {
            // The id is taken whether or not the entry carries bytes, because pushed records leave
            // the bytes out.
            if (const std::string* id = textId(entry)) named.insert(*id);
        });
    }
    return named;
}

VaultSnapshot apply(const std::vector<BlobEnvelope>& blobs, VaultSnapshot snapshot) {
    IdMap<JSONValue> downloaded;
    for (const BlobEnvelope& blob : blobs) entryForId(downloaded, blob.attachmentId) = envelopeJSON(blob.envelope);
    // Returning here also avoids walking the people through non-const access when there is nothing
    // to write.
    if (downloaded.empty()) return snapshot;
    for (JSONValue& person : snapshot.people) {
        forEachEntry(person, [&](JSONValue& entry) {
            // Bytes already present win over a download, so applying the same blobs twice changes
            // nothing the second time.
            if (!isBlobEntry(entry) || hasUsableData(entry)) return;
            const std::string* id = textId(entry);
            if (id == nullptr) return;
            // The envelope is copied out of the map, not moved, because several entries may carry
            // the same id and each needs it.
            if (const JSONValue* envelope = findId(downloaded, *id)) entry.objectValue()->set("data", *envelope);
        });
    }
    return snapshot;
}

}  // namespace vevu::PersonBlobs
