// The await nudges on the ingest service: an await's due nudge and its chase
// registered, cancelled and tried again. NudgeSync makes the calls off the
// main thread and keeps the retry queue in the settings; the model gives
// todos their nudge ids and stores the ids the service returns through the
// write queue. Each action notes the account's generation when it starts
// and ends quietly when a wipe crossed one of its waits, so that nothing of
// one account's nudges reaches another's queue or vault.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Reply.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"
#include "Vevu/model/state/AccountChanged.hpp"
#include "model/VaultWriteError.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTexts.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/Clock.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "reminders/NudgeSync.hpp"
#include "reminders/ReminderIds.hpp"
#include "reminders/ReminderRoute.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace await_nudges {

using Entry = NudgeRetryQueue::Entry;

// Waits for one answer of NudgeSync. An answer dropped by the model's
// executor (the account's data was wiped meanwhile) ends the wait with
// AccountChangedError.
template <class T, class Start>
async::Task<T> answerOf(Start start) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await async::reply<void>(start);
        } else {
            co_return co_await async::reply<T>(start);
        }
    } catch (const async::NoReply&) {
        throw AccountChangedError();
    }
}

// The due nudge was delivered or called off: nothing left to cancel or
// register.
bool dueNudgeFinished(const Todo& todo) { return todo.nudgeStatus == "sent" || todo.nudgeStatus == "cancelled"; }

bool owesDueNudge(const Todo& todo, double now) {
    return todo.nudgeText && todo.nudgeAt && *todo.nudgeAt > now && !dueNudgeFinished(todo);
}

bool owesChase(const Todo& todo, double now) {
    return todo.isActiveAwait() && todo.followUpAt && *todo.followUpAt > now;
}

std::optional<Todo> firstTodo(const std::vector<Todo>& todos, const std::string& id) {
    for (const Todo& todo : todos) {
        if (todo.id == id) return todo;
    }
    return std::nullopt;
}

void dropEntry(SettingsStore& settings, const Entry& entry) {
    NudgeRetryQueue queue = NudgeRetryQueue::load(settings);
    queue.remove(entry);
    queue.save(settings);
}

// The nudge logic over the client, routed by the signed-in account.
NudgeSync nudgeSync(const AppModel& model, std::unique_ptr<IngestClient> client, exec::MainExecutor main) {
    NudgeSync::Route route = [&model](const std::optional<std::string>& channel) {
        return ReminderRoute::pick(channel, model.account.get());
    };
    NudgeSync::Worker worker = [&pool = model.runtime().pool()](exec::Task job) { pool.submit(std::move(job)); };
    return NudgeSync(std::shared_ptr<IngestClient>(std::move(client)), model.settings(), std::move(route),
                     std::move(main), std::move(worker));
}

}  // namespace await_nudges

exec::MainExecutor AppModel::mainWhileAccountStays() const {
    return [main = runtime_.mainExecutor(), model = this, alive = std::weak_ptr<const bool>(alive_),
            generation = accountGeneration_](exec::Task answer) {
        main([model, alive, generation, answer = std::move(answer)] {
            if (alive.expired() || model->accountGeneration_ != generation) return;
            answer();
        });
    };
}

async::Task<> AppModel::cancelNudge(std::optional<std::string> ingestId) {
    try {
        co_await cancelNudgeOrThrow(std::move(ingestId));
    } catch (const AccountChangedError&) {  // the queue of the account now here is not this one's
    }
}

async::Task<> AppModel::cancelNudgeOrThrow(std::optional<std::string> ingestId) {
    if (!ingestId) co_return;
    std::unique_ptr<IngestClient> client = makeIngestClient();
    if (!client) co_return;
    const NudgeSync sync = await_nudges::nudgeSync(*this, std::move(client), mainWhileAccountStays());
    auto cancel = [&sync, &ingestId](std::function<void()> answer) { sync.cancel(ingestId, std::move(answer)); };
    co_await await_nudges::answerOf<void>(cancel);
}

