// The slow operations of the vault (each derives at least one key) started
// on a worker thread through offMain(): the interface thread keeps running
// and reads the future when it is ready. Arguments are moved into the task,
// so the caller's values may go away meanwhile. Without `nowMs`, the clock is
// read on the worker when the time stamp is written.
#pragma once

#include <future>
#include <optional>
#include <string>

#include "crypto/VaultProvisioning.hpp"

namespace vevu::Vault::async {

[[nodiscard]] std::future<ProvisionedVault> provision(std::string passphrase, std::optional<std::string> secretKey,
                                                      double nowMs);
[[nodiscard]] std::future<ProvisionedVault> provision(std::string passphrase,
                                                      std::optional<std::string> secretKey = std::nullopt);

[[nodiscard]] std::future<SymmetricKey> unlockWithPassphrase(std::string passphrase, VaultConfigV2 config);
[[nodiscard]] std::future<SymmetricKey> unlockWithTypedPassphrase(std::string typed, VaultConfigV2 config);
[[nodiscard]] std::future<SymmetricKey> unlockWithRecoveryCode(std::string typed, VaultConfigV2 config);

[[nodiscard]] std::future<ChangedPassphrase> changePassphrase(std::string current, std::string newPassphrase,
                                                              VaultConfigV2 config, double nowMs);
[[nodiscard]] std::future<ChangedPassphrase> changePassphrase(std::string current, std::string newPassphrase,
                                                              VaultConfigV2 config);

[[nodiscard]] std::future<VaultConfigV2> rewrapPassphrase(std::string newPassphrase, SymmetricKey dek,
                                                          VaultConfigV2 config, double nowMs);
[[nodiscard]] std::future<VaultConfigV2> rewrapPassphrase(std::string newPassphrase, SymmetricKey dek,
                                                          VaultConfigV2 config);

}  // namespace vevu::Vault::async
