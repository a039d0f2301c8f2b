/*
 * Applies one length rule in two ways: as an exception for code that is about to use a passphrase,
 * and as a sentence for a form.
 */
#include "crypto/PassphraseRules.hpp"

#include "crypto/VevuCryptoError.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::Vault {

namespace {

// Counts UTF-16 units, not bytes or visible characters: four emoji of two units each reach the
// minimum of 8.
bool longEnough(std::string_view passphrase) { return text::utf16Length(passphrase) >= minPassphraseLength; }

}  // namespace

void assertPassphrase(std::string_view passphrase) {
    if (!longEnough(passphrase)) throw VevuCryptoError(VevuCryptoError::Kind::weakPassphrase);
}

std::optional<std::string> newPassphraseProblem(std::string_view passphrase, std::optional<std::string_view> confirm) {
    if (confirm && !text::canonicallyEqual(*confirm, passphrase)) return std::string(passphraseMismatchMessage);
    if (!longEnough(passphrase)) return std::string(passphraseTooShortMessage);
    return std::nullopt;
}

}  // namespace vevu::Vault
