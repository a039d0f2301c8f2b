/*
 * Hands the case's bare name to std::runtime_error, so what() and describe() give the same text
 * for a kind.
 */
#include "crypto/VevuCryptoError.hpp"

namespace vevu {

VevuCryptoError::VevuCryptoError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

const char* describe(VevuCryptoError::Kind kind) noexcept {
    using Kind = VevuCryptoError::Kind;
    switch (kind) {
        case Kind::invalidEnvelope: return "invalidEnvelope";
        case Kind::wrongPassphrase: return "wrongPassphrase";
        case Kind::incompleteRecoveryCode: return "incompleteRecoveryCode";
        case Kind::recoveryFailed: return "recoveryFailed";
        case Kind::weakPassphrase: return "weakPassphrase";
        case Kind::decryptFailed: return "decryptFailed";
    }
    // Reached only by a value outside the named cases; with no default label, compilers can warn
    // when a new case lacks a name.
    return "unknown";
}

}  // namespace vevu
