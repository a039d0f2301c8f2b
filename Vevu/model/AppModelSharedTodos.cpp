// The user's actions on shared brains, apart from their files: the seen
// mark of the brain on screen, who may check off a shared todo and what its
// assignment line says, queuing a check-off, and answering invitations.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/ports/Shell.hpp"
#include "Vevu/model/runtime/OffMain.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/IdLookup.hpp"
#include "platform/time/Clock.hpp"
#include "shared/SharedBrainInviteCalls.hpp"
#include "shared/SharedTodoCalls.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu {

namespace shared_todos {

// The first opened brain holding a todo with the id.
const SharedBrainContents* brainHolding(const std::vector<SharedBrainContents>& brains, const std::string& todoId) {
    // Both sides are compared through IdKey views, never as raw strings, so two spellings that
    // IdKey treats as one id match here too.
    const IdKey wanted(todoId);
    for (const SharedBrainContents& brain : brains) {
        const bool holds = std::any_of(brain.todos.begin(), brain.todos.end(),
                                       [&](const Todo& todo) { return IdKey(todo.id).view() == wanted.view(); });
        // The pointer aims into the caller's vector and holds only until that vector changes. The
        // callers here copy what they need out of it before returning and store no pointer.
        if (holds) return &brain;
    }
    return nullptr;
}

}  // namespace shared_todos

// Reports the open brain's current revision to the service as seen, and clears the local unread
// flag only when the answer says the brain is no longer unread. It does nothing while the shell is
// inactive, the dek is absent, no brain is open, or the scope is already read or has no positive
// revision.
async::Task<> AppModel::markSharedBrainSeen() {
    if (!shell || !shell->isActive()) co_return;
    if (!dek->has_value()) co_return;
    const std::optional<std::string>& openId = openSharedBrainId.get();
    if (!openId) co_return;
    const std::optional<std::size_t> index = sharedScopeIndex(*openId);
    if (!index) co_return;
    const SharedBrainScope& scope = sharedScopes.get()[*index];
    if (!scope.unread || scope.revision <= 0) co_return;
    // Copied because `scope` refers into sharedScopes, which may be replaced while the call below
    // is awaited.
    const std::string id = scope.id;
    const std::int64_t revision = scope.revision;
    // With revision 7 already marked for this brain, a call at 7 stops here, while one at 8 goes
    // on and asks.
    if (const auto marked = sharedSeenMarked->find(id);
        marked != sharedSeenMarked->end() && marked->second >= revision) {
        co_return;
    }
    // Marked before asking, so that a second call meanwhile sends nothing.
    auto marks = sharedSeenMarked.get();
    marks[id] = revision;
    sharedSeenMarked.set(std::move(marks));

    const SharedWorkFor noted = noteSharedWork();
    auto mark = [client = identity.get(), id, revision](std::stop_token stop) {
        return ::vevu::markSharedBrainSeen(*client, id, revision, std::move(stop));
    };
    // Has three readings after the call: empty means it failed, true that the service still counts
    // the brain as unread, false that it is read.
    std::optional<bool> stillUnread;
    try {
        stillUnread = co_await async::offMain(mark);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception&) {  // unmarked below: the next call tries again
    }
    // The model may be gone after the await, so this check has to come before any member is
    // touched, including the unmarking below.
    if (noted.alive.expired()) co_return;
    if (!stillUnread) {
        auto unmarked = sharedSeenMarked.get();
        unmarked.erase(id);
        sharedSeenMarked.set(std::move(unmarked));
        co_return;
    }
    // The mark stays in place when the brain is still unread, so this revision is not sent again;
    // a higher one will be.
    if (*stillUnread || !sharedWorkStillFor(noted)) co_return;

    // Looked up again, since the list may have been reordered or have lost the brain during the
    // await, and the earlier index could then point at another scope.
    const std::optional<std::size_t> now = sharedScopeIndex(id);
    if (!now) co_return;
    auto readAt = sharedReadAt.get();
    readAt[id] = time::truncateMs(runtime_.clock().nowMillis());
    sharedReadAt.set(std::move(readAt));
    std::vector<SharedBrainScope> scopes = sharedScopes.get();
    scopes[*now].unread = false;
    keepSharedScopes(std::move(scopes));
    refreshSharedFilesOnDevice();
    openSharedBrains(sharedKeys.get());
}

std::optional<std::string> AppModel::sharedBrainId(const std::string& todoId) const {
    const SharedBrainContents* brain = shared_todos::brainHolding(sharedBrains.get(), todoId);
    if (!brain) return std::nullopt;
    return brain->id;
}

bool AppModel::sharedTodoCheckable(const Todo& todo) const {
    const std::optional<std::string> brainId = sharedBrainId(todo.id);
    if (!brainId) return true;
    const std::optional<std::size_t> index = sharedScopeIndex(*brainId);
    if (!index) return true;
    const bool hasKey = sharedKey(*brainId).has_value();
    return !SharedTodoWrites::check(todo.id, sharedScopes.get()[*index], accountId(), hasKey);
}

std::optional<std::string> AppModel::assignmentLabel(const Todo& todo) const {
    const SharedBrainContents* brain = shared_todos::brainHolding(sharedBrains.get(), todo.id);
    if (!brain) return std::nullopt;
    const std::string* assignee = brain->assigneeOf(todo.id);
    if (!assignee) return std::nullopt;
    // An empty accountId equals no string, so without an account this falls through to the member
    // label.
    if (accountId() == *assignee) return std::string(assignedToYouText);
    if (const std::optional<std::string> label = brain->memberLabel(*assignee)) return "Assigned to " + *label;
    return std::string(assignedToFormerMemberText);
}

