// Sealing and opening single values with a 256-bit key: the cipher envelope
// {"v": 1, "iv": base64 nonce, "data": base64 ciphertext+tag} that every
// secret of the vault is stored and sent as, and the random-byte and base64
// helpers the rest of the vault cryptography shares.
//
// The cipher is AES-256-GCM with a fresh 96-bit nonce per call, a 128-bit tag
// and no additional authenticated data, so envelopes interoperate with every
// other client of the same vault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "crypto/VevuCryptoError.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu {

// Every key the vault works with: the data key, key-encryption keys and the
// keys of shared brains. Always exactly 32 bytes, wiped when released.
using SymmetricKey = crypto::SymmetricKey;

// Every secret text the vault takes or gives: passphrases, typed passphrases,
// recovery codes, the recovery secret and the kit that shows it. Moved, not
// copied, and wiped when released.
using SecretString = crypto::SecretString;

namespace Vault {

// Seals the bytes under a fresh random nonce. Errors of the cipher layer
// (crypto::CryptoError, e.g. a moved-from key) pass through.
[[nodiscard]] CipherEnvelope encrypt(std::span<const std::uint8_t> bytes, const SymmetricKey& key);

// Seals the UTF-8 bytes of the text exactly as they are: no normalisation,
// no trimming.
[[nodiscard]] CipherEnvelope encrypt(std::string_view text, const SymmetricKey& key);

// Opens an envelope. In this order:
//   invalidEnvelope   the envelope is not valid, or iv or data is not base64
//   decryptFailed     data shorter than the tag, or the open fails (wrong key,
//                     altered bytes or tag, unusable key)
//   crypto::CryptoError(invalidNonceSize)  a nonce the cipher refuses, as is
[[nodiscard]] crypto::Bytes decrypt(const CipherEnvelope& envelope, const SymmetricKey& key);

// As decrypt(), into a buffer that is wiped on release, for key material.
[[nodiscard]] crypto::SecureBytes decryptSecret(const CipherEnvelope& envelope, const SymmetricKey& key);

// Opens an envelope as text; bytes that are not UTF-8 give decryptFailed.
[[nodiscard]] std::string decryptString(const CipherEnvelope& envelope, const SymmetricKey& key);

// As decryptString(), for a sealed secret text.
[[nodiscard]] SecretString decryptSecretString(const CipherEnvelope& envelope, const SymmetricKey& key);

// As decryptString(), for values whose loss is soft: nothing where
// decryptString() throws VevuCryptoError or crypto::CryptoError.
[[nodiscard]] std::optional<std::string> tryDecryptString(const CipherEnvelope& envelope, const SymmetricKey& key);

// Seals a JSON value as its compact JSON text. Throws JSONEncodeError for a
// value that cannot be written (a non-finite number).
[[nodiscard]] CipherEnvelope encryptJSON(const JSONValue& value, const SymmetricKey& key);

// Opens an envelope as JSON: the errors of decryptString(), then
// JSONParseError for text that is not one JSON document.
[[nodiscard]] JSONValue decryptJSON(const CipherEnvelope& envelope, const SymmetricKey& key);

// A copy of the key's 32 raw bytes, wiped on release.
[[nodiscard]] crypto::SecureBytes dataRepresentation(const SymmetricKey& key);

// `count` bytes from the system's cryptographic random source; 0 gives none.
[[nodiscard]] crypto::Bytes randomBytes(std::size_t count);

// Standard base64 with "=" padding and no line breaks.
[[nodiscard]] std::string bytesToB64(std::span<const std::uint8_t> bytes);

// Strict standard base64: padding required, no whitespace or other
// characters. Text that does not decode gives invalidEnvelope.
[[nodiscard]] crypto::Bytes b64ToBytes(std::string_view text);

namespace detail {

// Sealing under a caller-chosen nonce, so that the envelope form can be
// pinned by known-answer checks. A nonce must never be used twice with one
// key; everything else seals through encrypt().
[[nodiscard]] CipherEnvelope encryptWithNonce(std::span<const std::uint8_t> bytes, const SymmetricKey& key,
                                              std::span<const std::uint8_t> nonce);

}  // namespace detail

}  // namespace Vault
}  // namespace vevu
