#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::crypto::aesgcm {

// AES-256-GCM as NIST SP 800-38D defines it, always with a 96-bit nonce, a
// 128-bit tag and no additional authenticated data, so boxes interoperate
// with every other standard implementation.
inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;

// One sealed value. The ciphertext has the length of the plaintext.
struct SealedBox {
    Bytes nonce;
    Bytes ciphertext;
    Bytes tag;

    // The ciphertext immediately followed by the tag: the form that is stored.
    [[nodiscard]] Bytes ciphertextAndTag() const;

    friend bool operator==(const SealedBox&, const SealedBox&) = default;
};

// Seals with the given nonce. Throws CryptoError(invalidNonceSize) unless the
// nonce is 12 bytes, or CryptoError(invalidKeySize) for a moved-from key.
// A nonce must never be used twice with the same key.
[[nodiscard]] SealedBox seal(const SymmetricKey& key, std::span<const std::uint8_t> plaintext,
                             std::span<const std::uint8_t> nonce);

// Seals with a fresh random nonce.
[[nodiscard]] SealedBox seal(const SymmetricKey& key, std::span<const std::uint8_t> plaintext);

// Seals into `out`, which takes the stored form: the ciphertext followed by
// the tag, plaintext.size() + tagSize bytes, written once with no copy in
// between. Throws as seal() does, or CryptoError(libraryFailure) when `out`
// has another size.
void sealInto(const SymmetricKey& key, std::span<const std::uint8_t> plaintext, std::span<const std::uint8_t> nonce,
              std::span<std::uint8_t> out);

// Opens a box. Failures are typed exceptions, so a caller can tell a refused
// parameter from a failed authentication:
//   CryptoError(invalidNonceSize)  nonce not 12 bytes
//   CryptoError(invalidTagSize)    tag not 16 bytes
//   CryptoError(authenticationFailure)  wrong key, altered ciphertext or tag;
//                                  no plaintext is released in that case
[[nodiscard]] SecureBytes open(const SymmetricKey& key, std::span<const std::uint8_t> nonce,
                               std::span<const std::uint8_t> ciphertext, std::span<const std::uint8_t> tag);
[[nodiscard]] SecureBytes open(const SymmetricKey& key, const SealedBox& box);

// Opens into `out`, ciphertext.size() bytes of the caller's. Throws as open()
// does, having wiped `out`, so no unauthenticated byte is left behind.
void openInto(const SymmetricKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> ciphertext,
              std::span<const std::uint8_t> tag, std::span<std::uint8_t> out);

}  // namespace vevu::crypto::aesgcm