async::Task<std::optional<std::string>> AppModel::postDueNudge(Todo todo, std::optional<std::string> ingestId) {
    std::unique_ptr<IngestClient> client = makeIngestClient();
    if (!client || !todo.nudgeText || !todo.nudgeAt) co_return std::nullopt;
    const NudgeSync sync = await_nudges::nudgeSync(*this, std::move(client), mainWhileAccountStays());
    auto post = [&sync, &todo, &ingestId](NudgeSync::IdReply answer) {
        sync.registerNudge(*todo.nudgeText, *todo.nudgeAt, todo.nudgeChannel, ingestId,
                           await_nudges::Entry::due(todo.id), std::move(answer));
    };
    co_return co_await await_nudges::answerOf<std::optional<std::string>>(post);
}

async::Task<std::optional<std::string>> AppModel::postChaseNudge(Todo await) {
    if (!await.isActiveAwait() || !await.followUpAt) co_return std::nullopt;
    const std::uint64_t generation = accountGeneration_;
    if (!await.chaseIngestId) {
        await.chaseIngestId = co_await assignNudgeId(await, true);
        checkAccountGeneration(generation);
    }
    std::unique_ptr<IngestClient> client = makeIngestClient();
    if (!client) co_return std::nullopt;
    const NudgeSync sync = await_nudges::nudgeSync(*this, std::move(client), mainWhileAccountStays());
    NudgeSync::ChaseText text = [this, &await](double at) {
        const AwaitTarget target = Awaits::target(await, people.get(), calendarEvents.get());
        return Awaits::checkOnReminderCopy(await, target, at, time::Calendar::current());
    };
    // Without a stored id the chase goes out without one; the service's id
    // is stored afterwards.
    NudgeSync::SaveId keepNone = [](const std::string&) { return false; };
    auto post = [&sync, &await, &text, &keepNone](NudgeSync::IdReply answer) {
        sync.chase(await, text, keepNone, std::move(answer));
    };
    co_return co_await await_nudges::answerOf<std::optional<std::string>>(post);
}

async::Task<> AppModel::postChaseNudges(std::vector<Todo> awaits) {
    const std::uint64_t generation = accountGeneration_;
    try {
        for (Todo& await : awaits) {
            const std::string todoId = await.id;
            const std::optional<std::string> chaseId = co_await postChaseNudge(std::move(await));
            checkAccountGeneration(generation);
            if (chaseId) co_await queueDecidedEdit(reminderIdEdit(todoId, *chaseId));
            checkAccountGeneration(generation);
        }
    } catch (const AccountChangedError&) {  // the awaits went with the wiped data
    }
}

async::Task<> AppModel::postAwaitNudges(std::vector<Todo> awaits) { co_await postChaseNudges(std::move(awaits)); }

async::Task<> AppModel::syncAwaitNudges(AwaitChange change) {
    const std::uint64_t generation = accountGeneration_;
    const AwaitReminderPlan& plan = change.plan;
    const Todo& before = change.before;
    const Todo& after = change.after;
    try {
        if (plan.cancelDue && !await_nudges::dueNudgeFinished(before)) co_await cancelNudgeOrThrow(before.ingestId);
        if (plan.chase == AwaitReminderPlan::Chase::cancel) co_await cancelNudgeOrThrow(before.chaseIngestId);
        std::optional<std::string> dueId;
        if (plan.restoreDue && after.nudgeText && after.nudgeAt) {
            std::optional<std::string> id = after.ingestId;
            if (!id) id = co_await assignNudgeId(after, false);
            checkAccountGeneration(generation);
            dueId = co_await postDueNudge(after, std::move(id));
        }
        std::optional<std::string> chaseId;
        if (plan.chase == AwaitReminderPlan::Chase::schedule) chaseId = co_await postChaseNudge(after);
        checkAccountGeneration(generation);
        if (dueId || chaseId) co_await queueDecidedEdit(reminderIdsEdit(after.id, dueId, chaseId));
    } catch (const AccountChangedError&) {  // the await went with the wiped data
    }
}

async::Task<std::optional<std::string>> AppModel::assignNudgeId(Todo todo, bool chase) {
    std::function<async::Task<std::optional<std::string>>()> assign =
        [this, id = todo.id, chase, generation = accountGeneration_] { return storeNewNudgeId(id, chase, generation); };
    co_return co_await serialVaultWrite<std::optional<std::string>>(std::move(assign));
}

