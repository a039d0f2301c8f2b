// The steps of an unlocked start that bring the open vault up to date: the
// push of changes saved here and never pushed, with the recovery from a
// refused whole-snapshot push; the filing of captures local tools posted
// while the vault was locked; and the trace mark that ends the start.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "inlets/LocalCaptureQueue.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "storage/AttachmentFiles.hpp"

namespace vevu {

async::Task<> AppModel::pendingPush() {
    if (!needsPush.get() || !dek->has_value()) co_return;
    const RecordSyncOutcome outcome = co_await syncRecords(true);
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced: notice.set(std::string(syncedText)); co_return;
        case RecordSyncOutcome::Kind::failed: reportSyncFailure(outcome.error); co_return;
        case RecordSyncOutcome::Kind::legacy: break;
    }

    VaultSnapshot pushed = remoteSnapshot.get();
    std::exception_ptr failure;
    try {
        (void)co_await pushWholeSnapshot(pushed);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        loadCatalog();
        notice.set(std::string(syncedText));
    } else if (isWholeSnapshotConflict(failure)) {
        co_await recoverWholeSnapshotConflict(std::move(pushed));
    } else {
        needsPush.set(true);
        persistVault();
    }
}

async::Task<> AppModel::recoverWholeSnapshotConflict(VaultSnapshot pushed) {
    const bool committed = co_await commitSnapshot(std::move(pushed), 2);
    if (committed) {
        notice.set(std::string(syncedText));
        co_return;
    }
    // A commit that gives up leaves its change waiting here, so this is the
    // usual end; the website's copy is taken only when nothing waits.
    if (needsPush.get()) co_return;
    co_await takeWebsiteCopy();
}

async::Task<> AppModel::takeWebsiteCopy() {
    const StringSet onDisk(filesOnDevice->begin(), filesOnDevice->end());
    if (!AttachmentFiles::missingIds(remoteSnapshot.get(), onDisk).empty()) {
        // The website's copy lacks the audio too: taking it would lose it.
        errorMessage.set(std::string(recordingLostText));
        co_return;
    }
    const bool wipe = conflictWipesVault.get();
    conflictWipesVault.set(false);
    if (wipe) {
        forgetVaultKeys();
        vaultConfig.set(std::nullopt);
        vaultExists.set(false);
        vaultLookupSettled.set(false);
        clearCatalog();
    }
    (void)co_await syncVaultNow(true);
    if (wipe) {
        if (!vaultConfig->has_value()) vaultSyncFailed.set(true);
        errorMessage.set(std::string(websiteVaultText));
    } else {
        loadCatalog();
        errorMessage.set(std::string(refreshedFromWebsiteText));
    }
    persistVault();
}

void AppModel::forgetVaultKeys() {
    dek.set(std::nullopt);
    ++vaultKeyEpoch;
    recoveryKit.set(std::nullopt);
    keyStore->remove(KeyStore::dekAccount);
    keyStore->remove(KeyStore::kekAccount);
    DeviceSecurityState state = security.get();
    state.hasWrappedDek = false;
    security.set(state);
    saveSecurityState();
}

async::Task<> AppModel::drainListenerQueue() {
    if (!listenerQueue) co_return;
    listenerQueue->reload();
    if (!dek->has_value()) co_return;
    std::optional<std::string> accountId;
    if (const auto& signedInAccount = account.get()) accountId = signedInAccount->id;
    const std::uint64_t generation = accountGeneration_;
    for (const LocalCapture& capture : LocalCaptureQueue::pendingFile(listenerQueue->captures(), accountId)) {
        // The queue keeps the operation until its task ends.
        std::function<async::Task<>()> file = [this, generation, id = capture.id,
                                               text = capture.text]() -> async::Task<> {
            // After a sign-out or a reset the capture stays queued.
            if (accountGeneration_ != generation) co_return;
            co_await receiveListenerCapture(id, text);
        };
        co_await serialVaultWrite(std::move(file));
        if (accountGeneration_ != generation) co_return;
    }
}

// Built with the local request handling; does nothing until then.
async::Task<> AppModel::receiveListenerCapture(std::string /*id*/, std::string /*text*/) { co_return; }

void AppModel::traceUnlockedDone() {
    trace.bootMark("unlocked done",
                   "notes=" + std::to_string(notes->size()) + " todos=" + std::to_string(todos->size()));
}

}  // namespace vevu
