#pragma once

#include <stdexcept>

namespace vevu::crypto {

// Why a primitive refused or failed. The cases say what was wrong with the
// arguments, never what they held: no key, plaintext or password reaches an
// error message.
enum class CryptoErrorCode {
    invalidKeySize,         // a symmetric key that is not 32 bytes (or was moved from)
    invalidNonceSize,       // an AES-GCM nonce that is not 12 bytes
    invalidTagSize,         // an AES-GCM tag that is not 16 bytes
    authenticationFailure,  // AES-GCM opening failed: wrong key, altered bytes or tag
    invalidParameter,       // an iteration count, length or size outside what is accepted
    invalidPrivateKey,      // a P-256 scalar that is not 32 bytes or not in [1, n-1]
    invalidPublicKey,       // a P-256 point that is not 65 uncompressed bytes on the curve
    randomSourceFailed,     // the system random source could not deliver
    libraryFailure,         // the crypto library failed where it should not
};

// The one exception type of the primitives layer; callers switch on code().
class CryptoError : public std::runtime_error {
public:
    explicit CryptoError(CryptoErrorCode code);
    [[nodiscard]] CryptoErrorCode code() const noexcept { return code_; }

private:
    CryptoErrorCode code_;
};

// A fixed English description of a code, for diagnostics only.
[[nodiscard]] const char* describe(CryptoErrorCode code) noexcept;

}  // namespace vevu::crypto
