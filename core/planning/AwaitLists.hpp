// The questions the screens and the reminder side ask about awaits: which
// todos are awaits, the order of the active and of the ended ones, where a
// check-on time stands against today, whether and why an await needs
// checking now, whether its check-on time comes too late for its needed-by
// date, and what it waits on.
//
// "Today" is the calendar day of `now`, "tomorrow" begins at
// startOfNextDay(now). Ids compare in code-point order.
#pragma once

#include <optional>
#include <vector>

#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/AwaitChoices.hpp"
#include "planning/AwaitTarget.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::Awaits {

// --- Lists ------------------------------------------------------------------

// The awaits among the todos, in order.
[[nodiscard]] std::vector<Todo> only(const std::vector<Todo>& todos);
// The todos that are not awaits, in order.
[[nodiscard]] std::vector<Todo> withoutAwaits(const std::vector<Todo>& todos);

// The active awaits in check-on order: the earliest check-on time first
// (none after every time), then the oldest wait, then id.
[[nodiscard]] std::vector<Todo> sortActive(const std::vector<Todo>& todos);

// Ended awaits (any status but "waiting") and todos that were awaits, the
// latest ended first (`awaitEndedAt`, else `completedAt`, else `updatedAt`),
// then by id.
[[nodiscard]] std::vector<Todo> history(const std::vector<Todo>& todos);

// --- Check-on state -----------------------------------------------------------

// Before today began overdue, before tomorrow today, later otherwise; none
// without a check-on time.
[[nodiscard]] CheckOnState checkOnState(const Todo& todo, double now, const time::Calendar& calendar);

// An active await whose check-on time lies before tomorrow, overdue ones too.
[[nodiscard]] bool isCheckDue(const Todo& todo, double now, const time::Calendar& calendar);

// --- The await's meeting ------------------------------------------------------

// The first event with the await's `eventId`; none without one.
[[nodiscard]] std::optional<CalendarEvent> event(const Todo& todo, const std::vector<CalendarEvent>& events);

// The meeting has ended by `now`, after the wait began, and nobody has
// chased (or moved the check-on time or meeting) since it ended.
[[nodiscard]] bool eventOver(const Todo& todo, const CalendarEvent& event, double now, const time::Calendar& calendar);

// Why an active await needs checking now: its meeting is over, or its
// check-on time has come. A meeting still to come that ends before or when
// the check is due holds the date reason back: its end will be the reason.
[[nodiscard]] std::optional<CheckOnReason> checkOnReason(const Todo& todo, const std::vector<CalendarEvent>& events,
                                                         double now, const time::Calendar& calendar);

// The needed-by date is today or past, or the check-on time falls on the
// day before it or later, too late to chase in time.
[[nodiscard]] bool neededBySoon(const Todo& todo, double now, const time::Calendar& calendar);

// --- What is waited on ----------------------------------------------------------

// The people of `personIds` that still exist, else the meeting (absent when
// the events do not hold it), else the trimmed label, else parked.
[[nodiscard]] AwaitTarget target(const Todo& todo, const std::vector<VaultPerson>& people,
                                 const std::vector<CalendarEvent>& events);

}  // namespace vevu::Awaits
