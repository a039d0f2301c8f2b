/*
 * Wraps each slow vault call in a closure that owns its arguments, and hands that closure to
 * offMain(), whose future goes back to the caller. Parameters arrive by value and are moved into
 * the closure, which lends them by const reference to the blocking function of the same name in
 * Vault. The tasks share no state: two started from one configuration each work on their own
 * value, and neither sees the other's result.
 */
#include "crypto/VaultAsync.hpp"

#include <utility>

#include "crypto/OffMain.hpp"

namespace vevu::Vault::async {

std::future<ProvisionedVault> provision(SecretString passphrase, std::optional<SecretString> secretKey, double nowMs) {
    return offMain([passphrase = std::move(passphrase), secretKey = std::move(secretKey), nowMs] {
        // The Vault:: prefix is needed: an unqualified name would be looked up in async first and
        // find these wrappers, not the blocking function.
        return Vault::provision(passphrase, secretKey, nowMs);
    });
}

std::future<ProvisionedVault> provision(SecretString passphrase, std::optional<SecretString> secretKey) {
    // An empty secretKey travels as an empty optional; the recovery secret is then generated on
    // the worker.
    return offMain([passphrase = std::move(passphrase), secretKey = std::move(secretKey)] {
        return Vault::provision(passphrase, secretKey);
    });
}

std::future<SymmetricKey> unlockWithPassphrase(SecretString passphrase, VaultConfigV2 config) {
    return offMain([passphrase = std::move(passphrase), config = std::move(config)] {
        return Vault::unlockWithPassphrase(passphrase, config);
    });
}

std::future<SymmetricKey> unlockWithTypedPassphrase(SecretString typed, VaultConfigV2 config) {
    return offMain([typed = std::move(typed), config = std::move(config)] {
        return Vault::unlockWithTypedPassphrase(typed, config);
    });
}

std::future<SymmetricKey> unlockWithRecoveryCode(SecretString typed, VaultConfigV2 config) {
    // Even a code of the wrong length is found out on the worker, not at this call.
    return offMain([typed = std::move(typed), config = std::move(config)] {
        return Vault::unlockWithRecoveryCode(typed, config);
    });
}

std::future<ChangedPassphrase> changePassphrase(SecretString current, SecretString newPassphrase, VaultConfigV2 config,
                                                double nowMs) {
    // Up to three derivations run in this one task: the current passphrase as typed, perhaps again
    // trimmed, then the new one.
    return offMain([current = std::move(current), newPassphrase = std::move(newPassphrase), config = std::move(config),
                    nowMs] { return Vault::changePassphrase(current, newPassphrase, config, nowMs); });
}

std::future<ChangedPassphrase> changePassphrase(SecretString current, SecretString newPassphrase,
                                                VaultConfigV2 config) {
    return offMain([current = std::move(current), newPassphrase = std::move(newPassphrase),
                    config = std::move(config)] { return Vault::changePassphrase(current, newPassphrase, config); });
}

std::future<VaultConfigV2> rewrapPassphrase(SecretString newPassphrase, SymmetricKey dek, VaultConfigV2 config,
                                            double nowMs) {
    return offMain([newPassphrase = std::move(newPassphrase), dek = std::move(dek), config = std::move(config), nowMs] {
        return Vault::rewrapPassphrase(newPassphrase, dek, config, nowMs);
    });
}

std::future<VaultConfigV2> rewrapPassphrase(SecretString newPassphrase, SymmetricKey dek, VaultConfigV2 config) {
    return offMain([newPassphrase = std::move(newPassphrase), dek = std::move(dek), config = std::move(config)] {
        return Vault::rewrapPassphrase(newPassphrase, dek, config);
    });
}

}  // namespace vevu::Vault::async
