// The attachment files of shared brains: which a note still lacks, putting
// downloaded ones into a scope, and search entries beside visible notes.
#include "model/TextEquality.hpp"
#include "model/TipTapDoc.hpp"
#include "shared/SharedBrains.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu::SharedBrains {

// Intersects two views of the scope: the attachment rows of this note, and the ids AttachmentBlobs
// reports as lacking data. The result keeps the order of the latter, less the files already on
// disk.
std::vector<std::string> missingFileIds(const SharedBrainScope& scope, const std::string& noteId,
                                        const StringSet& onDisk) {
    IdSet ofNote;
    if (scope.rows.attachments) {
        for (const StoredAttachment& row : *scope.rows.attachments) {
            if (textEqual(row.noteId, noteId)) ofNote.add(row.id);
        }
    }
    // A note without attachments ends here, before the whole scope is searched for missing data.
    if (ofNote.empty()) return {};
    const IdLookup alreadyOnDisk(onDisk);
    std::vector<std::string> missing;
    for (std::string& id : AttachmentBlobs::idsMissingData(scope.rows)) {
        if (ofNote.contains(id) && !alreadyOnDisk.contains(id)) missing.push_back(std::move(id));
    }
    return missing;
}

SharedBrainScope withFiles(const std::vector<BlobEnvelope>& blobs, SharedBrainScope scope) {
    // The rows are moved out and replaced by what apply returns; the other fields of the scope
    // stay as they were.
    scope.rows = AttachmentBlobs::apply(blobs, std::move(scope.rows));
    return scope;
}

// Files come out brain by brain in the order given, not in the order of the notes. A file listed
// by two brains appears twice.
std::vector<SearchFile> searchFiles(const std::vector<SharedBrainContents>& brains, const std::vector<Note>& notes) {
    if (notes.empty()) return {};
    IdSet noteIds;
    for (const Note& note : notes) noteIds.add(note.id);
    std::vector<SearchFile> files;
    for (const SharedBrainContents& brain : brains) {
        for (const SearchFile& file : brain.searchFiles) {
            if (noteIds.contains(file.noteId)) files.push_back(file);
        }
    }
    return files;
}

}  // namespace vevu::SharedBrains
