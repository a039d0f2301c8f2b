/*
 * Moves ciphertext out of attachment rows into sealed files and back, with the caller's `onDisk`
 * set as the record of which files exist. Storing comes first and extends that record; the ids to
 * clear are taken from it afterwards, so a row whose write failed keeps its ciphertext. The way
 * back picks rows that lack ciphertext, have a recorded file and are not on the service, and
 * copies the file's envelope into them. Snapshots need both steps for two lists, the typed rows
 * and the raw JSON rows.
 */
#include "storage/AttachmentFiles.hpp"

#include <unordered_map>

#include "model/TextEquality.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::AttachmentFiles {

using AttachmentBlobs::hasCiphertext;
using AttachmentBlobs::rawId;

namespace {

// Writes one file unless its id is already on disk; keeps `onDisk` and its
// lookup in step.
class FileWriter {
public:
    // The lookup is built once, from the ids recorded so far; write() must report each later id to
    // it, or a repeated id would be written twice.
    FileWriter(const AttachmentFileStore& files, StringSet& onDisk) : files_(files), onDisk_(onDisk), known_(onDisk) {}

    void write(const CipherEnvelope& envelope, const std::string& id) {
        // A failed write returns before either record changes. When two rows share an id, the
        // second finds it known, so the first row's envelope is the one in the file.
        if (known_.contains(id) || !files_.write(envelope, id)) return;
        onDisk_.insert(id);
        known_.added(id);
    }

    [[nodiscard]] bool isOnDisk(const std::string& id) const { return known_.contains(id); }

private:
    const AttachmentFileStore& files_;
    StringSet& onDisk_;
    IdLookup known_;
};

// The ids in both sets, each in its spelling in `onDisk`.
StringSet onDiskAndServer(const StringSet& onDisk, const StringSet& serverIds) {
    // With `onDisk` {a, b} and `serverIds` {b, c} the result is {b}: a is not on the service yet,
    // and c has no file to be read back from.
    const IdLookup onServer(serverIds);
    StringSet both;
    for (const std::string& id : onDisk) {
        if (onServer.contains(id)) both.insert(id);
    }
    return both;
}

// Reads each file once, however many rows share its id; remembers misses.
class FileReader {
public:
    explicit FileReader(const AttachmentFileStore& files) : files_(files) {}

    const CipherEnvelope* read(const std::string& id) {
        // A new key starts with an empty optional, which is also the mark of a miss, so a file
        // that did not read is not opened again for the next row.
        auto [entry, isNew] = cache_.try_emplace(canonicalText(id));
        if (isNew) entry->second = files_.read(id);
        // The pointer stays good while the reader lives: an unordered_map does not move its
        // elements when it grows.
        return entry->second ? &*entry->second : nullptr;
    }

private:
    const AttachmentFileStore& files_;
    std::unordered_map<std::string, std::optional<CipherEnvelope>> cache_;
};

}  // namespace

void store(const Rows& rows, const AttachmentFileStore& files, StringSet& onDisk) {
    FileWriter writer(files, onDisk);
    for (const StoredAttachment& row : rows) {
        if (hasCiphertext(row)) writer.write(row.data, row.id);
    }
}

void store(const VaultSnapshot& snapshot, const AttachmentFileStore& files, StringSet& onDisk) {
    FileWriter writer(files, onDisk);
    if (snapshot.attachments) {
        for (const StoredAttachment& row : *snapshot.attachments) {
            if (hasCiphertext(row)) writer.write(row.data, row.id);
        }
    }
    for (const JSONValue& row : snapshot.rawAttachments) {
        const std::string* id = rawId(row);
        // Asked before decoding, because an envelope can be large and its id may already have a
        // file.
        if (!id || writer.isOnDisk(*id)) continue;
        std::optional<CipherEnvelope> envelope = AttachmentBlobs::rawEnvelope(row);
        // rawEnvelope() only tells that the JSON could be decoded; whether the envelope is valid
        // is a separate question.
        if (envelope && envelope->isValid()) writer.write(*envelope, *id);
    }
}

Rows stripped(Rows rows, const StringSet& ids) {
    if (ids.empty()) return rows;
    const IdLookup listed(ids);
    for (StoredAttachment& row : rows) {
        if (listed.contains(row.id) && hasCiphertext(row)) row.data = AttachmentBlobs::clearedEnvelope();
    }
    return rows;
}

VaultSnapshot forDisk(VaultSnapshot snapshot, const AttachmentFileStore& files, StringSet& onDisk) {
    // Storing must come first: it adds the new ids to `onDisk`, which then lists what to leave
    // out. In the other order, ciphertext written just now would still go into the saved snapshot.
    store(snapshot, files, onDisk);
    return AttachmentBlobs::omittingCiphertext(std::move(snapshot), onDisk);
}

VaultSnapshot settled(VaultSnapshot snapshot, const AttachmentFileStore& files, StringSet& onDisk,
                      const StringSet& serverIds) {
    store(snapshot, files, onDisk);
    // The intersection is taken after storing, so a file written a moment ago already counts.
    return AttachmentBlobs::omittingCiphertext(std::move(snapshot), onDiskAndServer(onDisk, serverIds));
}

