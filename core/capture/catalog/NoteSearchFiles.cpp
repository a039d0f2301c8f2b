// The searchable, clear form of the vault's sealed attachment rows.
#include "capture/catalog/NoteSearch.hpp"

#include "crypto/VevuCryptoError.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::NoteSearch {
namespace {

// The envelope's text, or nothing when it does not open (wrong key, altered
// or malformed envelope) or is not UTF-8.
std::optional<std::string> openText(const CipherEnvelope& envelope, const SymmetricKey& key) {
    try {
        const crypto::Bytes bytes = Vault::decrypt(envelope, key);
        std::string text(bytes.begin(), bytes.end());
        if (!text::isValidUtf8(text)) return std::nullopt;
        return text;
    } catch (const VevuCryptoError&) {
        return std::nullopt;
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<SearchFile> files(const std::vector<StoredAttachment>& attachments, const SymmetricKey& key) {
    std::vector<SearchFile> searchable;
    searchable.reserve(attachments.size());
    for (const StoredAttachment& row : attachments) {
        std::optional<std::string> filename = openText(row.filename, key);
        if (!filename) continue;
        std::optional<std::string> transcript;
        if (row.transcript) transcript = openText(*row.transcript, key);
        searchable.push_back(SearchFile{row.id, row.noteId, std::move(*filename), std::move(transcript)});
    }
    return searchable;
}

}  // namespace vevu::NoteSearch
