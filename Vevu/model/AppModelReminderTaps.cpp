// What the user does with a shown local reminder: a tap opens what it
// points to, and a Complete click ticks its todo off. The reminder centre
// hands both to the model, which it is bound to when the model is made.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/LocalReminderRoute.hpp"
#include "reminders/ReminderCompletions.hpp"

namespace vevu {

void AppModel::bindReminderCenter() {
    // The centre outlives the model: a click after the model went is
    // dropped.
    const std::weak_ptr<const bool> alive = alive_;
    reminders_.bind([this, alive](const std::optional<std::string>& noteId, const std::string& requestId) {
        if (alive.expired()) return;
        openReminderTarget(noteId, requestId);
    });
    reminders_.onComplete = [this, alive] {
        if (alive.expired()) return;
        (void)async::spawn(runtime_, applyReminderCompletions());
    };
}

void AppModel::openReminderTarget(const std::optional<std::string>& noteId,
                                  const std::optional<std::string>& requestId) {
    if (!signedIn.get()) return;
    const LocalReminderRoute route = LocalReminderRoute::resolve(noteId, requestId, notes.get(), todos.get());
    switch (route.kind) {
        case LocalReminderRoute::Kind::note: openNoteLink(route.id); return;
        case LocalReminderRoute::Kind::await:
            // A check-on of an await deleted meanwhile still shows the awaits.
            windowSection.set(WindowSection::of(WindowSection::Kind::awaits));
            if (catalogTodo(route.id)) setWindowTodoId(route.id);
            break;
        case LocalReminderRoute::Kind::todos:
            windowSection.set(WindowSection::of(WindowSection::Kind::todos));
            if (const std::optional<std::string> entity =
                    requestId ? LocalReminder::entityId(*requestId) : std::nullopt;
                entity && catalogTodo(*entity)) {
                setWindowTodoId(*entity);
            }
            break;
    }
    if (shell) shell->bringToFront();
}

std::optional<Todo> AppModel::sharedCatalogTodo(const std::string& id) const {
    for (const SharedBrainContents& brain : sharedBrains.get()) {
        for (const Todo& todo : brain.todos) {
            if (todo.id == id) return todo;
        }
    }
    return std::nullopt;
}

async::Task<> AppModel::applyReminderCompletions() {
    if (!dek->has_value()) co_return;
    ReminderCompletions completions(settings_);
    const std::vector<std::string> ids = completions.take();
    for (std::size_t next = 0; next < ids.size(); ++next) {
        if (!co_await applyReminderCompletion(ids[next])) continue;
        // Locked while it was written: it may have been refused, and the
        // rest were not read. They wait for the next unlock instead of
        // being dropped; ticking off a todo already done changes nothing.
        if (!dek->has_value()) {
            for (std::size_t left = next; left < ids.size(); ++left) completions.add(ids[left]);
            co_return;
        }
    }
}

async::Task<bool> AppModel::applyReminderCompletion(std::string id) {
    if (const std::optional<Todo> own = catalogTodo(id)) {
        const std::string& status = own->status.rawValue();
        if (own->isAwait() || (status != "open" && status != "proposed")) co_return false;
        co_await setTodoDone(std::move(id), true);
        co_return true;
    }
    // A shared todo only where the shared check-off will take it.
    const std::optional<Todo> shared = sharedCatalogTodo(id);
    if (!shared || shared->status.rawValue() != "open" || !sharedBrainId(id)) co_return false;
    co_await setTodoDone(std::move(id), true);
    co_return true;
}

}  // namespace vevu
