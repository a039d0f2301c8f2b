#include "crypto/VaultKeys.hpp"

#include <span>
#include <string>

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/Pbkdf2.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::Vault {

namespace {

std::string_view textOf(const crypto::SecureBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

crypto::SecureBytes derivePbkdfKey(std::string_view secret, std::string_view saltB64, std::int64_t iterations) {
    const crypto::Bytes salt = b64ToBytes(saltB64);
    return crypto::pbkdf2::hmacSha256(crypto::bytesOf(secret), salt, iterations, SymmetricKey::size);
}

SymmetricKey derivePassphraseKek(std::string_view passphrase, std::string_view saltB64, std::int64_t iterations) {
    return SymmetricKey(derivePbkdfKey(passphrase, saltB64, iterations));
}

SymmetricKey deriveRecoveryKek(std::string_view secretKey, std::string_view saltB64) {
    return SymmetricKey(derivePbkdfKey(secretKey, saltB64, recoveryIterations));
}

SymmetricKey generateDek() { return SymmetricKey::random(); }

CipherEnvelope wrapDek(const SymmetricKey& dek, const SymmetricKey& kek) {
    // The key's text lives in an ordinary string only for as long as sealing it takes.
    const SecretString text(crypto::base64::encode(dek.view()));
    return encrypt(text.view(), kek);
}

SymmetricKey unwrapDek(const CipherEnvelope& wrapped, const SymmetricKey& kek) {
    const crypto::SecureBytes text = decryptSecret(wrapped, kek);
    if (!text::isValidUtf8(textOf(text))) throw VevuCryptoError(VevuCryptoError::Kind::decryptFailed);
    const auto bytes = crypto::base64::decodeSecret(textOf(text));
    if (!bytes) throw VevuCryptoError(VevuCryptoError::Kind::invalidEnvelope);
    // Another client could have wrapped a key of another length; it opens
    // nothing of this vault and must not reach the cipher.
    if (bytes->size() != SymmetricKey::size) throw VevuCryptoError(VevuCryptoError::Kind::decryptFailed);
    return SymmetricKey(*bytes);
}

}  // namespace vevu::Vault
