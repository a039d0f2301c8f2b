// The recovery kit after the vault was made: its confirmation, and the
// secret shown again on demand from the sealed copy the configuration keeps.
#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/state/RecoveryKitError.hpp"
#include "crypto/RecoveryKit.hpp"
#include "crypto/RecoverySecret.hpp"

namespace vevu {

void AppModel::acknowledgeRecoveryKit() {
    recoveryKit.set(std::nullopt);
    recoveryAcknowledged.set(true);
    persistVault();
}

crypto::SecretString AppModel::recoveryKitSecret() const {
    const std::optional<crypto::SymmetricKey>& key = dek.get();
    if (!key) throw RecoveryKitError(RecoveryKitError::Kind::locked);
    const std::optional<VaultConfigV2>& config = vaultConfig.get();
    if (!config || !config->recoveryKitWrap) throw RecoveryKitError(RecoveryKitError::Kind::missing);
    const crypto::SecretString secret = Vault::unwrapRecoveryKit(*config->recoveryKitWrap, *key);
    return Vault::formatSecretKey(secret.view());
}

}  // namespace vevu
