// The cloud refresh cycle and the hooks that start a refresh: activation and
// the network path.
#include <functional>
#include <optional>
#include <utility>

#include "Vevu/model/AppModel.hpp"
#include "sync/MacSyncSchedule.hpp"
#include "sync/MonotonicTime.hpp"

namespace vevu {

async::Task<> AppModel::cloudRefreshCycle() {
    trace.bootMark("cloud refresh start");
    std::function<async::Task<RecordSyncOutcome>()> round = [this] { return syncRecordsForRefresh(); };
    const RecordSyncOutcome outcome = co_await serialVaultWrite<RecordSyncOutcome>(std::move(round));
    if (outcome.kind != RecordSyncOutcome::Kind::failed) {
        syncFailures.set(0);
    } else if (signedIn.get()) {
        syncFailures.set(syncFailures.get() + 1);
    }

    if (!dek->has_value()) {
        co_await checkWaitingCaptures();
        trace.bootMark("cloud refresh done");
        co_return;
    }

    co_await trace.bootMeasureAsync("shared brains poll", pullSharedBrains());

    Clock& clock = runtime_.clock();
    if (MacSyncSchedule::mailboxDue(mailboxPullStamp_.reading(lastMailboxPull.get(), clock), clock.continuousNow())) {
        mailboxPullStamp_.stamp(lastMailboxPull, clock);
        co_await trace.bootMeasureAsync("mailbox pull", pullMailbox(true));
    }

    // The nudge queue waits until its last run is more than a minute old.
    const std::optional<MonotonicTime> lastRetry = nudgeRetryStamp_.reading(lastNudgeRetry.get(), clock);
    if (isOlderThan(lastRetry, clock.continuousNow(), nudgeRetrySeconds)) {
        nudgeRetryStamp_.stamp(lastNudgeRetry, clock);
        co_await retryNudges();
    }
    trace.bootMark("cloud refresh done");
}

void AppModel::appBecameActive() {
    if (!online.get()) return;
    const Clock& clock = runtime_.clock();
    const auto lastPull = cloudPullStamp_.reading(lastCloudPull.get(), clock);
    if (MacSyncSchedule::isDue(lastPull, clock.continuousNow(), true)) refresh(0);
}

bool AppModel::canSync() const {
    return online.get() && bootstrapped.get() && signedIn.get() && !accountSwitch->has_value() &&
           vaultConfig->has_value();
}

bool AppModel::setPathOnline(bool usable) {
    if (usable == pathOnline) return false;
    pathOnline = usable;
    online.set(usable);
    if (usable) {
        // A path that comes back after failures refreshes at once; the age
        // is chosen before the count is cleared.
        const double age = syncFailures.get() > 0 ? 0 : 1;
        syncFailures.set(0);
        refresh(age);
    }
    return true;
}

// Built with the shared brains' polling; does nothing until then.
async::Task<> AppModel::pullSharedBrains() { co_return; }

}  // namespace vevu
