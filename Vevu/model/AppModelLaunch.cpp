// The launch sequence, the reset of the local state, and the activation
// hooks in front of the cloud refresh.
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/ContinuousStamp.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "identity/IdentityClientError.hpp"
#include "inlets/ingest/MailboxAttempts.hpp"
#include "platform/text/Utf.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

// Works outward from the disk: stored record, files, session, then the first pull, since each step
// builds on the state the one before it set. A repeated call only removes the opened files,
// because that line stands before the guard.
async::Task<> AppModel::bootstrap() {
    removeOpenedFiles();
    if (didStartBootstrap.get()) co_return;
    // Set before the first co_await, so that a second call arriving while this one is suspended
    // returns at once.
    didStartBootstrap.set(true);
    trace.bootMark("bootstrap start");

    DeviceSecurityState state = keyStore->securityState();
    state.hasWrappedDek = keyStore->hasWrappedKey();
    security.set(state);

    const std::optional<LocalVaultRecord> record = trace.bootMeasure("load vault", [this] { return local->load(); });
    if (record) {
        account.set(record->account);
        remoteSnapshot.set(record->snapshot.value_or(VaultSnapshot::empty()));
        const VaultSnapshot& snapshot = remoteSnapshot.get();
        // The snapshot's own vault entry wins over the one in its settings. With neither, the
        // three vault fields say that no vault is known yet.
        vaultConfig.set(snapshot.vault ? snapshot.vault : snapshot.settings.vault);
        vaultExists.set(vaultConfig->has_value());
        vaultLookupSettled.set(vaultConfig->has_value());
        recoveryAcknowledged.set(record->recoveryAcknowledged);
        needsPush.set(record->needsPush);
        conflictWipesVault.set(record->conflictWipesVault);
        recordSync.set(record->recordSync.value_or(RecordSyncState{}));
    }
    // A copy from before the session is adopted: adoptLaunchSession compares the fetched account
    // with it, and the check after the pull uses it to see whether the account must be saved.
    const std::optional<VevuAccount> stored = account.get();

    const StringSet onDisk = files.ids();
    filesOnDevice.set(Strings(onDisk.begin(), onDisk.end()));
    reconcileFilesOnDevice();

    // A token that is missing or not valid UTF-8 is passed over, and the launch goes on without a
    // session and without a pull.
    std::optional<crypto::SecretString> token = keyStore->load(KeyStore::sessionAccount);
    if (token && text::isValidUtf8(token->view())) co_await adoptLaunchSession(std::move(*token), stored);

    // Read again here because adoptLaunchSession may have withdrawn it. It also holds when the
    // account could not be fetched but a stored one exists.
    if (signedIn.get()) {
        // Kept as a named local: a coroutine lambda reads its captures from the lambda object,
        // which must outlive the awaited task.
        auto firstPull = [this]() -> async::Task<> {
            std::function<async::Task<bool>()> sync = [this] { return syncVaultNow(true); };
            (void)co_await serialVaultWrite(std::move(sync));
        };
        co_await trace.bootMeasureAsync("first pull", firstPull());
        if (account.get() != stored) persistVault();
    }
    finishBootstrap();
}

// Ends in one of three ways: the account is confirmed, the session is over and its token removed,
// or the answer failed otherwise and the stored account stands in.
async::Task<> AppModel::adoptLaunchSession(crypto::SecretString token, std::optional<VevuAccount> stored) {
    identity->applySession(std::move(token));
    signedIn.set(true);
    auto ask = [client = identity.get()]() -> async::Task<VevuAccount> {
        auto fetch = [client](std::stop_token stop) { return client->me(std::move(stop)); };
        co_return co_await async::offMain(fetch);
    };
    std::optional<VevuAccount> fetched;
    try {
        fetched = co_await trace.bootMeasureAsync("identity me", ask());
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        if (IdentityClientError::endsSession(error)) {
            // The stored account stays, so that a later sign-in as another
            // account is seen as one and asks before it replaces this vault.
            signedIn.set(false);
            keyStore->remove(KeyStore::sessionAccount);
            co_return;
        }
        // Other errors do not prove the session over, so the token stays in the key store. Without
        // a stored account there is nobody to be signed in as.
        signedIn.set(stored.has_value());
        identity->setVaultOwner(stored ? std::optional<std::string>(stored->id) : std::nullopt);
        co_return;
    }
    // Must come before the new account is set, so that its id never stands beside the old
    // account's data. With no stored account nothing is reset.
    if (stored && stored->id != fetched->id) resetLocalState();
    auto seed = [client = identity.get(), fetched = *fetched, zone = time::Calendar::current().zoneId()]() {
        return client->seedTimeZoneIfEmpty(fetched, zone);
    };
    account.set(co_await async::offMain(seed));
    identity->setVaultOwner(fetched->id);
}

