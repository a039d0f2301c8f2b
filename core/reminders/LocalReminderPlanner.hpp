// Which local notifications the vault calls for at a given moment: the
// check-ons of awaits, dated todos and dated thoughts, as one list sorted by
// fire time. Pure: the scheduler compares the list with what the
// notification centre holds and arms the difference.
#pragma once

#include <string_view>
#include <vector>

#include "model/Note.hpp"
#include "model/Todo.hpp"
#include "people/VaultPerson.hpp"
#include "planning/CalendarEvent.hpp"
#include "platform/time/Calendar.hpp"
#include "reminders/LocalReminder.hpp"

namespace vevu::LocalReminderPlanner {

// How far back a time may lie and still be reminded of: a reminder that fell
// due while the app was re-planning is not lost.
inline constexpr double graceMs = 120000;

// Every title: the product's name.
inline constexpr std::string_view reminderTitle = "Vevu";

// The reminders for `now` (ms since 1970; its fraction of a millisecond is
// dropped). A time qualifies when it lies strictly after now - graceMs.
//  - Thoughts that are archived or habits hide themselves and every todo
//    and await that belongs to them.
//  - A waiting await with a check-on time (`followUpAt`) gives a check-on
//    reminder, "<todo id>.check-on", whose body says what it waits on (the
//    people and events name its target; `calendar` counts the days).
//  - An open or proposed todo whose nudge is neither "sent" nor
//    "cancelled" gives a completable reminder at `nudgeAt`, else `dueAt`
//    (a past `nudgeAt` is not replaced by `dueAt`). Its body is the trimmed
//    nudge text, else the title; it is time-sensitive unless its time is a
//    date-only due time.
//  - A dated thought gives a reminder of its title unless some todo, in any
//    state, belongs to it.
// Check-ons, then todos, then thoughts, each in input order, stably sorted
// by fire time. A time without a whole second in 64 bits (not finite, or
// beyond +-2^63 s) gives no reminder.
[[nodiscard]] std::vector<LocalReminder> plan(const std::vector<Note>& notes, const std::vector<Todo>& todos,
                                              const std::vector<VaultPerson>& people,
                                              const std::vector<CalendarEvent>& events, double now,
                                              const time::Calendar& calendar);

}  // namespace vevu::LocalReminderPlanner