Rows settled(Rows rows, const AttachmentFileStore& files, StringSet& onDisk, const StringSet& serverIds) {
    store(rows, files, onDisk);
    return stripped(std::move(rows), onDiskAndServer(onDisk, serverIds));
}

std::vector<std::string> idsToHydrate(const Rows& rows, const StringSet& onDisk, const StringSet& serverIds) {
    const IdLookup inFiles(onDisk);
    const IdLookup onServer(serverIds);
    std::vector<std::string> ids;
    for (const StoredAttachment& row : rows) {
        if (!hasCiphertext(row) && inFiles.contains(row.id) && !onServer.contains(row.id)) ids.push_back(row.id);
    }
    return ids;
}

VaultSnapshot hydrated(VaultSnapshot snapshot, const AttachmentFileStore& files, const StringSet& onDisk,
                       const StringSet& serverIds) {
    const IdLookup inFiles(onDisk);
    const IdLookup onServer(serverIds);
    std::unordered_map<std::string, CipherEnvelope> table;  // canonical id to the file's envelope
    // Files are read into the table before any row changes, so typed and raw rows with the same id
    // are filled from the same envelope.
    for (const std::string& id : AttachmentBlobs::idsMissingData(snapshot)) {
        if (id.empty() || !inFiles.contains(id) || onServer.contains(id)) continue;
        if (std::optional<CipherEnvelope> envelope = files.read(id))
            table.emplace(canonicalText(id), std::move(*envelope));
    }
    // Nothing could be read, so there is nothing to fill and both passes over the rows are
    // skipped.
    if (table.empty()) return snapshot;

    const auto find = [&](const std::string& id) -> const CipherEnvelope* {
        const auto found = table.find(canonicalText(id));
        return found == table.end() ? nullptr : &found->second;
    };
    if (snapshot.attachments) {
        for (StoredAttachment& row : *snapshot.attachments) {
            // A row's own ciphertext wins over the file's, even when the table holds its id.
            if (hasCiphertext(row)) continue;
            if (const CipherEnvelope* envelope = find(row.id)) row.data = *envelope;
        }
    }
    for (JSONValue& row : snapshot.rawAttachments) {
        const std::string* id = rawId(row);
        if (!id || hasCiphertext(row)) continue;
        const CipherEnvelope* envelope = find(*id);
        if (!envelope) continue;
        // The row has an "id" member, so it is an object here. Only its "data" is set; its other
        // members stay as they are.
        if (std::optional<JSONValue> json = JSONValue::from(*envelope))
            row.objectValue()->set("data", std::move(*json));
    }
    return snapshot;
}

Rows hydrated(Rows rows, const AttachmentFileStore& files, const StringSet& onDisk, const StringSet& serverIds) {
    UniqueIds candidates;
    for (const std::string& id : idsToHydrate(rows, onDisk, serverIds)) candidates.add(id);
    if (candidates.empty()) return rows;
    FileReader reader(files);
    for (StoredAttachment& row : rows) {
        // The test is by id, not by row: if one row of an id lacks ciphertext and another has it,
        // both take the file's envelope. The snapshot overload differs, as it leaves filled rows
        // alone.
        if (row.id.empty() || !candidates.contains(row.id)) continue;
        if (const CipherEnvelope* envelope = reader.read(row.id)) row.data = *envelope;
    }
    return rows;
}

std::optional<StoredAttachment> filled(const StoredAttachment& row, const AttachmentFileStore& files) {
    if (hasCiphertext(row)) return row;
    // The file is asked for directly, without consulting `onDisk`; an empty id has no file name
    // and so ends in nullopt too.
    std::optional<CipherEnvelope> envelope = files.read(row.id);
    if (!envelope) return std::nullopt;
    StoredAttachment result = row;
    result.data = std::move(*envelope);
    return result;
}

std::vector<std::string> missingIds(const VaultSnapshot& snapshot, const StringSet& onDisk) {
    const IdLookup inFiles(onDisk);
    std::vector<std::string> ids = AttachmentBlobs::idsMissingData(snapshot);
    // If the rows lack a and b and `onDisk` holds b, only a is left.
    std::erase_if(ids, [&](const std::string& id) { return inFiles.contains(id); });
    return ids;
}

void prune(const AttachmentFileStore& files, StringSet& onDisk, const StringSet& keeping) {
    const IdLookup kept(keeping);
    // Collected first and erased afterwards, because erasing from the set while looping over it
    // would invalidate the loop's iterator.
    std::vector<std::string> stale;
    for (const std::string& id : onDisk) {
        if (!kept.contains(id)) stale.push_back(id);
    }
    for (const std::string& id : stale) {
        files.remove(id);  // an id without a file name deletes nothing
        onDisk.erase(id);
    }
}

}  // namespace vevu::AttachmentFiles
