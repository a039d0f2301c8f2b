// Opening the vault with the passphrase or the recovery code: the key is
// derived off the main thread, and it opens the vault only when nothing
// changed meanwhile (a lock, a sign-out, another account, another unlock).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "identity/ServiceHosts.hpp"

namespace vevu {

namespace {

// The derivation of one unlock as a task of its own, so that the trace can
// time it.
template <class Derive>
async::Task<crypto::SymmetricKey> derivedKey(Derive derive) {
    co_return co_await async::offMain(derive);
}

}  // namespace

std::string AppModel::enterPassphraseText() {
    return "Enter the vault passphrase you set on " + std::string(hosts::publicWebHost) + ".";
}

async::Task<> AppModel::ensureVaultConfig() {
    if (vaultConfig->has_value()) co_return;
    std::function<async::Task<bool>()> sync = [this] { return syncVaultNow(true); };
    (void)co_await serialVaultWrite(std::move(sync));
}

async::Task<> AppModel::unlockWithPassphrase(crypto::SecretString passphrase) {
    co_await ensureVaultConfig();
    const std::optional<VaultConfigV2> config = vaultConfig.get();
    if (!config) {
        errorMessage.set(std::string(vaultNotSyncedHereText));
        co_return;
    }
    // Spaces count: the derivation tries the text as typed and trimmed.
    if (passphrase.empty()) {
        errorMessage.set(enterPassphraseText());
        co_return;
    }
    co_await unlockWith(UnlockSecret::passphrase, std::move(passphrase), *config);
}

async::Task<> AppModel::unlockWithRecoveryCode(crypto::SecretString recoveryCode) {
    co_await ensureVaultConfig();
    const std::optional<VaultConfigV2> config = vaultConfig.get();
    if (!config) {
        errorMessage.set(std::string(vaultNotSyncedHereText));
        co_return;
    }
    co_await unlockWith(UnlockSecret::recoveryCode, std::move(recoveryCode), *config);
}

async::Task<> AppModel::unlockWith(UnlockSecret kind, crypto::SecretString secret, VaultConfigV2 config) {
    isBusy.set(true);
    errorMessage.set(std::nullopt);
    const std::int64_t epoch = vaultKeyEpoch;
    std::optional<std::string> accountId;
    if (const auto& current = account.get()) accountId = current->id;

    auto derive = [kind, secret = std::move(secret), config = std::move(config), hold = beforeKeyDerivation] {
        if (hold) hold();
        return kind == UnlockSecret::passphrase ? Vault::unlockWithTypedPassphrase(secret, config)
                                                : Vault::unlockWithRecoveryCode(secret, config);
    };
    std::optional<crypto::SymmetricKey> key;
    try {
        if (kind == UnlockSecret::passphrase) {
            key = co_await trace.bootMeasureAsync("passphrase unlock (PBKDF2)", derivedKey(std::move(derive)));
        } else {
            key = co_await derivedKey(std::move(derive));
        }
    } catch (const async::TaskCancelled&) {
        isBusy.set(false);
        throw;
    } catch (...) {
        errorMessage.set(std::string(kind == UnlockSecret::passphrase ? wrongPassphraseText : wrongRecoveryCodeText));
        isBusy.set(false);
        co_return;
    }
    // A late key is dropped without a word.
    if (canAcceptUnlockedKey(epoch, accountId)) co_await recordUnlock(std::move(*key));
    isBusy.set(false);
}

bool AppModel::canAcceptUnlockedKey(std::int64_t epoch, const std::optional<std::string>& accountId) const {
    if (vaultKeyEpoch != epoch) return false;
    const std::optional<VevuAccount>& current = account.get();
    if (current.has_value() != accountId.has_value()) return false;
    if (current && current->id != *accountId) return false;
    return signedIn.get() && !dek->has_value();
}

async::Task<> AppModel::recordUnlock(crypto::SymmetricKey key) {
    recordWrappedKeyPresence();
    co_await startUnlockedSession(std::move(key));
}

}  // namespace vevu
