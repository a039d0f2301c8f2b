// Making the account's vault on this computer: the checks before anything
// is made, the keys provisioned off the main thread, the seeded snapshot
// pushed whole, and the discard of a vault the service refuses because the
// account already has one.
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "crypto/PassphraseRules.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VaultProvisioning.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/ServiceHosts.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/StarterBrains.hpp"
#include "model/VevuIds.hpp"

namespace vevu {

namespace {

// The newest snapshot schema this app writes into a new vault's settings.
constexpr std::int64_t newVaultSchemaVersion = 16;

bool isVaultExistsAnswer(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        return failure.kind() == IdentityClientError::Kind::vaultExists;
    } catch (...) {
        return false;
    }
}

// The sentence of a failed creation push: the service's own when it has
// one.
std::string creationPushFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        if (std::string text = failure.errorDescription(); !text.empty()) return text;
    } catch (...) {}
    return std::string(AppModel::createdNotSyncedText);
}

// The absent settings of a new vault filled with their defaults; present
// ones stay as they are.
void seedNewVaultSettings(SnapshotSettings& settings, const VaultConfigV2& config) {
    settings.vault = config;
    if (!settings.schemaVersion) settings.schemaVersion = newVaultSchemaVersion;
    if (!settings.enterToVevu) settings.enterToVevu = true;
    if (!settings.feedView) settings.feedView = FeedView::stream;
    if (!settings.feedSort) settings.feedSort = FeedSort::newest;
    if (!settings.defaultBrainId) settings.defaultBrainId = std::string(VevuIds::inboxBrain);
    if (!settings.inboxBrainId) settings.inboxBrainId = std::string(VevuIds::inboxBrain);
}

}  // namespace

std::string AppModel::signInFirstText() {
    return "Sign in with your " + std::string(hosts::publicWebHost) + " account first.";
}

async::Task<> AppModel::createVault(crypto::SecretString passphrase, crypto::SecretString confirmation) {
    // A second press while the first one provisions would make a second
    // data key and lose the first one's recovery kit.
    if (isProvisioning.get()) co_return;
    const auto refuse = [this](std::string text) { errorMessage.set(std::move(text)); };
    if (!signedIn.get()) co_return refuse(signInFirstText());
    if (!vaultLookupSettled.get()) co_return refuse(std::string(stillCheckingText));
    if (vaultSyncFailed.get() && !vaultConfig->has_value()) co_return refuse(std::string(vaultNotReceivedText));
    if (vaultConfig->has_value() || remoteSnapshot->resolvedVault()) {
        vaultExists.set(true);
        co_return refuse(std::string(IdentityClientError::vaultExistsMessage));
    }
    if (auto problem = Vault::newPassphraseProblem(passphrase.view(), confirmation.view()))
        co_return refuse(std::move(*problem));
    confirmation.clear();

    isBusy.set(true);
    isProvisioning.set(true);
    errorMessage.set(std::nullopt);
    try {
        co_await provisionNewVault(std::move(passphrase));
    } catch (...) {
        isBusy.set(false);
        isProvisioning.set(false);
        throw;
    }
    isBusy.set(false);
    isProvisioning.set(false);
}

async::Task<> AppModel::provisionNewVault(crypto::SecretString passphrase) {
    const std::uint64_t generation = accountGeneration_;
    auto provision = [passphrase = std::move(passphrase), hold = beforeKeyDerivation] {
        if (hold) hold();
        return Vault::provision(passphrase);
    };
    std::optional<ProvisionedVault> made;
    try {
        made.emplace(co_await async::offMain(provision));
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (...) {
        errorMessage.set(std::string(couldNotCreateText));
        co_return;
    }
    // Signed out or reset meanwhile: the new keys belong to nobody here.
    if (accountGeneration_ != generation || !signedIn.get()) co_return;

    vaultConfig.set(made->config);
    vaultExists.set(true);
    recoveryAcknowledged.set(false);
    recordWrappedKeyPresence();
    dek.set(made->dek);
    loadCatalog();
    persistVault();
    co_await seedAndPushNewVault();
    if (dek->has_value() && accountGeneration_ == generation) {
        recoveryKit.set(std::string(Vault::formatSecretKey(made->secretKey.view()).view()));
    }
}

async::Task<> AppModel::seedAndPushNewVault() {
    const std::optional<crypto::SymmetricKey> key = dek.get();
    const std::optional<VaultConfigV2> config = vaultConfig.get();
    if (!key || !config) co_return;
    const std::uint64_t generation = accountGeneration_;

    VaultSnapshot seeded = remoteSnapshot.get();
    const double now = runtime_.clock().nowMillis();
    if (seeded.brains.empty()) seeded.brains = StarterBrains::defaults(std::trunc(now));
    seeded.vault = config;
    seedNewVaultSettings(seeded.settings, *config);
    seeded.revision += 1;
    seeded.updatedAt = now;
    remoteSnapshot.set(seeded);
    needsPush.set(true);
    conflictWipesVault.set(true);
    persistVault();

    std::exception_ptr failure;
    try {
        (void)co_await pushWholeSnapshot(std::move(seeded));
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (accountGeneration_ != generation) co_return;
    if (!failure) {
        loadCatalog();
    } else if (isVaultExistsAnswer(failure)) {
        co_await discardRefusedVault();
    } else {
        needsPush.set(true);
        conflictWipesVault.set(true);
        persistVault();
        errorMessage.set(creationPushFailureText(failure));
    }
}

async::Task<> AppModel::discardRefusedVault() {
    needsPush.set(false);
    conflictWipesVault.set(false);
    forgetVaultKeys();
    vaultConfig.set(std::nullopt);
    // The refused configuration leaves the snapshot too: saved there, it
    // would come back at the next launch as the account's vault.
    VaultSnapshot withoutKeys = remoteSnapshot.get();
    withoutKeys.vault.reset();
    withoutKeys.settings.vault.reset();
    remoteSnapshot.set(std::move(withoutKeys));
    vaultExists.set(false);
    vaultLookupSettled.set(false);
    clearCatalog();

    std::function<async::Task<bool>()> sync = [this] { return syncVaultNow(true); };
    (void)co_await serialVaultWrite(std::move(sync));
    if (!vaultConfig->has_value()) vaultSyncFailed.set(true);
    errorMessage.set(std::string(websiteVaultText));
    persistVault();
}

void AppModel::saveSecurityState() {
    try {
        keyStore->save(KeyStore::securityAccount, crypto::SecretString(toJSONText(security->toJSON())));
    } catch (const JSONEncodeError&) {  // nothing saved: the store keeps the state it had
    }
}

void AppModel::recordWrappedKeyPresence() {
    DeviceSecurityState state = security.get();
    state.hasWrappedDek = keyStore->hasWrappedKey();
    security.set(state);
    saveSecurityState();
}

}  // namespace vevu
