// Creating a vault, opening it again and changing its passphrase.
//
// Provisioning makes the random data key, derives the passphrase and
// recovery keys, wraps the data key under both, seals the recovery secret
// and the verifier under the data key, and returns it all as a configuration
// record. Unlocking runs the other way, with the verifier as the final proof
// that the key is this vault's own. A passphrase change re-wraps the same
// data key; records are never re-sealed.
//
// Everything here derives keys (600000 PBKDF2 rounds for a passphrase): run
// it through offMain() (or the wrappers of VaultAsync.hpp), never on the
// interface thread. Nothing is kept: configurations and keys go in and come
// out as values, and a failure changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/VaultEnvelope.hpp"
#include "model/VaultConfigV2.hpp"

namespace vevu {

struct ProvisionedVault {
    SymmetricKey dek;        // the new vault data key
    VaultConfigV2 config;    // the configuration record to store with the vault
    SecretString secretKey;  // the recovery secret, raw form; show it with Vault::formatSecretKey
};

struct ChangedPassphrase {
    SymmetricKey dek;      // the vault data key, unchanged
    VaultConfigV2 config;  // the configuration re-wrapped under the new passphrase
};

namespace Vault {

// The verifier plaintext, sealed with the data key at provisioning and
// compared after every unlock. Part of the vault format: a vault opens only
// in clients that use this same 16-character ASCII text.
inline constexpr std::string_view check = "vevu-vault-check";

// The values provisioning writes.
inline constexpr std::int64_t configVersion = 2;
inline constexpr std::string_view configKdf = "pbkdf2-sha256";
inline constexpr std::size_t saltSize = 16;

// The iteration counts a configuration may ask for. The count arrives with
// synced data: zero cannot be derived at all and a huge count would hang an
// unlock, so anything outside is refused with invalidEnvelope before any
// derivation.
inline constexpr std::int64_t minConfigIterations = 1;
inline constexpr std::int64_t maxConfigIterations = 10'000'000;

// Secrets come in and go out as SecretString only; the caller's plain
// copies, if any, are the caller's to wipe.
//
// A new vault for the passphrase (used as given, at least 8 UTF-16 code
// units: weakPassphrase otherwise). `secretKey` is the recovery secret in any
// typed form, or none to generate one; one that does not parse to 26
// symbols fails with incompleteRecoveryCode. `nowMs` stamps wrapsUpdatedAt
// (cut to whole milliseconds); the overload without it reads the clock.
// Every call draws fresh salts, a fresh data key and fresh nonces.
[[nodiscard]] ProvisionedVault provision(const SecretString& passphrase, const std::optional<SecretString>& secretKey,
                                         double nowMs);
[[nodiscard]] ProvisionedVault provision(const SecretString& passphrase,
                                         const std::optional<SecretString>& secretKey = std::nullopt);

// The data key from the passphrase exactly as given (not trimmed, not
// normalised) and the configuration's own iteration count. Fails with
// invalidEnvelope (count out of range, salt or wrapped key not base64,
// envelope not valid), decryptFailed (wrong passphrase, altered data, text
// that is not UTF-8) or wrongPassphrase (the wrap opened but the verifier
// does not hold `check`).
[[nodiscard]] SymmetricKey unlockWithPassphrase(const SecretString& passphrase, const VaultConfigV2& config);

// As typed into a form: first exactly as typed; when that fails and trimming
// spaces and line ends changes the text without emptying it, once more with
// the trimmed text, whose result stands. Otherwise the first error.
[[nodiscard]] SymmetricKey unlockWithTypedPassphrase(const SecretString& typed, const VaultConfigV2& config);

// The data key from the recovery secret in any typed form: fewer or more
// than 26 symbols fail with incompleteRecoveryCode before any derivation;
// every later failure is recoveryFailed. Uses the fixed recovery count, never
// the configuration's.
[[nodiscard]] SymmetricKey unlockWithRecoveryCode(const SecretString& typed, const VaultConfigV2& config);

// The configuration with the data key wrapped under a new passphrase (used
// as given; weakPassphrase when too short): a new salt, 600000 iterations,
// wrapsUpdatedAt = nowMs cut to whole milliseconds. Every other field, the
// unknown keys included, is carried over.
[[nodiscard]] VaultConfigV2 rewrapPassphrase(const SecretString& newPassphrase, const SymmetricKey& dek,
                                             const VaultConfigV2& config, double nowMs);
[[nodiscard]] VaultConfigV2 rewrapPassphrase(const SecretString& newPassphrase, const SymmetricKey& dek,
                                             const VaultConfigV2& config);

// Checks the new passphrase (weakPassphrase, before any derivation), unlocks
// with the current one as typed (its errors), and re-wraps. The recovery
// wrap, the recovery kit and the verifier stay valid.
[[nodiscard]] ChangedPassphrase changePassphrase(const SecretString& current, const SecretString& newPassphrase,
                                                 const VaultConfigV2& config, double nowMs);
[[nodiscard]] ChangedPassphrase changePassphrase(const SecretString& current, const SecretString& newPassphrase,
                                                 const VaultConfigV2& config);

}  // namespace Vault
}  // namespace vevu
