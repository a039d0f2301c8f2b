#include "Vevu/screens/awaits/AwaitActions.hpp"

#include <cmath>

#include "Vevu/model/runtime/Runtime.hpp"
#include "planning/Awaits.hpp"
#include "planning/WaitOnInput.hpp"

namespace vevu::await_actions {

namespace {

constexpr int fallbackHour = 8;

void change(AppModel& model, const std::string& id, VaultWrites::AwaitEdit edit) {
    (void)async::spawn(model.runtime(), model.changeAwait(id, std::move(edit)));
}

}  // namespace

int reminderHour(const AppModel& model) {
    const std::optional<std::int64_t>& hour = model.remoteSnapshot->settings.defaultReminderHour;
    // The range is tested on the 64-bit value, so the cast to int loses nothing: 0 and 23 are
    // kept, 24 and -1 give 8.
    return hour && *hour >= 0 && *hour <= 23 ? static_cast<int>(*hour) : fallbackHour;
}

double nowMs(const AppModel& model) { return std::trunc(model.runtime().clock().nowMillis()); }

double checkAgainAt(const AppModel& model, CheckAgainChoice choice, const time::Calendar& calendar) {
    return Awaits::checkAgainAt(choice, nowMs(model), reminderHour(model), calendar);
}

void end(AppModel& model, const std::string& id, Ending ending) {
    if (model.justStartedAwaitId.get() == id) model.justStartedAwaitId.set(std::nullopt);
    switch (ending) {
        case Ending::gotIt: change(model, id, &AppModel::awaitGotIt); return;
        case Ending::toTodo: change(model, id, &AppModel::awaitToTodo); return;
        case Ending::drop: change(model, id, &AppModel::awaitDrop); return;
    }
}

void waitAgain(AppModel& model, const std::string& id) {
    // Read now and captured by value, so the edit needs no reference to the model when it runs
    // later.
    const std::optional<double> checkOnAt = model.defaultCheckOnAt();
    change(model, id,
           [checkOnAt](const Todo& todo, double now) { return AppModel::awaitWaitAgain(todo, checkOnAt, now); });
}

void checkAgain(AppModel& model, const std::string& id, CheckAgainChoice choice) {
    const double at = checkAgainAt(model, choice, time::Calendar::current());
    change(model, id, [at](const Todo& todo, double now) { return AppModel::awaitCheckAgain(todo, now, at); });
}

void setCheckDate(AppModel& model, const std::string& id, CheckAgainChoice choice) {
    const WaitOnInput input = WaitOnInput::checkOn(checkAgainAt(model, choice, time::Calendar::current()));
    change(model, id, [input](const Todo& todo, double now) { return AppModel::awaitEdit(todo, input, now); });
}

}  // namespace vevu::await_actions
