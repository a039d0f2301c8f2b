// The slow operations of the vault (each derives at least one key) started
// on a worker thread through offMain(): the interface thread keeps running
// and reads the future when it is ready. Arguments are moved into the task,
// so the caller's values may go away meanwhile; the secrets move with them
// and are wiped when the task is released (with its future). Without
// `nowMs`, the clock is read on the worker when the time stamp is written.
#pragma once

#include <future>
#include <optional>

#include "crypto/VaultProvisioning.hpp"

namespace vevu::Vault::async {

[[nodiscard]] std::future<ProvisionedVault> provision(SecretString passphrase, std::optional<SecretString> secretKey,
                                                      double nowMs);
[[nodiscard]] std::future<ProvisionedVault> provision(SecretString passphrase,
                                                      std::optional<SecretString> secretKey = std::nullopt);

[[nodiscard]] std::future<SymmetricKey> unlockWithPassphrase(SecretString passphrase, VaultConfigV2 config);
[[nodiscard]] std::future<SymmetricKey> unlockWithTypedPassphrase(SecretString typed, VaultConfigV2 config);
[[nodiscard]] std::future<SymmetricKey> unlockWithRecoveryCode(SecretString typed, VaultConfigV2 config);

[[nodiscard]] std::future<ChangedPassphrase> changePassphrase(SecretString current, SecretString newPassphrase,
                                                              VaultConfigV2 config, double nowMs);
[[nodiscard]] std::future<ChangedPassphrase> changePassphrase(SecretString current, SecretString newPassphrase,
                                                              VaultConfigV2 config);

[[nodiscard]] std::future<VaultConfigV2> rewrapPassphrase(SecretString newPassphrase, SymmetricKey dek,
                                                          VaultConfigV2 config, double nowMs);
[[nodiscard]] std::future<VaultConfigV2> rewrapPassphrase(SecretString newPassphrase, SymmetricKey dek,
                                                          VaultConfigV2 config);

}  // namespace vevu::Vault::async
