// The changes the await screens make, each started as a task of the model's
// on the main thread and left to run: the screen neither waits nor shows
// progress, and the model reports a failed write on its error line. Every
// change goes through AppModel::changeAwait, so it applies to the await as
// the vault holds it when the write runs: an await ended or reopened in
// the meantime is left as it is.
//
// Ending an await ("Got it", "Make it a todo", "Drop it") first clears the
// just-started mark when it names that await; waiting again and checking
// again leave the mark alone.
#pragma once

#include <string>

#include "Vevu/model/AppModel.hpp"
#include "planning/AwaitChoices.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::await_actions {

enum class Ending { gotIt, toTodo, drop };

// The hour check-on dates fall at: the synchronised reminder hour, 8 when
// there is none or it is no hour of a day.
[[nodiscard]] int reminderHour(const AppModel& model);
// Now on the model's clock, in whole milliseconds.
[[nodiscard]] double nowMs(const AppModel& model);
// The check-on time a choice gives now.
[[nodiscard]] double checkAgainAt(const AppModel& model, CheckAgainChoice choice, const time::Calendar& calendar);

void end(AppModel& model, const std::string& id, Ending ending);
// Waits again from now on, checking on it at the model's default time.
void waitAgain(AppModel& model, const std::string& id);
// Chased once more: checked on again after the choice's days.
void checkAgain(AppModel& model, const std::string& id, CheckAgainChoice choice);
// Given a check-on date after the choice's days, counting no chase.
void setCheckDate(AppModel& model, const std::string& id, CheckAgainChoice choice);

}  // namespace vevu::await_actions
