// Changing the vault passphrase: the data key is wrapped again under the new
// passphrase on a freshly synced vault, the configuration pushed at once and
// checked afterwards against what the service kept, so that another
// device's change at the same moment is told apart from ours.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "crypto/PassphraseRules.hpp"
#include "crypto/VaultProvisioning.hpp"

namespace vevu {

async::Task<std::optional<std::string>> AppModel::changePassphrase(crypto::SecretString current,
                                                                   crypto::SecretString newPassphrase,
                                                                   crypto::SecretString confirmation) {
    const std::optional<crypto::SymmetricKey> held = dek.get();
    if (!held) co_return std::string(vaultLockedText);
    if (auto problem = Vault::newPassphraseProblem(newPassphrase.view(), confirmation.view())) co_return problem;
    confirmation.clear();

    // The queue copies its operation; the secrets stay in one place.
    auto secrets = std::make_shared<std::pair<crypto::SecretString, crypto::SecretString>>(std::move(current),
                                                                                           std::move(newPassphrase));
    std::function<async::Task<std::optional<std::string>>()> change = [this, secrets, key = *held] {
        return rewrapPassphraseNow(std::move(secrets->first), std::move(secrets->second), key);
    };
    co_return co_await serialVaultWrite(std::move(change));
}

async::Task<std::optional<std::string>> AppModel::rewrapPassphraseNow(crypto::SecretString current,
                                                                      crypto::SecretString newPassphrase,
                                                                      crypto::SymmetricKey heldKey) {
    const std::uint64_t generation = accountGeneration_;
    // After a sign-out or a reset the vault is locked: nothing is changed.
    const auto wiped = [this, generation] { return accountGeneration_ != generation; };

    const bool inLine = co_await syncVaultNow(true);
    if (wiped()) co_return std::string(vaultLockedText);
    const std::optional<VaultConfigV2> config = vaultConfig.get();
    if (!inLine || !config) co_return std::string(vaultNotSyncedHereText);

    auto rewrap = [current = std::move(current), next = std::move(newPassphrase), config = *config,
                   now = runtime_.clock().nowMillis(), hold = beforeKeyDerivation] {
        if (hold) hold();
        return Vault::changePassphrase(current, next, config, now);
    };
    std::optional<ChangedPassphrase> changed;
    try {
        changed.emplace(co_await async::offMain(rewrap));
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (...) {
        co_return std::string(notCurrentPassphraseText);
    }
    if (wiped()) co_return std::string(vaultLockedText);
    // The current passphrase opened another vault than the one here.
    if (!(changed->dek == heldKey)) co_return std::string(differentVaultText);

    co_await applyChangedConfig(changed->config);
    if (wiped()) co_return std::string(vaultLockedText);
    if (std::optional<std::string> failure = co_await pushChangedConfig()) co_return failure;

    // A change another device pushed at the same moment won the race.
    const std::optional<VaultConfigV2>& kept = vaultConfig.get();
    if (kept && kept->passphraseSalt == changed->config.passphraseSalt) co_return std::nullopt;
    co_return std::string(keysChangedElsewhereText);
}

async::Task<> AppModel::applyChangedConfig(VaultConfigV2 config) {
    vaultConfig.set(config);
    // Stamped later than the vault it was made on: a merge with the
    // service's whole snapshot keeps the newer side's configuration, and
    // without the stamp the old passphrase would win it back.
    const double now = runtime_.clock().nowMillis();
    remoteSnapshot.modify([&config, now](VaultSnapshot& snapshot) {
        snapshot.vault = config;
        snapshot.settings.vault = config;
        snapshot.updatedAt = std::max(snapshot.updatedAt + 1, now);
    });
    needsPush.set(true);
    persistVault();
    // On disk before the service hears of it: a computer that goes down
    // meanwhile opens with the new passphrase and still pushes it.
    auto onDisk = [saves = local.get()] { saves->flush(); };
    co_await async::offMain(onDisk);
}

async::Task<std::optional<std::string>> AppModel::pushChangedConfig() {
    const RecordSyncOutcome outcome = co_await syncRecords(true);
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced: co_return std::nullopt;
        case RecordSyncOutcome::Kind::legacy:
            if (co_await commitSnapshot(remoteSnapshot.get(), 2)) co_return std::nullopt;
            co_return std::string(changedHereText);
        case RecordSyncOutcome::Kind::failed: break;
    }
    co_return pushErrorMessage(outcome.error).value_or(std::string(changedHereText));
}

}  // namespace vevu
