// The record sync round: the engine's pull, blob upload and push, run off
// the main thread one after the other, and what the model keeps of each.
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/clock/RecordSyncClock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "identity/DeviceIdentity.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/ServiceHosts.hpp"
#include "merge/VaultSetup.hpp"
#include "sync/HeldRecords.hpp"
#include "sync/IdentityRecordSyncServer.hpp"

namespace vevu {

namespace {

// Rethrowing is the way to see the type behind an exception_ptr. The pointer must not be null;
// failRound passes one caught in syncRecords. Errors of other types count as false.
bool isVaultExists(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        return failure.kind() == IdentityClientError::Kind::vaultExists;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string AppModel::secondVaultText() {
    return "This account already has a vault, so this computer cannot sync. Email " + std::string(hosts::supportEmail) +
           ".";
}

RecordSyncEngine AppModel::recordSyncEngine() const {
    // Copies of the engine share this one server object, so each step of a round can take its own
    // engine off the main thread.
    return RecordSyncEngine{
        .server = std::make_shared<IdentityRecordSyncServer>(*identity),
        .now = recordSyncNow(runtime_.clock()),
        .sleep = recordSyncPause(runtime_.clock()),
        .build = DeviceIdentity::appBuild(),
    };
}

// Runs pull, upload and push in that order, adopting each result on the model before the next step
// copies from it. An engine step that returns nothing ends the round as legacy, which pendingPush
// answers with a whole-snapshot push. With push false it stops after the pull.
async::Task<RecordSyncOutcome> AppModel::syncRecords(bool push) {
    const RecordSyncEngine engine = recordSyncEngine();
    // Compared after each wait, before anything from that step is adopted.
    const std::uint64_t generation = accountGeneration_;
    // After a sign-out or a reset during a wait, what the round holds is the
    // old account's: it is dropped, never adopted, saved or pushed.
    const auto dropped = [] { return RecordSyncOutcome::failed(std::make_exception_ptr(AccountChangedError())); };
    std::exception_ptr failure;
    try {
        // A push whose state is already rebased skips the pull and goes straight to the upload.
        if (!(push && recordSync->rebased)) {
            const std::optional<RecordSyncResult> pulled =
                co_await trace.bootMeasureAsync("record pull", pullRecords(engine));
            if (accountGeneration_ != generation) co_return dropped();
            if (!pulled) co_return RecordSyncOutcome::legacy();
            // Must come before the adoption: an error thrown here goes to the catch below while
            // the model still has its old snapshot.
            VaultMissingFromPull::check(pulled->snapshot);
            if (!pulled->unchanged) trace.bootMeasure("adopt pull", [&] { applyPullResult(*pulled); });
            if (!push) {
                markSynced();
                co_return RecordSyncOutcome::synced();
            }
        }

        hydrateAttachmentFiles();
        auto upload = [engine, snapshot = remoteSnapshot.get(), state = recordSync.get()](std::stop_token stop) {
            return engine.uploadBlobs(snapshot, state, std::move(stop));
        };
        const RecordSyncResult uploaded = co_await async::offMain(upload);
        if (accountGeneration_ != generation) co_return dropped();
        // Kept and saved before the push starts, so that a failed push does not lose what the
        // upload recorded.
        recordSync.set(uploaded.state);
        persistVault();

        // The engine takes the copies over, so that the push does not copy
        // the vault a second time.
        auto send = [engine, snapshot = remoteSnapshot.get(), state = recordSync.get(),
                     files = StringSet(filesOnDevice->begin(), filesOnDevice->end())](std::stop_token stop) mutable {
            return engine.push(std::move(snapshot), std::move(state), false, files, std::move(stop));
        };
        std::optional<RecordSyncResult> pushed = co_await async::offMain(send);
        if (accountGeneration_ != generation) co_return dropped();
        if (!pushed) co_return RecordSyncOutcome::legacy();
        // The upload's findings are carried into the push result, because applyPullResult shows
        // the storage and waiting-file messages from the result it is given.
        pushed->storageFull = uploaded.storageFull;
        pushed->blobsWaiting = uploaded.blobsWaiting;
        applyPullResult(*pushed);
        // The round counts as synced even with files left over, but one waiting blob is enough to
        // keep needsPush set for a later round.
        needsPush.set(!uploaded.blobsWaiting.empty());
        conflictWipesVault.set(false);
        persistVault();
        markSynced();
        co_return RecordSyncOutcome::synced();
    } catch (...) {
        // A coroutine cannot co_await inside a catch block, so the error is kept and handled after
        // it.
        failure = std::current_exception();
    }
    if (accountGeneration_ != generation) co_return dropped();
    co_return co_await failRound(push, failure);
}

// A failed push is remembered and saved so that it is tried again; a failed pull leaves needsPush
// alone. The error still goes back to the caller after the session or the vault conflict was dealt
// with.
async::Task<RecordSyncOutcome> AppModel::failRound(bool push, std::exception_ptr error) {
    if (push) {
        needsPush.set(true);
        persistVault();
    }
    if (IdentityClientError::endsSession(error)) endSession();
    if (isVaultExists(error)) {
        if (conflictWipesVault.get()) {
            co_await wipeVaultAfterConflict();
        } else {
            errorMessage.set(secondVaultText());
        }
    }
    co_return RecordSyncOutcome::failed(std::move(error));
}

void AppModel::markSynced() {
    setLastSyncedAt(recordSyncNowMillis(runtime_.clock()));
    syncFailures.set(0);
    online.set(true);
}

// Unpushed changes win over both times. With syncedAt 0 and updatedAt 1700 the result is 1700, but
// 1 as soon as needsPush is set.
double AppModel::pullKeepAfter() const {
    if (needsPush.get()) return 1;
    if (recordSync->syncedAt > 0) return recordSync->syncedAt;
    return remoteSnapshot->updatedAt;
}

async::Task<std::optional<RecordSyncResult>> AppModel::pullRecords(RecordSyncEngine engine) {
    // The engine takes the copies over, so that a pull with little news
    // does not copy the vault a second time.
    auto pull = [engine = std::move(engine), snapshot = remoteSnapshot.get(), state = recordSync.get(),
                 keepAfter = pullKeepAfter(), fromZero = !vaultConfig->has_value()](std::stop_token stop) mutable {
        return engine.pull(std::move(snapshot), std::move(state), keepAfter, fromZero, std::move(stop));
    };
    co_return co_await async::offMain(pull);
}

// Adopts the result of a pull or a push. The snapshot is set first, since the catalog, the save
// and the attachment clean-up that follow work from the model's state.
void AppModel::applyPullResult(const RecordSyncResult& result) {
    remoteSnapshot.set(result.snapshot);
    recordSync.set(result.state);
    // A result without a configuration leaves the one already held in place.
    if (const auto& config = result.snapshot.resolvedVault()) {
        vaultConfig.set(*config);
        vaultExists.set(true);
    }
    if (result.storageFull) errorMessage.set(std::string(storageFullText));
    if (!result.heldRows.empty()) {
        std::optional<std::string> name;
        // The message names the first held row that can be named. The lookup uses the lists from
        // before loadCatalog below, and if no row matches, the message goes out without a name.
        for (const std::string& key : result.heldRows) {
            name = HeldRecords::name(key, notes.get(), todos.get(), people.get());
            if (name) break;
        }
        errorMessage.set(HeldRecords::message(static_cast<std::int64_t>(result.heldRows.size()), name, "computer"));
    }
    if (!result.blobsWaiting.empty()) notice.set(std::string(filesWaitingText));
    loadCatalog();
    persistVault();
    settleAttachmentFiles();
    pruneAttachmentFiles();
}

}  // namespace vevu