async::Task<std::optional<std::string>> AppModel::storeNewNudgeId(std::string todoId, bool chase,
                                                                  std::uint64_t generation) {
    const std::optional<crypto::SymmetricKey> key = dek.get();
    if (!key || accountGeneration_ != generation) co_return std::nullopt;
    std::string id = NudgeIds::make();
    const std::optional<std::string> dueId = chase ? std::nullopt : std::optional(id);
    const std::optional<std::string> chaseId = chase ? std::optional(id) : std::nullopt;
    try {
        remoteSnapshot.set(VaultWrites::setReminderIds(todoId, dueId, chaseId, remoteSnapshot.get(), *key));
    } catch (const std::exception&) {  // the todo is gone or shared: the nudge goes without an id of ours
        co_return std::nullopt;
    }
    needsPush.set(true);
    persistVault();
    loadCatalog();
    co_return id;
}

AppModel::DecidedEdit AppModel::reminderIdsEdit(std::string todoId, std::optional<std::string> dueId,
                                                std::optional<std::string> chaseId) {
    return [todoId = std::move(todoId), dueId = std::move(dueId), chaseId = std::move(chaseId)](
               const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) -> std::optional<VaultSnapshot> {
        try {
            const Todo held = VaultWrites::findTodo(todoId, snapshot, key);
            const bool dueHeld = !dueId || held.ingestId == dueId;
            const bool chaseHeld = !chaseId || held.chaseIngestId == chaseId;
            if (dueHeld && chaseHeld) return std::nullopt;
            return VaultWrites::setReminderIds(todoId, dueId, chaseId, snapshot, key);
        } catch (const VaultWriteError&) {  // gone or shared meanwhile: the id has no todo to stay on
            return std::nullopt;
        }
    };
}

AppModel::DecidedEdit AppModel::reminderIdEdit(std::string todoId, std::string chaseId) {
    return reminderIdsEdit(std::move(todoId), std::nullopt, std::move(chaseId));
}

async::Task<> AppModel::retryNudges() {
    const std::vector<NudgeRetryQueue::Entry> entries = NudgeRetryQueue::load(settings_).entries;
    if (entries.empty() || !dek->has_value()) co_return;
    const double now = time::truncateMs(runtime_.clock().nowMillis());
    const std::uint64_t generation = accountGeneration_;
    try {
        for (const NudgeRetryQueue::Entry& entry : entries) {
            // Locked meanwhile: the todos are out of sight, not gone, so
            // their entries wait for the next run.
            if (!dek->has_value()) co_return;
            switch (entry.kind) {
                case NudgeRetryQueue::Entry::Kind::due: co_await retryDueNudge(entry.text, now); break;
                case NudgeRetryQueue::Entry::Kind::chase: co_await retryChaseNudge(entry.text, now); break;
                // Without a usable ingest token a cancel waits as it is.
                case NudgeRetryQueue::Entry::Kind::cancel: co_await cancelNudgeOrThrow(entry.text); break;
            }
            checkAccountGeneration(generation);
        }
    } catch (const AccountChangedError&) {  // the queue now here is another account's
    }
}

async::Task<> AppModel::retryDueNudge(std::string todoId, double now) {
    const std::optional<Todo> todo = await_nudges::firstTodo(todos.get(), todoId);
    if (!todo || !await_nudges::owesDueNudge(*todo, now)) {
        await_nudges::dropEntry(settings_, await_nudges::Entry::due(std::move(todoId)));
        co_return;
    }
    const std::uint64_t generation = accountGeneration_;
    std::optional<std::string> id = todo->ingestId;
    if (!id) id = co_await assignNudgeId(*todo, false);
    checkAccountGeneration(generation);
    const std::optional<std::string> dueId = co_await postDueNudge(*todo, std::move(id));
    if (dueId) co_await queueDecidedEdit(reminderIdsEdit(std::move(todoId), dueId, std::nullopt));
}

async::Task<> AppModel::retryChaseNudge(std::string todoId, double now) {
    const std::optional<Todo> todo = await_nudges::firstTodo(todos.get(), todoId);
    if (!todo || !await_nudges::owesChase(*todo, now)) {
        await_nudges::dropEntry(settings_, await_nudges::Entry::chase(std::move(todoId)));
        co_return;
    }
    const std::uint64_t generation = accountGeneration_;
    const std::optional<std::string> chaseId = co_await postChaseNudge(*todo);
    checkAccountGeneration(generation);
    if (chaseId) co_await queueDecidedEdit(reminderIdEdit(std::move(todoId), *chaseId));
}

}  // namespace vevu
