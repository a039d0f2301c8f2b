// The recovery kit: the short plain-text document that hands the user the
// recovery secret to keep offline, the titles under which the passphrase and
// the kit are saved, and the copy of the secret kept in the vault
// configuration, sealed with the data key, so an unlocked vault can show its
// kit again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::Vault {

// The kit document, lines joined with "\n" and no line feed at the end:
//   Vevu Recovery Kit
//   Account: <email>                 (left out when absent or empty)
//   Made <date in the long date style, no time of day>
//
//   Recovery code:
//   <the secret in display form>
//
//   Keep this offline. Vevu cannot recreate it.
//   Anyone with this code can open your vault.
//   If you forget your vault passphrase, this code is the only way back in.
//   If you make a new kit later, destroy this one. It will not open the vault anymore.
// The secret may be in any typed form. The date is written in the calendar's
// locale and zone; the overload without one uses the user's current locale
// and zone. The document holds the secret, so it is one too.
[[nodiscard]] SecretString recoveryKitDocument(std::string_view secretKey, const std::optional<std::string>& email,
                                               double dateMs, const time::Calendar& calendar);
[[nodiscard]] SecretString recoveryKitDocument(std::string_view secretKey, const std::optional<std::string>& email,
                                               double dateMs);

// "Vevu vault passphrase" and "Vevu recovery kit", followed by " (<email>)"
// when there is a non-empty e-mail.
[[nodiscard]] std::string passphraseEntry(const std::optional<std::string>& email);
[[nodiscard]] std::string recoveryKitEntry(const std::optional<std::string>& email);

// Seals the raw 26 symbols of the secret (given in any form) with the data
// key; a secret that does not parse to 26 symbols fails with
// incompleteRecoveryCode.
[[nodiscard]] CipherEnvelope wrapRecoveryKit(std::string_view secretKey, const SymmetricKey& dek);

// The raw secret sealed in a kit wrap: the opening errors of decrypt(),
// decryptFailed for text that is not UTF-8, incompleteRecoveryCode when it
// does not parse to 26 symbols.
[[nodiscard]] SecretString unwrapRecoveryKit(const CipherEnvelope& wrapped, const SymmetricKey& dek);

}  // namespace vevu::Vault
