// Sending the check-offs queued on the shared brains, brain by brain, and
// folding each answer back in without losing what was queued meanwhile.
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "planning/RepeatSchedule.hpp"
#include "platform/time/Calendar.hpp"
#include "shared/SharedBrainCalls.hpp"
#include "shared/SharedTodoCalls.hpp"
#include "shared/SharedTodoPush.hpp"

namespace vevu {

namespace shared_todo_push {

// The entries of `queued` that are not in `settledOut`, in order, where the
// settled ones are those of `sent` the push no longer holds (`left`).
std::vector<PendingSharedTodo> stillQueued(const std::vector<PendingSharedTodo>& queued,
                                           const std::vector<PendingSharedTodo>& sent,
                                           const std::vector<PendingSharedTodo>& left) {
    auto contains = [](const std::vector<PendingSharedTodo>& list, const PendingSharedTodo& entry) {
        return std::find(list.begin(), list.end(), entry) != list.end();
    };
    std::vector<PendingSharedTodo> kept;
    for (const PendingSharedTodo& entry : queued) {
        const bool settled = contains(sent, entry) && !contains(left, entry);
        if (!settled) kept.push_back(entry);
    }
    return kept;
}

}  // namespace shared_todo_push

AppModel::SharedTodoServer AppModel::sharedTodoServer(IdentityClient& client, std::string scopeId,
                                                      std::stop_token stop) {
    return SharedTodoServer{
        .put =
            [&client, scopeId, stop](std::int64_t baseRevision, std::int64_t keyEpoch,
                                     const std::vector<JSONObject>& records) {
                return ::vevu::putSharedBrainRecords(client, scopeId, baseRevision, keyEpoch, records, stop);
            },
        .missed =
            [&client, scopeId, stop](std::int64_t after) {
                return ::vevu::sharedBrainRecords(client, scopeId, after, sharedRecordPageLimit, stop);
            },
    };
}

async::Task<> AppModel::pushSharedTodos() {
    const std::optional<std::string> me = accountId();
    if (!me) co_return;
    const std::vector<SharedBrainScope> work = sharedScopes.get();
    const bool anyQueued = std::any_of(work.begin(), work.end(),
                                       [](const SharedBrainScope& scope) { return !scope.pendingTodos.empty(); });
    if (!anyQueued) co_return;

    const SharedWorkFor noted = noteSharedWork();
    for (const SharedBrainScope& scope : work) {
        if (scope.pendingTodos.empty()) continue;
        std::optional<crypto::SymmetricKey> key = sharedKey(scope.id);
        if (!key) continue;  // locked here: its queue waits
        async::Task<bool> pushed = pushSharedScope(scope, std::move(*key), *me, noted);
        if (!co_await std::move(pushed)) co_return;
    }
    openSharedBrains(sharedKeys.get());
    syncLocalReminders();
}

async::Task<bool> AppModel::pushSharedScope(SharedBrainScope scope, crypto::SymmetricKey key, std::string me,
                                            SharedWorkFor noted) {
    const std::vector<PendingSharedTodo> sent = scope.pendingTodos;
    auto push = [client = identity.get(), scope = std::move(scope), key = std::move(key), me = std::move(me),
                 calendar = RepeatSchedule::calendar(time::Calendar::current(), remoteSnapshot->settings.weekStart)](
                    std::stop_token stop) {
        const SharedTodoServer server = sharedTodoServer(*client, scope.id, std::move(stop));
        return SharedTodoWrites::push(scope, key, me, calendar, server.put, server.missed);
    };
    SharedTodoWrites::PushResult result = co_await async::offMain(push);
    if (!sharedWorkStillFor(noted)) co_return false;
    const std::optional<std::size_t> index = sharedScopeIndex(result.scope.id);
    if (!index) co_return false;

    // Merged against the scope of this moment: what was queued during the
    // push stays queued, and a brain marked read meanwhile stays read (the
    // push does not read the unread flag; the next poll brings the service's).
    std::vector<SharedBrainScope> scopes = sharedScopes.get();
    result.scope.pendingTodos =
        shared_todo_push::stillQueued(scopes[*index].pendingTodos, sent, result.scope.pendingTodos);
    result.scope.unread = scopes[*index].unread;
    scopes[*index] = std::move(result.scope);
    keepSharedScopes(std::move(scopes));
    refreshSharedFilesOnDevice();

    for (const SharedTodoWrites::Dropped& dropped : result.dropped) {
        if (std::optional<std::string> text = SharedTodoWrites::notice(dropped)) {
            errorMessage.set(std::move(text));
            break;
        }
    }
    co_return true;
}

}  // namespace vevu
