// The whole-snapshot commit: a snapshot changed on this computer merged into
// the newest one of the service, stamped as the next revision and put to the
// service whole, once more after a conflict; and the whole-snapshot push it
// ends with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <stop_token>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "identity/IdentityClientError.hpp"
#include "merge/SnapshotMerge.hpp"
#include "platform/log/Log.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu {

namespace {

constexpr log::Logger kCommitLog("vault-commit");

}  // namespace

bool AppModel::isWholeSnapshotConflict(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        return failure.kind() == IdentityClientError::Kind::conflict;
    } catch (...) {
        return false;
    }
}

double AppModel::commitStampMillis() const { return std::round(runtime_.clock().nowMillis()); }

async::Task<bool> AppModel::commitSnapshot(VaultSnapshot snapshot, int attempts) {
    const std::uint64_t generation = accountGeneration_;
    const bool synced = co_await syncVaultNow(false);
    if (accountGeneration_ != generation) co_return false;  // wiped meanwhile: the change is the old account's
    if (!synced) {
        remoteSnapshot.set(std::move(snapshot));
        co_return keepCommitWaiting();
    }
    const VaultSnapshot base = remoteSnapshot.get();
    // The merge keeps the largest revision as it is: a snapshot stamped so
    // would never be taken by the service, so it is not sent.
    const bool revisionsExhausted =
        std::max(snapshot.revision, base.revision) == std::numeric_limits<std::int64_t>::max();
    VaultSnapshot stamped = SnapshotMerge::forPush(snapshot, base, commitStampMillis());
    remoteSnapshot.set(stamped);
    needsPush.set(true);
    conflictWipesVault.set(false);
    persistVault();
    loadCatalog();
    if (revisionsExhausted) {
        kCommitLog.error("the vault's revision is at its largest value; the change stays on this computer");
        co_return keepCommitWaiting();
    }

    std::exception_ptr failure;
    try {
        (void)co_await pushWholeSnapshot(std::move(stamped));
    } catch (...) {
        failure = std::current_exception();
    }
    if (accountGeneration_ != generation) co_return false;
    if (!failure) {
        loadCatalog();
        co_return true;
    }
    // The retry merges the caller's change again, into what the next sync
    // brings, never the merge the service refused.
    if (attempts > 1 && isWholeSnapshotConflict(failure))
        co_return co_await commitSnapshot(std::move(snapshot), attempts - 1);
    co_return keepCommitWaiting();
}

bool AppModel::keepCommitWaiting() {
    needsPush.set(true);
    persistVault();
    loadCatalog();
    return false;
}

async::Task<VaultSnapshot> AppModel::pushWholeSnapshot(VaultSnapshot snapshot) {
    auto put = [client = identity.get(), pushed = snapshot](std::stop_token stop) {
        return client->putSnapshot(pushed, false, std::move(stop));
    };
    const std::uint64_t generation = accountGeneration_;
    VaultSnapshot stored = co_await async::offMain(put);
    // After a wipe during the put the answer is the old account's.
    if (accountGeneration_ != generation) throw AccountChangedError();

    // The service may keep a copy without the sealed attachment data this
    // computer sent; the pushed rows give it back.
    AttachmentBlobs::FilledSnapshot filled = AttachmentBlobs::fillingMissingData(stored, snapshot);
    remoteSnapshot.set(std::move(filled.snapshot));
    RecordSyncState state = recordSync.get();
    state.syncedAt = stored.updatedAt;
    recordSync.set(std::move(state));
    setLastSyncedAt(runtime_.clock().nowMillis());
    needsPush.set(false);
    conflictWipesVault.set(false);
    if (const auto& config = stored.resolvedVault()) {
        vaultConfig.set(*config);
        vaultExists.set(true);
    }
    persistVault();
    co_return stored;
}

}  // namespace vevu
