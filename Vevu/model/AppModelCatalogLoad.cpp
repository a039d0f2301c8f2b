// Opening the catalog from the sealed snapshot, and the local reminder plan
// made from it.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/catalog/OpenedCatalog.hpp"
#include "Vevu/model/runtime/SharedJobs.hpp"
#include "Vevu/model/state/ListOrderings.hpp"
#include "model/StarterBrains.hpp"
#include "platform/time/Calendar.hpp"
#include "platform/time/Clock.hpp"
#include "reminders/LocalReminderPlanner.hpp"
#include "shared/SharedTodoWrites.hpp"

namespace vevu {

void AppModel::loadCatalog() {
    trace.bootMeasure("load catalog (decrypt)", [this] { decryptCatalog(); });
}

namespace catalog_load {

using Jobs = std::vector<std::function<void()>>;

// Elements compared per job.
constexpr std::size_t elementsPerJob = 1024;

// The catalog's lists, in the order they are assigned.
enum Field : std::size_t {
    tagsField,
    mentionPeopleField,
    notesField,
    todosField,
    peopleField,
    todoTemplatesField,
    todoItemsField,
    calendarEventsField,
    referenceCalendarEventsField,
    calendarColorsField,
    searchFilesField,
    fieldCount,
};
using Differences = std::array<std::atomic<bool>, fieldCount>;

// Jobs that find whether the opened list differs from the one shown, as
// the list's equality would: run by run, by the elements' equality.
template <class T>
void addComparison(Jobs& jobs, const std::vector<T>& shown, const std::vector<T>& opened, std::atomic<bool>& differs) {
    if (shown.size() != opened.size()) {
        differs = true;
        return;
    }
    for (std::size_t begin = 0; begin < shown.size(); begin += elementsPerJob) {
        const auto first = static_cast<std::ptrdiff_t>(begin);
        const auto last = static_cast<std::ptrdiff_t>(std::min(shown.size(), begin + elementsPerJob));
        jobs.emplace_back([&shown, &opened, &differs, first, last] {
            if (differs.load(std::memory_order_relaxed)) return;
            if (!std::equal(shown.begin() + first, shown.begin() + last, opened.begin() + first)) differs = true;
        });
    }
}

template <class K, class V>
void addComparison(Jobs& jobs, const std::map<K, V>& shown, const std::map<K, V>& opened, std::atomic<bool>& differs) {
    jobs.emplace_back([&shown, &opened, &differs] {
        if (shown != opened) differs = true;
    });
}

// Stores a list that differs, keeping the one it replaces in `value`; an
// equal one is not stored, so nobody hears of it.
template <class T>
void assign(Observable<T>& field, T& value, const std::atomic<bool>& differs) {
    if (differs.load()) field.modify([&](T& shown) { std::swap(shown, value); });
}

}  // namespace catalog_load

// The rows are opened first, and the opened lists compared with those shown,
// with the pool's threads joining this one while it waits; then every field
// is assigned here, once each and in this order, with nothing in between:
// the same fields and the same notifications as opening row after row.
void AppModel::decryptCatalog() {
    using namespace catalog_load;
    if (!dek.get()) {
        clearCatalog();
        return;
    }
    const crypto::SymmetricKey key = *dek.get();
    const VaultSnapshot& snapshot = remoteSnapshot.get();
    auto opened = std::make_shared<OpenedCatalog>(openCatalog(snapshot, key, {&runtime_.pool(), catalogHelpers_}));
    OpenedCatalog& o = *opened;

    Differences differs{};
    Jobs comparisons;
    addComparison(comparisons, tags.get(), o.tags, differs[tagsField]);
    addComparison(comparisons, mentionPeople.get(), o.mentionPeople, differs[mentionPeopleField]);
    addComparison(comparisons, notes.get(), o.notes, differs[notesField]);
    addComparison(comparisons, todos.get(), o.todos, differs[todosField]);
    addComparison(comparisons, people.get(), o.people, differs[peopleField]);
    addComparison(comparisons, todoTemplates.get(), o.todoTemplates, differs[todoTemplatesField]);
    addComparison(comparisons, todoItems.get(), o.todoItems, differs[todoItemsField]);
    addComparison(comparisons, calendarEvents.get(), o.calendarEvents, differs[calendarEventsField]);
    addComparison(comparisons, referenceCalendarEvents.get(), o.referenceCalendarEvents,
                  differs[referenceCalendarEventsField]);
    addComparison(comparisons, calendarColors.get(), o.calendarColors, differs[calendarColorsField]);
    addComparison(comparisons, searchFiles.get(), o.searchFiles, differs[searchFilesField]);
    async::runSharedJobs(runtime_.pool(), catalogHelpers_, std::move(comparisons));

    // The starter brains are shown, not stored.
    if (!snapshot.brains.empty()) {
        brains.set(snapshot.brains.rows());
    } else {
        brains.set(StarterBrains::defaults(time::truncateMs(runtime_.clock().nowMillis())));
    }
    assign(tags, o.tags, differs[tagsField]);
    assign(mentionPeople, o.mentionPeople, differs[mentionPeopleField]);
    assign(notes, o.notes, differs[notesField]);
    assign(todos, o.todos, differs[todosField]);
    assign(people, o.people, differs[peopleField]);
    assign(todoTemplates, o.todoTemplates, differs[todoTemplatesField]);
    assign(todoItems, o.todoItems, differs[todoItemsField]);
    assign(calendarEvents, o.calendarEvents, differs[calendarEventsField]);
    assign(referenceCalendarEvents, o.referenceCalendarEvents, differs[referenceCalendarEventsField]);
    assign(calendarColors, o.calendarColors, differs[calendarColorsField]);
    assign(searchFiles, o.searchFiles, differs[searchFilesField]);
    // What was replaced, or opened again unchanged, is freed on the pool:
    // tens of thousands of rows are not the main thread's to free.
    runtime_.pool().submit([leftovers = std::move(opened)] {});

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
