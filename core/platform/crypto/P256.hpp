#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto {

struct P256Key;  // the library's key object, private to the implementation

// A P-256 (secp256r1) public key, for key agreement and for checking ECDSA
// signatures (SHA-256, DER form: what WebAuthn authenticators give). Every key of this type
// is a valid point of the curve other than the point at infinity. Copies
// share the same immutable key, so a key may be used from many threads.
class P256PublicKey {
public:
    static constexpr std::size_t x963Size = 65;  // 0x04 || X || Y

    // From the uncompressed point form of ANSI X9.63 / SEC 1: 0x04, then X and
    // Y as 32-byte big-endian numbers below the field prime. Throws
    // CryptoError(invalidPublicKey) for any other length or leading byte, a
    // coordinate out of range or a point that is not on the curve.
    [[nodiscard]] static P256PublicKey fromX963(std::span<const std::uint8_t> bytes);

    // Copy-only: a move copies the shared key too, so a key that was moved
    // from still holds its key instead of a null one.
    P256PublicKey(const P256PublicKey&) = default;
    P256PublicKey& operator=(const P256PublicKey&) = default;

    // The 65-byte uncompressed point form.
    [[nodiscard]] Bytes x963Representation() const;

    // Whether `derSignature` is this key's ECDSA signature of SHA-256(message).
    // A signature that is not strict DER (a padded or trailing byte, a
    // number out of range) is not valid: false, never an exception.
    [[nodiscard]] bool isValidSignature(std::span<const std::uint8_t> derSignature,
                                        std::span<const std::uint8_t> message) const;

    friend bool operator==(const P256PublicKey& a, const P256PublicKey& b);

private:
    friend class P256PrivateKey;
    explicit P256PublicKey(std::shared_ptr<const P256Key> key);
    std::shared_ptr<const P256Key> key_;
};

// A P-256 private key for key agreement and ECDSA signing; it always
// carries its public half.
// Copies share the same immutable key; the library wipes the scalar when the
// last copy goes.
class P256PrivateKey {
public:
    static constexpr std::size_t scalarSize = 32;
    static constexpr std::size_t sharedSecretSize = 32;

    // A fresh key from the system's random source.
    [[nodiscard]] static P256PrivateKey generate();

    // From the 32-byte big-endian private scalar d. Throws
    // CryptoError(invalidPrivateKey) unless there are exactly 32 bytes and
    // 0 < d < n (the group order); the library itself would take any value.
    [[nodiscard]] static P256PrivateKey fromRawScalar(std::span<const std::uint8_t> scalar);

    // Copy-only, like the public key: moving never leaves a null key behind.
    P256PrivateKey(const P256PrivateKey&) = default;
    P256PrivateKey& operator=(const P256PrivateKey&) = default;

    // The 32-byte big-endian private scalar.
    [[nodiscard]] SecureBytes rawScalar() const;

    [[nodiscard]] P256PublicKey publicKey() const;

    // Raw ECDH: the 32-byte big-endian X coordinate of d * Q, with no hash or
    // key derivation applied.
    [[nodiscard]] SecureBytes sharedSecret(const P256PublicKey& peer) const;

    // An ECDSA signature of SHA-256(message) in DER form (at most
    // maxSignatureSize bytes), made with a fresh random nonce: two
    // signatures of one message differ, and both are valid.
    [[nodiscard]] Bytes signature(std::span<const std::uint8_t> message) const;
    static constexpr std::size_t maxSignatureSize = 72;

private:
    explicit P256PrivateKey(std::shared_ptr<const P256Key> key);
    std::shared_ptr<const P256Key> key_;
};

}  // namespace vevu::crypto
