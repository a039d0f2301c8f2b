// The lock, and the three ways out of a sign-in session with what each
// clears:
//
//   item                                  session end   local reset   sign-out
//   signedIn                              cleared       kept          cleared
//   account                               kept          kept          none
//   data key / decrypted lists            dropped       dropped       dropped
//   snapshot in memory, configuration     kept          emptied       emptied
//   vault parts on disk                   kept          kept          removed
//   "Files"                               kept          removed       removed
//   "Shared brains", shared state, keys   kept          keys, rolls   removed
//   session item                          deleted       kept          deleted
//   wrapped key and its wrapping key      kept          deleted       deleted
//   security policy item                  kept          kept          deleted
//   the client's session token            kept          kept          revoked
//   local reminders, mailbox attempts     kept          cleared       cleared
//   nudge retry queue                     kept          kept          removed
//   listener queue                        kept          kept          sent first
//   sync clocks, retry task               reset         reset         reset
//   notice                                signed out    kept          none
//   "Opened files"                        removed       removed       removed
#include <algorithm>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "identity/AccountDeletion.hpp"
#include "identity/IdentityClientError.hpp"
#include "model/NumberConversion.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "sync/SignOutCheck.hpp"

namespace vevu {

void AppModel::removeOpenedFiles() {
    if (const auto folder = openedfiles::folder()) openedfiles::remove(*folder);
}

void AppModel::resetSyncClocks() {
    waitingCaptures.set(0);
    lastWaitingCheck.set(std::nullopt);
    lastMailboxPull.set(std::nullopt);
    syncFailures.set(0);
}

void AppModel::lockVault() {
    if (isRecording.get()) stopRecording(false);
    if (player) player->stop();
    dek.set(std::nullopt);
    ++vaultKeyEpoch;
    recoveryKit.set(std::nullopt);
    removeOpenedFiles();
    sharedBrains.set({});
    sharedInvites.set({});
    sharedBrainNotes.set({});
    sharedKeys.set({});
    clearCatalog();
    composerMenuDismissed.set(std::nullopt);
    lastWaitingCheck.set(std::nullopt);
    auto check = [this, model = std::weak_ptr<const bool>(alive_)]() -> async::Task<> {
        if (!model.expired()) co_await checkWaitingCaptures();
    };
    (void)async::spawn(runtime_, std::move(check));
}

void AppModel::endSession() {
    if (!signedIn.get()) return;
    lockVault();
    resetSyncClocks();
    if (const auto& pending = syncRetry.get()) pending->cancel();
    syncRetry.set(std::nullopt);
    signedIn.set(false);
    keyStore->remove(KeyStore::sessionAccount);
    notice.set(std::string(IdentityClientError::sessionEndedMessage));
    errorMessage.set(std::nullopt);
}

void AppModel::checkAccountGeneration(std::uint64_t noted) const {
    if (accountGeneration_ != noted) throw AccountChangedError();
}

std::int64_t AppModel::unsyncedItemCount() const {
    const RecordSyncState& sync = recordSync.get();
    const std::int64_t rows = SignOutCheck::unsynced(remoteSnapshot.get(), sync.syncedRows, sync.syncedAt, 0);
    const std::int64_t kept = SignOutCheck::local(NudgeRetryQueue::load(settings_), captureDraft.get());
    return unsyncedTotal(rows, needsPush.get(), kept);
}

std::int64_t AppModel::unsyncedTotal(std::int64_t rows, bool pushWaits, std::int64_t kept) noexcept {
    return saturatingAdd(pushWaits ? std::max<std::int64_t>(rows, 1) : rows, kept);
}

async::Task<> AppModel::flushListenerQueue(bool boundedWait) {
    if (const std::optional<async::TaskHandle<>> running = listenerFlush.get()) {
        co_await *running;
        co_return;
    }
    auto body = [this, boundedWait]() -> async::Task<> {
        if (listenerHandOff) co_await listenerHandOff->run(boundedWait);
    };
    const async::TaskHandle<> flush(async::spawn(runtime_, std::move(body)));
    listenerFlush.set(flush);
    try {
        co_await flush;
    } catch (...) {  // the hand-off never fails; a cancelled wait still frees the slot
    }
    if (listenerFlush.get() == flush) listenerFlush.set(std::nullopt);
}

async::Task<> AppModel::signOut() {
    co_await flushListenerQueue(false);
    auto logout = [client = identity.get()](std::stop_token stop) { client->logout(std::move(stop)); };
    co_await async::offMain(logout);
    ++accountGeneration_;
    dek.set(std::nullopt);
    ++vaultKeyEpoch;
    signedIn.set(false);
    account.set(std::nullopt);
    captureBrainId.set(std::nullopt);
    lastSyncedAt.set(std::nullopt);
    resetLocalState();
    notice.set(std::nullopt);
    mailboxNotice.set(std::nullopt);
    resetSyncClocks();
    errorMessage.set(std::nullopt);
    security.set(DeviceSecurityState{});
    keyStore->deleteAll();
    local->clear();
    files.clear();
    sharedBrainSaves_.sync([store = sharedBrainStore()] { store.clear(); });
    sharedScopes.set({});
    sharedFilesOnDevice.set({});
    sharedFetch.set(BlobFetchBackoff{});
    sharedSeenMarked.set({});
    sharedReadAt.set({});
    openSharedBrainId.set(std::nullopt);
    sharedBrains.set({});
    sharedInvites.set({});
    sharedBrainNotes.set({});
    NudgeRetryQueue{}.save(settings_);
    deleteAccountError.set(std::nullopt);
}

async::Task<> AppModel::deleteAccount() {
    if (!signedIn.get() || isDeletingAccount.get()) co_return;
    isDeletingAccount.set(true);
    deleteAccountError.set(std::nullopt);
    auto remove = [client = identity.get()](std::stop_token stop) { (void)client->deleteAccount(std::move(stop)); };
    std::optional<std::string> failure;
    try {
        co_await async::offMain(remove);
    } catch (const IdentityClientError& error) {
        failure = error.what();
    } catch (const async::TaskCancelled&) {
        isDeletingAccount.set(false);
        throw;
    } catch (...) {
        failure = std::string(couldNotDeleteText);
    }
    if (failure) {
        deleteAccountError.set(failure->empty() ? std::string(couldNotDeleteText) : *failure);
        isDeletingAccount.set(false);
        co_return;
    }
    co_await signOut();
    notice.set(std::string(AccountDeletion::finishedMessage));
    isDeletingAccount.set(false);
}

}  // namespace vevu
