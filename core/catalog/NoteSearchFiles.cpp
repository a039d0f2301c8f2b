// The searchable, clear form of the vault's sealed attachment rows.
#include "catalog/NoteSearch.hpp"

namespace vevu::NoteSearch {

std::vector<SearchFile> files(const std::vector<StoredAttachment>& attachments, const SymmetricKey& key) {
    std::vector<SearchFile> searchable;
    searchable.reserve(attachments.size());
    for (const StoredAttachment& row : attachments) {
        // A name or transcript that does not open (wrong key, altered or
        // malformed envelope, not UTF-8) is left out rather than failing the search.
        std::optional<std::string> filename = Vault::tryDecryptString(row.filename, key);
        if (!filename) continue;
        std::optional<std::string> transcript;
        if (row.transcript) transcript = Vault::tryDecryptString(*row.transcript, key);
        searchable.push_back(SearchFile{row.id, row.noteId, std::move(*filename), std::move(transcript)});
    }
    return searchable;
}

}  // namespace vevu::NoteSearch
