/*
 * Builds, opens and re-wraps vault configurations around one random data key. The public overloads
 * with and without a time meet in the helpers provisionAt(), rewrapAt() and changeAt(), where an
 * absent time means reading the clock late. Each unlock path derives a key-encryption key, unwraps
 * the data key with it and lets verify() decide before returning the key. A passphrase change
 * chains the two: unlock with the old passphrase, then wrap the same data key under the new one.
 * Results are built as new values, so an exception at any step leaves the caller's configuration
 * as it was.
 */
#include "crypto/VaultProvisioning.hpp"

#include <exception>

#include "crypto/PassphraseRules.hpp"
#include "crypto/RecoveryKit.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VaultKeys.hpp"
#include "platform/text/Normalization.hpp"
#include "platform/text/Trim.hpp"
#include "platform/time/Clock.hpp"

namespace vevu::Vault {

namespace {

using Kind = VevuCryptoError::Kind;

// 16 random bytes become 24 base64 characters, the form in which the salt is both stored and
// handed to the derivations.
std::string newSalt() { return bytesToB64(randomBytes(saltSize)); }

// The opened key is this vault's data key only if it opens the verifier to
// the fixed text. A wrap that opens yet holds another key (one written by a
// client that re-keyed the vault, say) fails here rather than later on every
// record.
void verify(const SymmetricKey& dek, const VaultConfigV2& config) {
    // A key that does not open the verifier stops here with decryptFailed; the comparison below
    // catches a verifier that opens but holds another text.
    const std::string text = decryptString(config.verifier, dek);
    if (!text::canonicallyEqual(text, check)) throw VevuCryptoError(Kind::wrongPassphrase);
}

// A given time, or the clock read now: after the derivations, so the stamp
// says when the wraps were written.
double wholeMs(std::optional<double> nowMs) { return time::truncateMs(nowMs ? *nowMs : time::nowMs()); }

// Both bounds are inclusive: 1 and 10000000 pass, 0 and 10000001 are refused.
void checkIterations(std::int64_t iterations) {
    if (iterations < minConfigIterations || iterations > maxConfigIterations) {
        throw VevuCryptoError(Kind::invalidEnvelope);
    }
}

ProvisionedVault provisionAt(const SecretString& passphrase, const std::optional<SecretString>& secretKey,
                             std::optional<double> nowMs) {
    // Checked first, so a weak passphrase costs neither random bytes nor a derivation.
    assertPassphrase(passphrase.view());
    SymmetricKey dek = generateDek();
    // A generated secret takes the same parse as a typed one, so both reach the derivation in one
    // form. The temporary behind the generated view lives until this statement ends, long enough
    // for the parse.
    SecretString secret = parseSecretKey(secretKey ? secretKey->view() : generateSecretKey().view());
    if (secret.size() != secretKeyLength) throw VevuCryptoError(Kind::incompleteRecoveryCode);
    const std::string passphraseSalt = newSalt();
    const std::string recoverySalt = newSalt();
    // The two wraps use separate salts and counts, so either can be replaced without touching the
    // other.
    const SymmetricKey passphraseKek = derivePassphraseKek(passphrase.view(), passphraseSalt, passphraseIterations);
    const SymmetricKey recoveryKek = deriveRecoveryKek(secret.view(), recoverySalt);

    VaultConfigV2 config;
    config.version = configVersion;
    config.enabled = true;
    config.kdf = std::string(configKdf);
    config.iterations = passphraseIterations;
    config.passphraseSalt = passphraseSalt;
    config.recoverySalt = recoverySalt;
    config.passphraseWrap = wrapDek(dek, passphraseKek);
    config.recoveryWrap = wrapDek(dek, recoveryKek);
    // Sealed under the data key, not a key-encryption key, so it stays readable after a passphrase
    // change.
    config.recoveryKitWrap = wrapRecoveryKit(secret.view(), dek);
    config.wrapsUpdatedAt = wholeMs(nowMs);
    config.verifier = encrypt(check, dek);
    // Moving the key out has to come last: the wraps, the kit and the verifier above all still
    // need it.
    return ProvisionedVault{std::move(dek), std::move(config), std::move(secret)};
}

// Does not compare dek with the verifier: the caller must pass the key that belongs to this
// configuration, as changeAt() does by unlocking first.
VaultConfigV2 rewrapAt(const SecretString& newPassphrase, const SymmetricKey& dek, const VaultConfigV2& config,
                       std::optional<double> nowMs) {
    assertPassphrase(newPassphrase.view());
    std::string salt = newSalt();
    const SymmetricKey kek = derivePassphraseKek(newPassphrase.view(), salt, passphraseIterations);
    // Starting from a full copy is what carries the other fields over. Wrap, count and salt must
    // then change together, because unlocking derives from the stored count and salt, and a
    // mismatch would leave the new wrap unopenable.
    VaultConfigV2 rewrapped = config;
    rewrapped.passphraseWrap = wrapDek(dek, kek);
    rewrapped.iterations = passphraseIterations;
    rewrapped.passphraseSalt = std::move(salt);
    rewrapped.wrapsUpdatedAt = wholeMs(nowMs);
    return rewrapped;
}

ChangedPassphrase changeAt(const SecretString& current, const SecretString& newPassphrase, const VaultConfigV2& config,
                           std::optional<double> nowMs) {
    // rewrapAt() checks this again, but only after the unlock; checking here spares a weak choice
    // that work.
    assertPassphrase(newPassphrase.view());
    SymmetricKey dek = unlockWithTypedPassphrase(current, config);
    VaultConfigV2 rewrapped = rewrapAt(newPassphrase, dek, config, nowMs);
    return ChangedPassphrase{std::move(dek), std::move(rewrapped)};
}

}  // namespace

ProvisionedVault provision(const SecretString& passphrase, const std::optional<SecretString>& secretKey, double nowMs) {
    return provisionAt(passphrase, secretKey, nowMs);
}

ProvisionedVault provision(const SecretString& passphrase, const std::optional<SecretString>& secretKey) {
    return provisionAt(passphrase, secretKey, std::nullopt);
}

SymmetricKey unlockWithPassphrase(const SecretString& passphrase, const VaultConfigV2& config) {
    // Has to precede the derivation, whose running time grows with this count.
    checkIterations(config.iterations);
    const SymmetricKey kek = derivePassphraseKek(passphrase.view(), config.passphraseSalt, config.iterations);
    SymmetricKey dek = unwrapDek(config.passphraseWrap, kek);
    verify(dek, config);
    return dek;
}

SymmetricKey unlockWithTypedPassphrase(const SecretString& typed, const VaultConfigV2& config) {
    try {
        return unlockWithPassphrase(typed, config);
    } catch (const std::exception&) {
        // Any failure leads here, not just a wrong passphrase. Ten typed characters with a space
        // at each end trim to eight and are tried again; text without such edges rethrows the
        // first error.
        const SecretString trimmed(text::trimSpacesAndLineEnds(typed.view()));
        // Trimming only removes, so a change shows in the length.
        if (trimmed.size() == typed.size() || trimmed.empty()) throw;
        // Calls the exact form, not this function, so there are at most two attempts. If this one
        // fails, its error replaces the first.
        return unlockWithPassphrase(trimmed, config);
    }
}

SymmetricKey unlockWithRecoveryCode(const SecretString& typed, const VaultConfigV2& config) {
    const SecretString secret = parseSecretKey(typed.view());
    // Stays outside the try block, so a code of the wrong length keeps its own error and is not
    // turned into recoveryFailed.
    if (secret.size() != secretKeyLength) throw VevuCryptoError(Kind::incompleteRecoveryCode);
    try {
        const SymmetricKey kek = deriveRecoveryKek(secret.view(), config.recoverySalt);
        SymmetricKey dek = unwrapDek(config.recoveryWrap, kek);
        verify(dek, config);
        return dek;
    } catch (const std::exception&) {
        // A wrong secret, a damaged configuration: the user can only try the
        // code again, so every cause reads the same.
        throw VevuCryptoError(Kind::recoveryFailed);
    }
}

VaultConfigV2 rewrapPassphrase(const SecretString& newPassphrase, const SymmetricKey& dek, const VaultConfigV2& config,
                               double nowMs) {
    // The time becomes a filled optional, so even 0 counts as given and does not fall back to the
    // clock.
    return rewrapAt(newPassphrase, dek, config, nowMs);
}

VaultConfigV2 rewrapPassphrase(const SecretString& newPassphrase, const SymmetricKey& dek,
                               const VaultConfigV2& config) {
    return rewrapAt(newPassphrase, dek, config, std::nullopt);
}

ChangedPassphrase changePassphrase(const SecretString& current, const SecretString& newPassphrase,
                                   const VaultConfigV2& config, double nowMs) {
    return changeAt(current, newPassphrase, config, nowMs);
}

ChangedPassphrase changePassphrase(const SecretString& current, const SecretString& newPassphrase,
                                   const VaultConfigV2& config) {
    return changeAt(current, newPassphrase, config, std::nullopt);
}

}  // namespace vevu::Vault
