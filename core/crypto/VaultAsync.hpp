// The slow operations of the vault (each derives at least one key) started
// on a worker thread through offMain(): the interface thread keeps running
// and reads the future when it is ready. Arguments are moved into the task,
// so the caller's values may go away meanwhile. Without `nowMs`, the clock is
// read on the worker when the time stamp is written.
#pragma once

#include <future>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/OffMain.hpp"
#include "crypto/VaultProvisioning.hpp"

namespace vevu::Vault::async {

inline std::future<ProvisionedVault> provision(std::string passphrase, std::optional<std::string> secretKey,
                                               double nowMs) {
    return offMain([passphrase = std::move(passphrase), secretKey = std::move(secretKey), nowMs] {
        return Vault::provision(passphrase, secretKey, nowMs);
    });
}

inline std::future<ProvisionedVault> provision(std::string passphrase,
                                               std::optional<std::string> secretKey = std::nullopt) {
    return offMain([passphrase = std::move(passphrase), secretKey = std::move(secretKey)] {
        return Vault::provision(passphrase, secretKey);
    });
}

inline std::future<SymmetricKey> unlockWithPassphrase(std::string passphrase, VaultConfigV2 config) {
    return offMain([passphrase = std::move(passphrase), config = std::move(config)] {
        return Vault::unlockWithPassphrase(passphrase, config);
    });
}

inline std::future<SymmetricKey> unlockWithTypedPassphrase(std::string typed, VaultConfigV2 config) {
    return offMain([typed = std::move(typed), config = std::move(config)] {
        return Vault::unlockWithTypedPassphrase(typed, config);
    });
}

inline std::future<SymmetricKey> unlockWithRecoveryCode(std::string typed, VaultConfigV2 config) {
    return offMain([typed = std::move(typed), config = std::move(config)] {
        return Vault::unlockWithRecoveryCode(typed, config);
    });
}

inline std::future<ChangedPassphrase> changePassphrase(std::string current, std::string newPassphrase,
                                                       VaultConfigV2 config, double nowMs) {
    return offMain([current = std::move(current), newPassphrase = std::move(newPassphrase),
                    config = std::move(config), nowMs] {
        return Vault::changePassphrase(current, newPassphrase, config, nowMs);
    });
}

inline std::future<ChangedPassphrase> changePassphrase(std::string current, std::string newPassphrase,
                                                       VaultConfigV2 config) {
    return offMain([current = std::move(current), newPassphrase = std::move(newPassphrase),
                    config = std::move(config)] { return Vault::changePassphrase(current, newPassphrase, config); });
}

inline std::future<VaultConfigV2> rewrapPassphrase(std::string newPassphrase, SymmetricKey dek,
                                                   VaultConfigV2 config, double nowMs) {
    return offMain([newPassphrase = std::move(newPassphrase), dek = std::move(dek), config = std::move(config),
                    nowMs] { return Vault::rewrapPassphrase(newPassphrase, dek, config, nowMs); });
}

inline std::future<VaultConfigV2> rewrapPassphrase(std::string newPassphrase, SymmetricKey dek,
                                                   VaultConfigV2 config) {
    return offMain([newPassphrase = std::move(newPassphrase), dek = std::move(dek), config = std::move(config)] {
        return Vault::rewrapPassphrase(newPassphrase, dek, config);
    });
}

}  // namespace vevu::Vault::async
