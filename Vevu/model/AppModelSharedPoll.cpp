// Following the shared brains: the poll that lists them, pulls what
// changed, lets accepted invitees into the brains this account owns, keeps
// every brain's state on disk and opens the brains; then the work that
// follows each poll.
#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/IdLookup.hpp"
#include "platform/time/Clock.hpp"
#include "shared/AcceptedInvites.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedBrainPoll.hpp"
#include "shared/SharedBrainRollServer.hpp"
#include "shared/SharedBrains.hpp"

namespace vevu {

namespace shared_poll {

// Holds sharedPullRunning for the work that set it and clears it when that
// work ends, on every path, unless the model is gone by then.
class RunningFlagHold {
public:
    // Sets the flag without looking at it, so a caller must first see that it is false. Both users
    // do so with no wait in between, which keeps two holds from existing at once.
    RunningFlagHold(Observable<bool>& flag, std::weak_ptr<const bool> alive) : flag_(flag), alive_(std::move(alive)) {
        flag_.set(true);
    }
    // A copy would clear the flag at its own end while the first holder was still at work.
    RunningFlagHold(const RunningFlagHold&) = delete;
    RunningFlagHold& operator=(const RunningFlagHold&) = delete;
    ~RunningFlagHold() {
        if (!alive_.expired()) flag_.set(false);
    }

private:
    // Refers into the model and dangles once the model is gone, which is why the destructor asks
    // alive_ first.
    Observable<bool>& flag_;
    std::weak_ptr<const bool> alive_;
};

std::map<std::string, crypto::SymmetricKey> keyTable(const SharedBrains::BrainKeys& keys) {
    return {keys.begin(), keys.end()};
}

}  // namespace shared_poll

// Take this before the first wait; sharedWorkStillFor compares it with the model after each one.
AppModel::SharedWorkFor AppModel::noteSharedWork() const {
    return SharedWorkFor{.key = dek.get(), .accountId = accountId(), .generation = accountGeneration_, .alive = alive_};
}

// The key is compared by value, so locking and unlocking with the same key lets the work go on.
// Signing out and into the same account does not, because signOut raises accountGeneration_.
bool AppModel::sharedWorkStillFor(const SharedWorkFor& noted) const {
    // `alive` first: nothing else of the model may be read once it is gone.
    return !noted.alive.expired() && accountGeneration_ == noted.generation && signedIn.get() &&
           dek.get().has_value() && dek.get() == noted.key && accountId() == noted.accountId;
}

std::optional<crypto::SymmetricKey> AppModel::sharedKey(const std::string& brainId) const {
    const auto found = sharedKeys->find(std::string(IdKey(brainId).view()));
    if (found == sharedKeys->end()) return std::nullopt;
    return found->second;
}

std::optional<std::size_t> AppModel::sharedScopeIndex(const std::string& brainId) const {
    const IdKey wanted(brainId);
    const std::vector<SharedBrainScope>& scopes = sharedScopes.get();
    for (std::size_t index = 0; index < scopes.size(); ++index) {
        if (IdKey(scopes[index].id).view() == wanted.view()) return index;
    }
    return std::nullopt;
}

void AppModel::keepSharedScopes(std::vector<SharedBrainScope> scopes) {
    // Copied before the set below replaces it. Two quick changes from A to B to C thus queue a
    // save of B against A, then one of C against B.
    std::vector<SharedBrainScope> previous = sharedScopes.get();
    sharedScopes.set(std::move(scopes));
    // The store compares against the scopes of the save before, which the
    // queue's order makes the ones on disk when this save runs.
    sharedBrainSaves_.async([store = sharedBrainStore(), saved = sharedScopes.get(), previous = std::move(previous)] {
        try {
            store.save(saved, previous);
        } catch (const std::exception&) {  // kept in memory; the next save writes it
        }
    });
}

void AppModel::flushSharedBrainSaves() {
    // An empty job waits its turn in the queue, so the saves queued earlier are done when this
    // returns.
    sharedBrainSaves_.sync([] {});
}

// Collects the scopes that carry a wrapped key but have no entry in sharedKeys. The account key is
// opened only when there is such a scope, and if it does not open, the answer is empty.
IdSet AppModel::scopesAwaitingKeys(const std::vector<SharedBrainScope>& scopes) const {
    IdSet awaiting;
    for (const SharedBrainScope& scope : scopes) {
        if (scope.wrap && !sharedKey(scope.id)) awaiting.add(scope.id);
    }
    // Only keys this computer could open now count.
    if (!awaiting.empty() && !openAccountPrivateKey()) return {};
    return awaiting;
}

async::Task<> AppModel::pullSharedBrains() {
    if (!signedIn.get() || accountSwitch->has_value() || !dek->has_value()) co_return;
    if (sharedPullRunning.get()) co_return;
    // The hold lives in the coroutine's frame, so it spans every wait of the poll and also ends
    // when an exception leaves it.
    const shared_poll::RunningFlagHold hold(sharedPullRunning, alive_);
    co_await pollSharedBrainsHeld();
}

async::Task<> AppModel::pollSharedBrainsHeld() {
    const SharedWorkFor noted = noteSharedWork();
    // Noted before the request goes out, so that withLocalChanges can tell a brain read during the
    // poll from one read earlier.
    const Date pollStart = time::truncateMs(runtime_.clock().nowMillis());
    // While the setting is absent or false, the poll asks with scopes that reread from zero; once
    // a list has arrived it is stored as true and later polls use the scopes as they are.
    const bool readFromStart = settings_.get<bool>(sharedRereadKey).value_or(false);
    const std::vector<SharedBrainScope> pollScopes =
        readFromStart ? sharedScopes.get() : SharedBrainScope::rereadingFromZero(sharedScopes.get());

    auto askList = [client = identity.get(), since = SharedBrains::since(pollScopes)](std::stop_token stop) {
        return ::vevu::sharedBrains(*client, since, std::move(stop));
    };
    std::optional<SharedBrainList> list;
    try {
        list = co_await async::offMain(askList);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception&) {  // the next beat asks again
    }
    // A failed request and a list that came back for another account or a locked vault both end
    // here, before anything is stored.
    if (!list || !sharedWorkStillFor(noted)) co_return;

    if (!readFromStart) settings_.setValue(sharedRereadKey, JSONValue(true));
    sharedInvites.set(list->openInvites());
    if (SharedBrainPoll::unchanged(list->brains, pollScopes, !readFromStart, scopesAwaitingKeys(pollScopes))) {
        co_await afterSharedPoll(false);
        co_return;
    }

    // The private key is opened here, before leaving the main thread, and handed over by value;
    // the lambda itself does not touch the model.
    auto pull = [client = identity.get(), brains = list->brains, pollScopes,
                 privateKey = openAccountPrivateKey()](std::stop_token stop) {
        const SharedBrains::RecordReader records = [client, stop](const std::string& id, std::int64_t after) {
            return ::vevu::sharedBrainRecords(*client, id, after, sharedRecordPageLimit, stop);
        };
        return SharedBrains::pull(brains, pollScopes, privateKey, records);
    };
    SharedBrains::PullResult pulled = co_await async::offMain(pull);
    // The wait may have outlasted the session. Nothing from the pull has been stored yet, so
    // leaving here drops it whole.
    if (!sharedWorkStillFor(noted)) co_return;

    // The roll state travels as copies and comes back in the result, to be stored only after the
    // check that follows. The lambda is mutable because it moves its captures on, so it can run
    // only once.
    auto finish = [client = identity.get(), views = list->brains, scopes = std::move(pulled.scopes),
                   keys = std::move(pulled.keys), ownerJwk = WrapKeys::accountPublicJwk(vaultConfig.get()),
                   failedAt = sharedRollFailedAt.get(), resealIds = sharedRollIds.get(), busy = sharedRollBusy.get(),
                   now = time::truncateMs(runtime_.clock().nowMillis())](std::stop_token stop) mutable {
        IdentityRollServer server(*client, std::move(stop));
        return SharedBrainInvites::finishAccepted(views, std::move(scopes), std::move(keys), ownerJwk,
                                                  std::move(failedAt), resealIds, std::move(busy), now, server);
    };
    SharedBrainInvites::Finished finished = co_await async::offMain(finish);
    if (!sharedWorkStillFor(noted)) co_return;

    sharedRollFailedAt.set(std::move(finished.failedAt));
    sharedRollIds.set(std::move(finished.resealIds));
    sharedRollBusy.set(std::move(finished.busy));
    sharedBrainNotes.set(std::move(finished.notes));
    // Scopes first: the file table and the opened brains are both built from sharedScopes, which
    // this call sets.
    keepSharedScopes(withLocalChanges(std::move(finished.scopes), pollStart));
    refreshSharedFilesOnDevice();
    openSharedBrains(shared_poll::keyTable(finished.keys));
    co_await afterSharedPoll(true);
}

// Only one piece of shared work runs at a time. While the flag is held, the request is left in
// sharedSyncAgain, which afterSharedPoll reads at its end.
async::Task<> AppModel::pushOrAskAgain() {
    if (sharedPullRunning.get()) {
        sharedSyncAgain.set(true);
        co_return;
    }
    const shared_poll::RunningFlagHold hold(sharedPullRunning, alive_);
    co_await pushSharedTodos();
}

std::vector<SharedBrainScope> AppModel::withLocalChanges(std::vector<SharedBrainScope> pulled, Date pollStart) const {
    // The scopes of this moment, the last of an id winning: check-offs
    // queued while the poll ran are not lost.
    IdMap<const SharedBrainScope*> current;
    for (const SharedBrainScope& scope : sharedScopes.get()) current[std::string(IdKey(scope.id).view())] = &scope;
    for (SharedBrainScope& scope : pulled) {
        // The pending check-offs held now replace the pulled ones even when the list is empty. A
        // brain not held here keeps what the pull gave it.
        if (const SharedBrainScope* const* held = findId(current, scope.id)) scope.pendingTodos = (*held)->pendingTodos;
        // A brain read here after the poll began stays read.
        const auto readAt = sharedReadAt->find(scope.id);
        // With a poll begun at 1000, a brain read at 1200 is marked read, while one read at 900
        // keeps the pulled flag.
        if (readAt != sharedReadAt->end() && readAt->second >= pollStart) scope.unread = false;
    }
    return pulled;
}

// Runs after changed and unchanged polls alike; pulled is false when the list brought nothing new,
// and then notes left by an earlier poll are cleared. The model may vanish during each wait, so
// alive is asked before its members are read again.
async::Task<> AppModel::afterSharedPoll(bool pulled) {
    const std::weak_ptr<const bool> alive = alive_;
    if (!pulled && !sharedBrainNotes->empty()) sharedBrainNotes.set({});
    co_await pushSharedTodos();
    if (alive.expired()) co_return;

    const Date now = runtime_.clock().nowMillis();
    const std::optional<Date> lastPlan = lastReminderPlan.get();
    if (pulled ||
        SharedBrainPoll::remindersDue(lastPlan ? std::optional(*lastPlan / 1000) : std::nullopt, now / 1000)) {
        syncLocalReminders();
    }
    co_await markSharedBrainSeen();
    if (alive.expired() || !sharedSyncAgain.get()) co_return;
    // Cleared before the push, not after, so a request that arrives during that push is not wiped
    // out with the one being served.
    sharedSyncAgain.set(false);
    co_await pushSharedTodos();
}

}  // namespace vevu
