// The vault's keys: the random data key that seals every record, and the
// key-encryption keys derived from the passphrase and the recovery secret
// that the data key is stored wrapped under.
#pragma once

#include <cstdint>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu::Vault {

// PBKDF2 iteration count of the passphrase key; written into the vault
// configuration, which is what unlocking reads.
inline constexpr std::int64_t passphraseIterations = 600000;
// PBKDF2 iteration count of the recovery key; fixed and stored nowhere.
inline constexpr std::int64_t recoveryIterations = 10000;

// PBKDF2-HMAC-SHA256 of the secret's UTF-8 bytes exactly as given (no
// trimming, no normalisation, no case change) over the decoded salt, 32 bytes
// out. A salt that is not strict base64 gives invalidEnvelope before any
// work. The count must lie in 1 ... 4294967295 (anything else is a
// programming error and throws crypto::CryptoError(invalidParameter)).
[[nodiscard]] crypto::SecureBytes derivePbkdfKey(std::string_view secret, std::string_view saltB64,
                                                 std::int64_t iterations);

// The passphrase key-encryption key.
[[nodiscard]] SymmetricKey derivePassphraseKek(std::string_view passphrase, std::string_view saltB64,
                                               std::int64_t iterations);

// The recovery key-encryption key, always with recoveryIterations. Takes the
// raw secret (26 symbols, no leading group, no dashes).
[[nodiscard]] SymmetricKey deriveRecoveryKek(std::string_view secretKey, std::string_view saltB64);

// A new random 256-bit data key.
[[nodiscard]] SymmetricKey generateDek();

// Seals the base64 text of the data key's 32 bytes (44 characters; the text,
// not the raw bytes, is the stored form) with the key-encryption key.
[[nodiscard]] CipherEnvelope wrapDek(const SymmetricKey& dek, const SymmetricKey& kek);

// Opens a wrapped data key: the opening errors of decrypt(); decryptFailed
// when the plaintext is not UTF-8; invalidEnvelope when it is not base64;
// decryptFailed when it does not hold exactly 32 bytes.
[[nodiscard]] SymmetricKey unwrapDek(const CipherEnvelope& wrapped, const SymmetricKey& kek);

}  // namespace vevu::Vault
