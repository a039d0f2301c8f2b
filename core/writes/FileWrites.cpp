// Attaching files to a thought.
#include <utility>

#include "crypto/Seal.hpp"
#include "model/IdLookup.hpp"
#include "model/TextEquality.hpp"
#include "model/VaultWriteError.hpp"
#include "storage/AttachmentPrep.hpp"
#include "storage/AttachmentRules.hpp"
#include "writes/NoteWrites.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu::VaultWrites {

namespace {

// Distinct attachments the thought holds already.
std::int64_t attachmentsOn(const std::string& noteId, const VaultSnapshot& snapshot) {
    if (!snapshot.attachments) return 0;
    IdSet ids;
    for (const StoredAttachment& row : *snapshot.attachments) {
        // Rows that repeat an id count once, so three rows with the ids a, a and b give 2.
        if (textEqual(row.noteId, noteId)) ids.add(row.id);
    }
    // A set never holds more than PTRDIFF_MAX entries, so the count fits.
    return static_cast<std::int64_t>(ids.size());
}

}  // namespace

AddedFiles addFiles(std::vector<IncomingAttachment> files, std::string_view noteId, VaultSnapshot snapshot,
                    const SymmetricKey& key, double now) {
    const double at = writeTime(now);
    Note note = findNote(noteId, snapshot, key);
    // Takes the count before any new row is added, so the files of this call are not counted twice
    // against what the thought holds.
    AttachmentRules::IngestResult screened =
        AttachmentRules::ingest(AttachmentPrep::prepare(std::move(files)), attachmentsOn(note.id, snapshot));
    // Only a call in which no file is accepted throws. With three files and one refused, two are
    // attached and the refusal travels back in `errors`.
    if (screened.accepted.empty()) {
        throw VaultWriteError::noFiles(screened.errors.empty() ? "Nothing to attach." : screened.errors.front());
    }
    std::vector<StoredAttachment> added;
    added.reserve(screened.accepted.size());
    // Each row takes `note.id`, the id as the stored thought spells it, rather than the caller's
    // `noteId`.
    for (const IncomingAttachment& file : screened.accepted) added.push_back(Seal::attachment(file, note.id, key, at));

    if (!snapshot.attachments) snapshot.attachments.emplace();
    // The rows are copied, not moved, because `added` is also returned to the caller.
    snapshot.attachments->insert(snapshot.attachments->end(), added.begin(), added.end());
    note.updatedAt = at;
    snapshot = put(note, std::move(snapshot), key);
    return AddedFiles{std::move(snapshot), std::move(added), std::move(screened.errors)};
}

}  // namespace vevu::VaultWrites
