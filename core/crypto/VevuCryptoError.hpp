// The one error type of the vault cryptography. Its cases say what went wrong
// in terms the app can turn into its own sentences; none carries text about
// the secret, the key or the plaintext involved.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace vevu {

class VevuCryptoError : public std::runtime_error {
public:
    enum class Kind {
        invalidEnvelope,         // an envelope that is not valid, or base64 that does not decode
        wrongPassphrase,         // the data key opened but the verifier does not hold Vault::check
        incompleteRecoveryCode,  // a recovery secret that does not reduce to exactly 26 symbols
        recoveryFailed,          // unlocking by recovery secret failed after parsing
        weakPassphrase,          // a new passphrase shorter than 8 UTF-16 code units
        decryptFailed,           // too short, failed authentication, or not UTF-8 where text is due
    };

    explicit VevuCryptoError(Kind kind);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    // Errors are equal when their cases are.
    friend bool operator==(const VevuCryptoError& a, const VevuCryptoError& b) noexcept { return a.kind_ == b.kind_; }

private:
    Kind kind_;
};

// The case's name ("decryptFailed"), for diagnostics and test output.
[[nodiscard]] const char* describe(VevuCryptoError::Kind kind) noexcept;

}  // namespace vevu

template <>
struct std::hash<vevu::VevuCryptoError> {
    [[nodiscard]] std::size_t operator()(const vevu::VevuCryptoError& error) const noexcept {
        return std::hash<int>{}(static_cast<int>(error.kind()));
    }
};
