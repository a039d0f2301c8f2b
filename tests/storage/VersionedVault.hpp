// A local vault record whose every row, synced-row hash, head and state
// carries one version number, saved part by part the way the app's local
// vault store saves it (state, row parts, synced parts, head, "synced"). A
// folder can then be checked file by file: each part must hold exactly one
// version, whole, with all its rows.
//
// Shared by the crash tests, the child process they kill and the vault
// benchmark.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"
#include "storage/SnapshotRowFiles.hpp"
#include "storage/SyncedRowFiles.hpp"
#include "storage/VaultFilePart.hpp"

namespace vevu::fixtures::vaultfiles {

// recordParts puts it before each row part's name, and versionOf uses it to tell row parts from
// hash parts and cuts it off to get the collection key.
inline const std::string kSnapshotPrefix = "snapshot.";

// Rows per collection for a vault of `notes` notes; 0 for the collections
// the vault leaves empty.
inline std::size_t rowCount(std::string_view key, std::size_t notes) {
    if (key == "notes") return notes;
    if (key == "todos") return notes / 2;
    if (key == "brains" || key == "tags" || key == "attachments" || key == "deletedNotes" || key == "people") {
        return notes / 10 + 1;
    }
    return 0;
}

inline std::vector<std::string> collections() {
    // Copies the keys into strings of their own, in the order of rowKeys.
    return std::vector<std::string>(VaultSnapshot::rowKeys.begin(), VaultSnapshot::rowKeys.end());
}

// Only the length of the data varies: envelope(400) holds 400 letters. The text does not depend on
// the version, so rows of two versions differ just in their numbers.
inline JSONValue envelope(std::size_t dataLength) {
    return JSONValue(JSONObject{{"v", 1}, {"iv", "aXZpdml2aXZpdml2"}, {"data", std::string(dataLength, 'A')}});
}

// The same key, index and version give the same row. The version goes into "version" and, where
// the row has one, "updatedAt" or "deletedAt", while "createdAt" stays at 1.
inline JSONValue row(std::string_view key, std::size_t i, std::int64_t version) {
    const std::string n = std::to_string(i);
    // JSON numbers are doubles here, so a version is exact up to 2 to the 53rd.
    const JSONValue v(static_cast<double>(version));
    if (key == "notes") {
        return JSONValue(JSONObject{{"id", "note-" + n},
                                    {"title", envelope(40)},
                                    {"body", envelope(400)},
                                    {"plainText", envelope(200)},
                                    {"brainId", "brain-0"},
                                    {"tagIds", JSONArray{}},
                                    {"source", "web"},
                                    {"createdAt", 1},
                                    {"updatedAt", v},
                                    {"version", v}});
    }
    if (key == "todos") {
        return JSONValue(JSONObject{{"id", "todo-" + n},
                                    {"title", envelope(60)},
                                    {"brainId", "brain-0"},
                                    {"status", "open"},
                                    {"recurrence", "none"},
                                    {"createdAt", 1},
                                    {"updatedAt", v},
                                    {"version", v}});
    }
    if (key == "brains") {
        return JSONValue(JSONObject{{"id", "brain-" + n}, {"name", "Brain " + n}, {"createdAt", 1}, {"version", v}});
    }
    if (key == "tags") {
        return JSONValue(JSONObject{{"id", "tag-" + n}, {"name", envelope(20)}, {"updatedAt", v}, {"version", v}});
    }
    if (key == "attachments") {
        return JSONValue(JSONObject{{"id", "att-" + n},
                                    {"noteId", "note-0"},
                                    {"kind", "file"},
                                    {"mimeType", "text/plain"},
                                    {"filename", envelope(20)},
                                    {"size", 3},
                                    {"createdAt", 1},
                                    {"updatedAt", v},
                                    {"version", v}});
    }
    if (key == "deletedNotes") {
        return JSONValue(JSONObject{{"id", "note-gone-" + n}, {"deletedAt", v}, {"version", v}});
    }
    // Any key not handled above ends here. Of those, rowCount gives rows to "people" alone, so a
    // new collection with rows needs a branch of its own.
    return JSONValue(JSONObject{{"id", "person-" + n}, {"name", "Person " + n}, {"version", v}});
}

// The snapshot document of one version.
inline JSONValue snapshotDocument(std::int64_t version, std::size_t notes) {
    JSONObject document{{"revision", static_cast<double>(version)}, {"updatedAt", static_cast<double>(version)}};
    for (std::string_view key : VaultSnapshot::rowKeys) {
        const std::size_t count = rowCount(key, notes);
        // An empty collection is left out of the document instead of being written as an empty
        // list.
        if (count == 0) continue;
        JSONArray rows;
        rows.reserve(count);
        for (std::size_t i = 0; i < count; ++i) rows.push_back(row(key, i, version));
        document.append(std::string(key), JSONValue(std::move(rows)));
    }
    // The settings are the same in every version and carry no number, so they say nothing about
    // which version a file holds.
    document.append("settings", JSONValue(JSONObject{{"weekStart", "monday"}}));
    return JSONValue(std::move(document));
}

// versionOf reads the number back from behind the prefix, so the two must change together: version
// 12 gives "hash-12".
inline std::string hashOf(std::int64_t version) { return "hash-" + std::to_string(version); }

inline SyncedRowFiles::SyncedRows syncedRows(std::int64_t version, std::size_t notes) {
    SyncedRowFiles::SyncedRows rows;
    // The key is the collection, a colon and the row's id, so the ids must match those made by
    // row(). For 20 notes the map has 20 + 10 + 1 = 31 entries, and the smaller collections have
    // none.
    for (std::size_t i = 0; i < notes; ++i) rows.emplace("notes:note-" + std::to_string(i), hashOf(version));
    for (std::size_t i = 0; i < notes / 2; ++i) rows.emplace("todos:todo-" + std::to_string(i), hashOf(version));
    // Belongs to no collection, so it goes to the part for the remaining hashes, where versionOf
    // expects exactly one.
    rows.emplace("vault:vault", hashOf(version));
    return rows;
}

// The older single-file vault: the whole record as one document.
inline std::string legacyDocument(std::int64_t version, std::size_t notes) {
    // Built from the same helpers as the separate parts, so one version means the same content in
    // either layout.
    const JSONValue synced = encodeJSON(syncedRows(version, notes));
    return toJSONText(JSONValue(JSONObject{
        {"account", nullptr},
        {"snapshot", snapshotDocument(version, notes)},
        {"recoveryAcknowledged", true},
        {"needsPush", false},
        {"conflictWipesVault", false},
        {"recordSync", JSONValue(JSONObject{{"cursor", "c"}, {"syncedRows", synced}})},
    }));
}

// The parts of a record, in the order the app saves them.
inline std::vector<VaultFilePart> recordParts(std::shared_ptr<const VaultSnapshot> snapshot,
                                              const SyncedRowFiles::SyncedRows& synced) {
    // The version comes from the snapshot alone. The caller must pass synced rows of the same
    // version, or the hash parts will disagree with the rest.
    const std::int64_t version = snapshot->revision;
    std::vector<VaultFilePart> parts;
    parts.emplace_back("state", JSONValue(JSONObject{{"needsPush", false}, {"version", static_cast<double>(version)}}));
    // The shared pointer is passed as a copy, so the snapshot is still there for the head below.
    for (VaultFilePart& part : rowParts(snapshot, kSnapshotPrefix)) parts.push_back(std::move(part));
    std::vector<VaultFilePart> syncedParts = SyncedRowFiles::parts(synced, collections());
    // Relies on the remaining hashes being the last part in the list. It is taken off here so that
    // it can follow the head.
    VaultFilePart rest = std::move(syncedParts.back());
    syncedParts.pop_back();
    for (VaultFilePart& part : syncedParts) parts.push_back(std::move(part));
    // The head keeps the snapshot's revision without its rows, and versionOf reads the head's
    // version from there.
    parts.emplace_back("head", JSONValue(JSONObject{{"snapshot", withoutRows(*snapshot).toJSON()},
                                                    {"recordSync", JSONValue(JSONObject{{"cursor", "c"}})}}));
    parts.push_back(std::move(rest));
    return parts;
}

inline std::vector<VaultFilePart> versionParts(std::int64_t version, std::size_t notes) {
    // Goes through the JSON document, so the snapshot is one that fromJSON accepts and not one put
    // together by hand.
    auto snapshot = std::make_shared<const VaultSnapshot>(VaultSnapshot::fromJSON(snapshotDocument(version, notes)));
    return recordParts(std::move(snapshot), syncedRows(version, notes));
}

// Every part name a full save writes.
inline std::vector<std::string> partNames() {
    // This is not the order of saving: the head and the remaining hashes are listed before the
    // collections. For k collections there are 3 + 2k names.
    std::vector<std::string> names{"state", "head", std::string(SyncedRowFiles::rest)};
    for (const std::string& key : collections()) {
        names.push_back(kSnapshotPrefix + key);
        names.push_back(SyncedRowFiles::name(key));
    }
    return names;
}

// What one part file says about its version.
struct PartVersion {
    std::optional<std::int64_t> version;  // none for an empty collection
    std::string problem;                  // empty when the file is whole and consistent
};

inline std::optional<std::int64_t> integer(const JSONValue* value) {
    // A missing field and a field that is not a number give the same result, so callers can pass
    // on what find() returns without checking it.
    if (!value || !value->isNumber()) return std::nullopt;
    return static_cast<std::int64_t>(*value->numberValue());
}

// Reads one part file: every row (or hash) must carry the same version and a
// row collection must hold all its rows.
inline PartVersion versionOf(const std::string& name, const std::string& bytes, std::size_t notes) {
    const std::optional<JSONValue> json = JSONValue::tryParse(bytes);
    // A file cut off in the middle of its object or list ends up here.
    if (!json) return {std::nullopt, "not JSON"};
    if (name == "state") return {integer(json->find("version")), ""};
    if (name == "head") {
        const JSONValue* snapshot = json->find("snapshot");
        return {integer(snapshot ? snapshot->find("revision") : nullptr), ""};
    }
    if (name.starts_with(kSnapshotPrefix)) {
        const std::string key = name.substr(kSnapshotPrefix.size());
        const JSONArray* rows = json->arrayValue();
        const std::size_t expected = rowCount(key, notes);
        // A null is accepted only where the vault has no rows for that collection. For a
        // collection that should have rows it is reported as a problem.
        if (!rows) return {std::nullopt, json->isNull() && expected == 0 ? "" : "not a row list"};
        if (rows->size() != expected) return {std::nullopt, "holds " + std::to_string(rows->size()) + " rows"};
        std::optional<std::int64_t> version;
        for (const JSONValue& r : *rows) {
            const std::optional<std::int64_t> v = integer(r.find("version"));
            // Each row is compared with the one before it, which is enough to show that all are
            // equal: for versions 4, 4, 3 the third row fails. A row without a version fails as
            // well.
            if (!v || (version && *version != *v)) return {std::nullopt, "rows of different versions"};
            version = v;
        }
        return {version, ""};
    }
    const JSONObject* hashes = json->objectValue();
    if (!hashes) return {std::nullopt, json->isNull() ? "" : "not a map"};
    const std::size_t expected = name == SyncedRowFiles::name("notes")   ? notes
                                 : name == SyncedRowFiles::name("todos") ? notes / 2
                                 : name == SyncedRowFiles::rest          ? 1
                                                                         : 0;
    if (hashes->size() != expected) return {std::nullopt, "holds " + std::to_string(hashes->size()) + " hashes"};
    std::optional<std::int64_t> version;
    for (const auto& [key, hash] : *hashes) {
        const std::string* text = hash.stringValue();
        if (!text || !text->starts_with("hash-")) return {std::nullopt, "bad hash"};
        // Skips the five characters of the prefix checked above: "hash-12" gives 12.
        const std::int64_t v = std::stoll(text->substr(5));
        if (version && *version != v) return {std::nullopt, "hashes of different versions"};
        version = v;
    }
    // Still none when the map is empty, which is the expected result for a collection without
    // hashes.
    return {version, ""};
}

}  // namespace vevu::fixtures::vaultfiles
