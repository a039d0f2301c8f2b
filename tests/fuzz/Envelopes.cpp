// Sealed values as other devices and the services send them. The first byte
// picks what the rest is:
//  - the JSON of an envelope, opened with the vault key: it opens or fails
//    with the vault's typed errors;
//  - bytes sealed and opened again: they come back as they were;
//  - the plain text another device sealed into a thought's body, a
//    checklist or a JSON value: the stored forms open softly or with the
//    typed errors, never otherwise.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "crypto/Seal.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "crypto/VevuCryptoError.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONErrors.hpp"
#include "model/Note.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Utf.hpp"

using namespace vevu;

namespace {

const SymmetricKey& dek() {
    static const SymmetricKey key = [] {
        std::vector<std::uint8_t> bytes;
        for (std::uint8_t i = 1; i <= 32; ++i) bytes.push_back(i);
        return SymmetricKey(bytes);
    }();
    return key;
}

// Sealing with a fixed nonce keeps a finding reproducible.
CipherEnvelope sealed(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 12> nonce = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    return Vault::detail::encryptWithNonce(bytes, dek(), nonce);
}

void openEnvelopeJSON(std::string_view text) {
    const std::optional<JSONValue> json = JSONValue::tryParse(text);
    if (!json) return;
    try {
        const CipherEnvelope envelope = CipherEnvelope::fromJSON(*json);
        (void)Vault::decrypt(envelope, dek());
    } catch (const JSONDecodeError&) {
    } catch (const VevuCryptoError&) {
    } catch (const crypto::CryptoError&) {}
}

void sealAndOpen(std::span<const std::uint8_t> bytes) {
    const CipherEnvelope envelope = Vault::encrypt(bytes, dek());
    const crypto::Bytes opened = Vault::decrypt(envelope, dek());
    fuzz::require(std::equal(opened.begin(), opened.end(), bytes.begin(), bytes.end()), "sealed bytes open unchanged");
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::optional<std::string> asText = Vault::tryDecryptString(envelope, dek());
    fuzz::require(asText.has_value() == text::isValidUtf8(text), "sealed bytes open as text exactly when UTF-8");
    fuzz::require(!asText || *asText == text, "sealed text opens unchanged");
}

void openSealedContents(std::span<const std::uint8_t> bytes) {
    const CipherEnvelope contents = sealed(bytes);
    try {
        (void)Vault::decryptJSON(contents, dek());
    } catch (const VevuCryptoError&) {
    } catch (const JSONParseError&) {}

    StoredNote note;
    note.id = "note-1";
    note.title = sealed(std::span<const std::uint8_t>());
    note.body = contents;
    note.plainText = contents;
    note.brainId = "brain-1";
    try {
        (void)Seal::openNote(note, dek());
    } catch (const VevuCryptoError&) {}

    (void)Seal::openTodoItems(contents, dek());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::pinEnvironment();
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: openEnvelopeJSON(fuzz::asText(rest.data(), rest.size())); break;
        case 1: sealAndOpen(rest); break;
        default: openSealedContents(rest); break;
    }
    return 0;
}