void AppModel::finishBootstrap() {
    bootstrapped.set(true);
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    const std::size_t attachments = snapshot.attachments ? snapshot.attachments->size() : 0;
    trace.bootMark("bootstrapped", "notes=" + std::to_string(snapshot.notes.size()) +
                                       " todos=" + std::to_string(snapshot.todos.size()) +
                                       " attachments=" + std::to_string(attachments) +
                                       " signedIn=" + (signedIn.get() ? "true" : "false"));
}

// Settling and hydrating may both change the list; comparing it with the copy saves the vault only
// when they did.
void AppModel::reconcileFilesOnDevice() {
    const Strings before = filesOnDevice.get();
    settleAttachmentFiles();
    hydrateAttachmentFiles();
    if (filesOnDevice.get() != before) persistVault();
}

// Leaves the account, signedIn and the session token to the caller. At launch the changed account
// then makes bootstrap save the emptied state.
void AppModel::resetLocalState() {
    // The data key is the old account's too: a sign-in as another account
    // while the vault is open would otherwise seal the new account's rows
    // with it.
    dek.set(std::nullopt);
    ++vaultKeyEpoch;
    // Suspended work compares this with the value it started from: a queue drain begun at 4 finds
    // 5 after the reset and files nothing more.
    ++accountGeneration_;
    // The task may run after the model is gone, so it tests the weak pointer before it touches any
    // member.
    auto clearReminders = [this, model = std::weak_ptr<const bool>(alive_)]() -> async::Task<> {
        if (!model.expired()) reminderScheduler_.clearAll();
        co_return;
    };
    (void)async::spawn(runtime_, std::move(clearReminders));
    resetSyncClocks();
    // Saves empty counts, so that messages the old account gave up on are not reported to the next
    // one.
    MailboxAttempts{}.save(settings_);
    discardRecording();
    pendingFiles.set({});
    if (transcriber) transcriber->cancelAll();
    if (player) player->stop();
    vaultConfig.set(std::nullopt);
    vaultExists.set(false);
    vaultLookupSettled.set(false);
    vaultSyncFailed.set(false);
    remoteSnapshot.set(VaultSnapshot::empty());
    files.clear();
    filesOnDevice.set({});
    filesLoading.set({});
    fileFetch.set(BlobFetchBackoff{});
    recoveryKit.set(std::nullopt);
    recoveryAcknowledged.set(false);
    needsPush.set(false);
    conflictWipesVault.set(false);
    recordSync.set(RecordSyncState{});
    lastCloudPull.set(std::nullopt);
    // Cancelled before the handle is dropped, as nothing could stop the retry through this field
    // afterwards.
    if (const auto& pending = syncRetry.get()) pending->cancel();
    syncRetry.set(std::nullopt);
    captureDraft.set({});
    captureRich.set(std::nullopt);
    captureCursor.set(0);
    mentionSelection.set(0);
    composerMenuDismissed.set(std::nullopt);
    captureDropActive.set(false);
    brains.set({});
    clearCatalog();
    // Unwrapped brain keys, the key rolls' bookkeeping and clear copies
    // belong to the account whose data goes.
    sharedKeys.set({});
    sharedRollIds.set({});
    sharedRollFailedAt.set({});
    sharedRollBusy.set({});
    removeOpenedFiles();
    keyStore->remove(KeyStore::dekAccount);
    keyStore->remove(KeyStore::kekAccount);
    security.modify([](DeviceSecurityState& state) { state.hasWrappedDek = false; });
}

void AppModel::refreshOnActivate() {
    if (onBeatChange) {
        // Called through a copy, so that a callback that replaces onBeatChange does not destroy
        // itself while running.
        const auto beat = onBeatChange;
        beat();
    }
    refresh(2);
    // No device-key offer: on this system the passphrase unlocks the vault.
}

// Starts the cycle and returns without waiting for it. The caller's seconds set the least age of
// the last pull: with 2, a call 1.5 seconds after it does nothing.
void AppModel::refresh(double seconds) {
    if (!bootstrapped.get() || !signedIn.get() || accountSwitch.get() || !vaultConfig->has_value()) return;
    // The age is the continuous clock's, so that a wall clock set back does
    // not hold the refresh until it catches up.
    const Clock& clock = runtime_.clock();
    if (!isOlderThan(cloudPullStamp_.reading(lastCloudPull.get(), clock), clock.continuousNow(), seconds)) return;
    // Stamped before the cycle starts, so that calls made while it is under way are held back too.
    cloudPullStamp_.stamp(lastCloudPull, runtime_.clock());
    auto cycle = [this, model = std::weak_ptr<const bool>(alive_)]() -> async::Task<> {
        if (!model.expired()) co_await cloudRefreshCycle();
    };
    (void)async::spawn(runtime_, std::move(cycle));
}

}  // namespace vevu