std::vector<SharedTodoWrites::AssignedTodo> AppModel::sharedTodosAssignedToMe() const {
    return SharedTodoWrites::assignedToMe(sharedBrains.get(), accountId());
}

async::Task<bool> AppModel::setSharedTodoDone(std::string id, bool done) {
    const std::optional<std::string> brainId = sharedBrainId(id);
    if (!brainId) co_return false;
    const std::optional<std::size_t> index = sharedScopeIndex(*brainId);
    if (!index) co_return false;

    const bool hasKey = sharedKey(*brainId).has_value();
    std::vector<SharedBrainScope> scopes = sharedScopes.get();
    try {
        // The scope is moved out of a local copy of the list, so if queue throws only that copy is
        // spoiled and sharedScopes keeps its old state.
        scopes[*index] = SharedTodoWrites::queue(id, done, std::move(scopes[*index]), accountId(), hasKey,
                                                 time::truncateMs(runtime_.clock().nowMillis()));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        errorMessage.set(error.what());
        co_return true;
    }
    // Stored before the push is awaited, because pushSharedTodos takes its work from the
    // pendingTodos in sharedScopes.
    keepSharedScopes(std::move(scopes));
    refreshSharedFilesOnDevice();
    openSharedBrains(sharedKeys.get());
    syncLocalReminders();
    co_await pushOrAskAgain();
    co_return true;
}

// Accepting sends the account's public key along with the token, so without one it ends before any
// call is made or busy mark set. After success the busy mark stays until the shared brains have
// been pulled.
async::Task<> AppModel::acceptSharedBrainInvite(PendingSharedBrainInvite invite) {
    const std::optional<JSONObject> publicJwk = WrapKeys::accountPublicJwk(vaultConfig.get());
    if (!publicJwk) {
        errorMessage.set(std::string(acceptNeedsWrapKeyText));
        co_return;
    }
    auto accept = [client = identity.get(), token = invite.token, jwk = *publicJwk](std::stop_token stop) {
        ::vevu::acceptSharedBrainInvite(*client, token, jwk, std::move(stop));
    };
    const std::weak_ptr<const bool> alive = alive_;
    std::function<void(std::stop_token)> call = std::move(accept);
    const bool accepted = co_await answerSharedBrainInvite(invite, std::move(call));
    // False means the call failed, with the error shown and the busy mark cleared already, or the
    // model is gone. Either way nothing is left to do here.
    if (!accepted) co_return;
    std::vector<PendingSharedBrainInvite> invites = sharedInvites.get();
    const auto first = std::find_if(invites.begin(), invites.end(), [&](const PendingSharedBrainInvite& held) {
        return held.brainId == invite.brainId;
    });
    // The invitation stays in the list with a new status, unlike a declined one, which is removed.
    if (first != invites.end()) first->status = "accepted";
    sharedInvites.set(std::move(invites));
    co_await pullSharedBrains();
    // The pull is a further await, so the earlier answer about the model being alive no longer
    // counts.
    if (!alive.expired()) clearInviteBusy(invite);
}

// Needs no key, so it can be answered without the vault's wrap key. On success every held
// invitation to that brain is removed, not just the first.
async::Task<> AppModel::declineSharedBrainInvite(PendingSharedBrainInvite invite) {
    auto decline = [client = identity.get(), token = invite.token](std::stop_token stop) {
        ::vevu::declineSharedBrainInvite(*client, token, std::move(stop));
    };
    std::function<void(std::stop_token)> call = std::move(decline);
    const bool declined = co_await answerSharedBrainInvite(invite, std::move(call));
    if (!declined) co_return;
    std::vector<PendingSharedBrainInvite> invites = sharedInvites.get();
    std::erase_if(invites, [&](const PendingSharedBrainInvite& held) { return held.brainId == invite.brainId; });
    sharedInvites.set(std::move(invites));
    clearInviteBusy(invite);
}

// Runs either answer off the main thread. On success the busy mark is left set for the caller to
// clear once its own list changes are done; on an ordinary failure it is cleared here. `invite` is
// a reference, so the caller must keep it alive until this task ends, as both callers do by
// awaiting at once.
async::Task<bool> AppModel::answerSharedBrainInvite(const PendingSharedBrainInvite& invite,
                                                    std::function<void(std::stop_token)> call) {
    markInviteBusy(invite);
    const std::weak_ptr<const bool> alive = alive_;
    try {
        co_await async::offMain(call);
    } catch (const async::TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        if (alive.expired()) co_return false;
        errorMessage.set(error.what());
        clearInviteBusy(invite);
        co_return false;
    }
    co_return !alive.expired();
}

// Marks are kept by brain id, so two invitations to the same brain share one mark, and clearing it
// for one clears it for both.
void AppModel::markInviteBusy(const PendingSharedBrainInvite& invite) {
    Strings busy = sharedInviteBusy.get();
    busy.insert(invite.brainId);
    sharedInviteBusy.set(std::move(busy));
}

void AppModel::clearInviteBusy(const PendingSharedBrainInvite& invite) {
    Strings busy = sharedInviteBusy.get();
    busy.erase(invite.brainId);
    sharedInviteBusy.set(std::move(busy));
}

}  // namespace vevu
