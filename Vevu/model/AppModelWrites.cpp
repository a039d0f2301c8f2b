// The serial write queue's check, the vault write after its edit, and the
// report of a failed record sync with its delayed retry.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "identity/IdentityClientError.hpp"
#include "platform/log/Log.hpp"
#include "sync/RecordSyncError.hpp"

namespace vevu {

namespace {

constexpr log::Logger kWritesLog("vault-writes");

}  // namespace

void AppModel::abortIfInsideQueue(const void* tree) const {
#ifndef NDEBUG
    if (tree != nullptr && tree == queueHolder_) {
        kWritesLog.fault("an operation of the write queue queued another one and would wait on itself");
        std::fputs("an operation of the write queue queued another one and would wait on itself\n", stderr);
        std::abort();
    }
#else
    (void)tree;
#endif
}

void AppModel::reportEditFailure(const FailureHandler& onFailure, const std::string& text) {
    if (onFailure) {
        onFailure(text);
    } else {
        errorMessage.set(text);
    }
}

async::Task<> AppModel::commitEditedSnapshot(VaultSnapshot snapshot) {
    const std::uint64_t generation = accountGeneration_;
    remoteSnapshot.set(std::move(snapshot));
    needsPush.set(true);
    persistVault();
    loadCatalog();
    // The save goes to disk in the background; the change must be there
    // before the service hears of it, so that a computer that goes down
    // during the round still has it, marked to be pushed.
    auto onDisk = [saves = local.get()] { saves->flush(); };
    co_await async::offMain(onDisk);
    if (accountGeneration_ != generation) co_return;  // wiped meanwhile: nothing of it is pushed
    const RecordSyncOutcome outcome = co_await syncRecords(true);
    switch (outcome.kind) {
        case RecordSyncOutcome::Kind::synced: break;
        case RecordSyncOutcome::Kind::legacy: try { (void)co_await commitSnapshot(remoteSnapshot.get(), 2);
            } catch (const AccountChangedError&) {  // wiped meanwhile, as a wiped round: nothing shown
            }
            break;
        case RecordSyncOutcome::Kind::failed: reportSyncFailure(outcome.error); break;
    }
}

std::optional<std::string> AppModel::pushErrorMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        const bool carriesText = failure.kind() == IdentityClientError::Kind::server ||
                                 failure.kind() == IdentityClientError::Kind::tooLarge;
        if (carriesText && !failure.message().empty()) return failure.message();
    } catch (const RecordSyncError& failure) {
        if (failure.kind() == RecordSyncError::Kind::keptConflicting) return std::string(keptConflictingText);
    } catch (...) {}
    return std::nullopt;
}

void AppModel::reportSyncFailure(const std::exception_ptr& error) {
    if (scheduleSyncRetry(error)) return;
    if (auto text = pushErrorMessage(error)) errorMessage.set(std::move(*text));
}

bool AppModel::scheduleSyncRetry(const std::exception_ptr& error) {
    double wait = 0;
    try {
        if (!error) return false;
        std::rethrow_exception(error);
    } catch (const IdentityClientError& failure) {
        if (failure.kind() != IdentityClientError::Kind::rateLimited) return false;
        wait = failure.retryAfter();
    } catch (...) {
        return false;
    }
    if (const auto& pending = syncRetry.get()) pending->cancel();
    syncRetry.set(async::TaskHandle<>(async::spawn(runtime_, syncRetryTask(wait))));
    return true;
}

double AppModel::syncRetryDelay(double wait) noexcept {
    if (std::isnan(wait) || wait <= shortestSyncRetry) return shortestSyncRetry;
    if (wait > longestSyncRetry) return longestSyncRetry;
    return wait;
}

async::Task<> AppModel::syncRetryTask(double delay) { return syncRetryTask(delay, alive_); }

async::Task<> AppModel::syncRetryTask(double delay, std::weak_ptr<const bool> model) {
    // The task starts on a later turn and sleeps long: the model may have
    // gone before either, so nothing of it is touched unless it is there.
    if (model.expired()) co_return;
    try {
        co_await runtime_.clock().sleep(syncRetryDelay(delay));
    } catch (const async::TaskCancelled&) {
        co_return;
    }
    if (model.expired() || co_await async::isCancelled()) co_return;
    std::function<async::Task<RecordSyncOutcome>()> round = [this] { return syncRecords(true); };
    (void)co_await serialVaultWrite(std::move(round));
}

async::Task<RecordSyncOutcome> AppModel::syncRecordsForRefresh() { return syncRecords(needsPush.get()); }

}  // namespace vevu
