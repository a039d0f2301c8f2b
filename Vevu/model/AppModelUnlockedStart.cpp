// The unlocked start: what every unlock opens once it has an accepted key,
// and the work that waited for the key, run one step after another.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "crypto/RecoveryKit.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VevuCryptoError.hpp"

namespace vevu {

namespace {

// The recovery secret sealed in the configuration, formatted to show; none
// without a sealed kit or when it does not open with the key.
std::optional<std::string> openedRecoveryKit(const std::optional<VaultConfigV2>& config,
                                             const crypto::SymmetricKey& key) {
    if (!config || !config->recoveryKitWrap) return std::nullopt;
    try {
        const crypto::SecretString secret = Vault::unwrapRecoveryKit(*config->recoveryKitWrap, key);
        return std::string(Vault::formatSecretKey(secret.view()).view());
    } catch (const VevuCryptoError&) {
        return std::nullopt;
    }
}

}  // namespace

async::Task<> AppModel::startUnlockedSession(crypto::SymmetricKey key) {
    trace.reopenWindow();
    trace.bootMark("unlocked start");
    dek.set(key);

    DeviceSecurityState state = security.get();
    state.hasWrappedDek = keyStore->hasWrappedKey();
    state.lastUnlockAt = runtime_.clock().nowMillis();
    security.set(state);
    saveSecurityState();

    if (!recoveryAcknowledged.get()) {
        if (std::optional<std::string> kit = openedRecoveryKit(vaultConfig.get(), key)) recoveryKit.set(std::move(kit));
    }
    loadCatalog();
    trace.bootMeasure("load shared brains", [this] { loadSharedBrains(); });
    if (waitingCaptures.get() != 0) waitingCaptures.set(0);
    lastMailboxPull.set(std::nullopt);
    refresh(0);

    // One after another; a lock meanwhile leaves the later steps without a
    // key, and each of them then does nothing.
    if (needsPush.get()) {
        std::function<async::Task<>()> push = [this] { return pendingPush(); };
        co_await trace.bootMeasureAsync("pending push", serialVaultWrite(std::move(push)));
    }
    co_await trace.bootMeasureAsync("drain listener queue", drainListenerQueue());
    co_await trace.bootMeasureAsync("reminder completions", applyReminderCompletions());
    // An armed voice capture or a note link stays for the next unlock when
    // the vault was locked again meanwhile.
    if (armVoiceVevu.get() && dek->has_value()) {
        armVoiceVevu.set(false);
        co_await startRecording();
    }
    if (const std::optional<std::string> link = pendingNoteLink.get(); link && dek->has_value()) {
        pendingNoteLink.set(std::nullopt);
        co_await openNote(*link);
    }
    traceUnlockedDone();
}

}  // namespace vevu
