// Opening the catalog from the sealed snapshot, and the local reminder plan
// made from it.
#include <algorithm>
#include <iterator>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/catalog/OpenedCatalog.hpp"
#include "Vevu/model/state/ListOrderings.hpp"
#include "model/StarterBrains.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/Clock.hpp"
#include "reminders/LocalReminderPlanner.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu {

void AppModel::loadCatalog() {
    trace_.bootMeasure("load catalog (decrypt)", [this] { decryptCatalog(); });
}

// The rows are opened first, with the pool's threads joining this one while
// it waits; then every field is assigned here, once each and in this order,
// with nothing in between: the same fields and the same notifications as
// opening row after row.
void AppModel::decryptCatalog() {
    if (!dek.get()) {
        clearCatalog();
        return;
    }
    const crypto::SymmetricKey key = *dek.get();
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    OpenedCatalog opened = openCatalog(snapshot, key, {&runtime_.pool(), catalogHelpers_});

    // The starter brains are shown, not stored.
    if (!snapshot.brains.empty()) {
        brains.set(snapshot.brains.rows());
    } else {
        brains.set(StarterBrains::defaults(time::truncateMs(runtime_.clock().nowMillis())));
    }
    tags.set(std::move(opened.tags));
    mentionPeople.set(std::move(opened.mentionPeople));
    notes.set(std::move(opened.notes));
    todos.set(std::move(opened.todos));
    people.set(std::move(opened.people));
    todoTemplates.set(std::move(opened.todoTemplates));
    todoItems.set(std::move(opened.todoItems));
    calendarEvents.set(std::move(opened.calendarEvents));
    referenceCalendarEvents.set(std::move(opened.referenceCalendarEvents));
    calendarColors.set(std::move(opened.calendarColors));
    searchFiles.set(std::move(opened.searchFiles));

    const auto hasId = [](const auto& list, const std::string& id) {
        return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.id == id; });
    };
    if (const auto open = windowTodoId.get(); open && !hasId(todos.get(), *open)) storeWindowTodoId(std::nullopt);
    if (const auto selected = selectedNoteId.get(); selected && !hasId(notes.get(), *selected)) {
        selectedNoteId.set(std::nullopt);
    }
    syncLocalReminders();
}

void AppModel::setCatalogHelpers(std::size_t helpers) { catalogHelpers_ = helpers; }

std::vector<LocalReminder> AppModel::localReminderPlan() const {
    const double now = runtime_.clock().nowMillis();
    const time::Calendar calendar = time::Calendar::current();
    const std::optional<std::string> me = account.get() ? std::optional(account.get()->id) : std::nullopt;
    const std::vector<Todo> sharedTodos = SharedTodoWrites::reminderTodos(sharedBrains.get(), me);
    std::vector<LocalReminder> plan =
        LocalReminderPlanner::plan(notes.get(), todos.get(), people.get(), calendarEvents.get(), now, calendar);
    std::vector<LocalReminder> shared = LocalReminderPlanner::plan({}, sharedTodos, {}, {}, now, calendar);
    std::move(shared.begin(), shared.end(), std::back_inserter(plan));
    return orderPlannedReminders(std::move(plan));
}

void AppModel::syncLocalReminders() {
    if (!dek.get()) return;
    lastReminderPlan.set(runtime_.clock().nowMillis());
    reminderScheduler_.sync(localReminderPlan());
}

}  // namespace vevu
