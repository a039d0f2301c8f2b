/*
 * Ties each error code to a fixed text, which the exception takes as its message while keeping the
 * code for callers to switch on. The texts are string literals, so describe allocates nothing and
 * its result stays valid.
 */
#include "platform/crypto/CryptoError.hpp"

namespace vevu::crypto {

CryptoError::CryptoError(CryptoErrorCode code) : std::runtime_error(describe(code)), code_(code) {}

const char* describe(CryptoErrorCode code) noexcept {
    // Without a default case, compilers can warn when a new code has no text here.
    switch (code) {
        case CryptoErrorCode::invalidKeySize: return "symmetric key must be 32 bytes";
        case CryptoErrorCode::invalidNonceSize: return "AES-GCM nonce must be 12 bytes";
        case CryptoErrorCode::invalidTagSize: return "AES-GCM tag must be 16 bytes";
        case CryptoErrorCode::authenticationFailure: return "AES-GCM authentication failed";
        case CryptoErrorCode::invalidParameter: return "parameter out of the accepted range";
        case CryptoErrorCode::invalidPrivateKey: return "not a valid P-256 private scalar";
        case CryptoErrorCode::invalidPublicKey: return "not a valid P-256 public point";
        case CryptoErrorCode::randomSourceFailed: return "the system random source failed";
        case CryptoErrorCode::libraryFailure: return "the crypto library failed";
    }
    // Reached only by a value outside the listed codes.
    return "unknown crypto error";
}

}  // namespace vevu::crypto
