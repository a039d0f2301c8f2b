// Awaits: the list, the check-on time offered for a new one, the one entry
// that changes an await with the changes the await screens pass to it, the
// just-started marker and the dismissal of the await sweep. An effective
// change is handed to the nudges only once it is written.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/edits/TodoActionEdits.hpp"
#include "planning/Awaits.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

std::vector<Todo> AppModel::awaits() const {
    std::vector<Todo> found;
    for (const Todo& todo : todos.get()) {
        if (todo.isAwait()) found.push_back(todo);
    }
    return found;
}

std::optional<AppModel::Date> AppModel::defaultCheckOnAt() const {
    const SnapshotSettings& settings = remoteSnapshot->settings;
    const std::int64_t stored = settings.defaultReminderHour.value_or(8);
    // Awaits::atHour takes any hour outside the day as 8 too; the check
    // keeps the narrowing in range.
    const int hour = stored >= 0 && stored <= 23 ? static_cast<int>(stored) : 8;
    return Awaits::defaultCheckOnAt(settings, std::trunc(runtime_.clock().nowMillis()), hour,
                                    time::Calendar::current());
}

// The returned edit has two results: the snapshot to write and, through `made`, the change itself,
// which the nudges need after the write. When changeAwait() finds nothing to change, `made` stays
// empty and nullopt tells the queue that there is nothing to store.
AppModel::DecidedEdit AppModel::changeAwaitEdit(std::string id, VaultWrites::AwaitEdit change,
                                                std::shared_ptr<std::optional<AwaitChange>> made) {
    return [this, id = std::move(id), change = std::move(change), made = std::move(made)](
               const VaultSnapshot& snapshot, const crypto::SymmetricKey& key) -> std::optional<VaultSnapshot> {
        std::optional<AwaitChange> changed =
            VaultWrites::changeAwait(id, snapshot, key, std::trunc(runtime_.clock().nowMillis()), change);
        if (!changed) return std::nullopt;
        // Copied before the move below, which empties `changed`; the snapshot is needed twice,
        // here for the write and inside `made`.
        VaultSnapshot written = changed->snapshot;
        *made = std::move(changed);
        return written;
    };
}

async::Task<> AppModel::changeAwait(std::string id, VaultWrites::AwaitEdit change) {
    auto made = std::make_shared<std::optional<AwaitChange>>();
    DecidedEdit edit = changeAwaitEdit(std::move(id), std::move(change), made);
    // `made` alone does not prove a write, as the edit fills it before its snapshot is stored.
    // Only an applied edit goes on to the nudges.
    if (co_await queueDecidedEdit(std::move(edit)) != EditStored::applied || !*made) co_return;
    co_await syncAwaitNudges(std::move(**made));
}

std::optional<Todo> AppModel::awaitStart(const Todo& todo, const WaitOnInput& input, double now) {
    if (!todo.canBecomeAwait()) return std::nullopt;
    return Awaits::start(todo, input, now);
}

std::optional<Todo> AppModel::awaitStart(const Todo& todo, std::optional<double> checkOnAt, double now) {
    return awaitStart(todo, WaitOnInput::checkOn(checkOnAt), now);
}

std::optional<Todo> AppModel::awaitEdit(const Todo& todo, const WaitOnInput& input, double now) {
    return applyToActiveAwait(todo, now,
                              [&input](Todo await, double at) { return Awaits::edit(std::move(await), input, at); });
}

// Both times are the caller's: `now` stamps the follow-up and the update, `nextCheckOn` becomes
// the new follow-up time.
std::optional<Todo> AppModel::awaitFollowedUp(const Todo& todo, double now, double nextCheckOn) {
    return applyToActiveAwait(todo, now, [nextCheckOn](Todo await, double at) {
        const std::int64_t count = await.followUpCount.value_or(0);
        // A missing count starts at 0, so the first follow-up gives 1 and a stored 4 gives 5. The
        // largest value stays as it is, since adding to it would overflow a signed integer.
        await.followUpCount = count < std::numeric_limits<std::int64_t>::max() ? count + 1 : count;
        await.lastFollowUpAt = at;
        await.followUpAt = nextCheckOn;
        await.updatedAt = at;
        return await;
    });
}

std::optional<Todo> AppModel::awaitGotIt(const Todo& todo, double now) {
    return applyToActiveAwait(todo, now, &Awaits::gotIt);
}

std::optional<Todo> AppModel::awaitToTodo(const Todo& todo, double now) {
    return applyToActiveAwait(todo, now, &Awaits::toTodo);
}

std::optional<Todo> AppModel::awaitDrop(const Todo& todo, double now) {
    return applyToActiveAwait(todo, now, &Awaits::drop);
}

// Does not go through applyToActiveAwait(): the condition here is canWaitAgain(), not that the
// await is active.
std::optional<Todo> AppModel::awaitWaitAgain(const Todo& todo, std::optional<double> checkOnAt, double now) {
    if (!Awaits::canWaitAgain(todo)) return std::nullopt;
    return Awaits::waitAgain(todo, now, checkOnAt);
}

// `at` is the next check time and `now` the stamp of the change. Both are plain doubles, so the
// compiler would not notice them swapped.
std::optional<Todo> AppModel::awaitCheckAgain(const Todo& todo, double now, double at) {
    return applyToActiveAwait(
        todo, now, [at](Todo await, double stamp) { return Awaits::checkAgain(std::move(await), at, stamp); });
}

std::optional<Todo> AppModel::applyToActiveAwait(const Todo& todo, double now,
                                                 const std::function<Todo(Todo, double)>& change) {
    if (!todo.isActiveAwait()) return std::nullopt;
    return change(todo, now);
}

void AppModel::markAwaitStarted(const std::string& id) {
    const std::optional<Todo> todo = catalogTodo(id);
    if (!todo || !todo->canBecomeAwait()) return;
    justStartedAwaitId.set(id);
    const WindowSection::Kind shown = windowSection->kind;
    if (windowTodoId.get() == id && shown != WindowSection::Kind::awaits && shown != WindowSection::Kind::today) {
        windowSection.set(WindowSection::of(WindowSection::Kind::awaits));
    }
}

void AppModel::clearAwaitStarted(const std::string& id) {
    if (justStartedAwaitId.get() != id) return;
    const std::optional<Todo> todo = catalogTodo(id);
    if (todo && todo->isActiveAwait()) return;
    justStartedAwaitId.set(std::nullopt);
}

async::Task<> AppModel::dismissAwaitSweep() {
    DecidedEdit edit = [this](const VaultSnapshot& snapshot, const crypto::SymmetricKey&) {
        return std::optional(setAwaitSweepDismissedAt(snapshot));
    };
    co_await queueDecidedEdit(std::move(edit));
}

VaultSnapshot AppModel::setAwaitSweepDismissedAt(VaultSnapshot snapshot) const {
    return TodoActionEdits::awaitSweepDismissed(std::move(snapshot), runtime_.clock().nowMillis());
}

}  // namespace vevu
