// What a todo card says about a todo besides its title: the due label, the
// repeat label, the overdue mark and the pending reminder; and the small
// date arithmetic of the todo editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/Todo.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::TodoMeta {

// Open, due, and due before the start of today (a time earlier today is not
// overdue).
[[nodiscard]] bool isOverdue(const Todo& todo, double now, const time::Calendar& calendar);

// The reminder time while it is still to be sent: none when there is none or
// its status is "sent" or "cancelled".
[[nodiscard]] std::optional<double> activeReminder(const Todo& todo);

// "Today", "Tomorrow", "Yesterday" or the date as "Mon, Mar 16", then
// " · " and the short time ("9:05 PM") unless the todo is date-only; none
// without a due time. Which day it is is decided in `calendar`; the date and
// time are written in the locale and zone of `display`, which the app takes
// from the system (time::Calendar::current()).
[[nodiscard]] std::optional<std::string> due(const Todo& todo, double now, const time::Calendar& calendar,
                                             const time::Calendar& display);

// The rule's label (RepeatRule::label); "Custom repeat" for a stored rule
// this version cannot read.
[[nodiscard]] std::optional<std::string> repeatLabel(const Todo& todo, const std::optional<std::string>& weekStart);

// The repeat editor can show the todo's rule: every kind but `Times` and
// `Unknown`.
[[nodiscard]] bool canEditRepeat(const Todo& todo);

// Today at the hour (0-23; 8 when absent or out of range), on the minute, in
// whole milliseconds; `now` when the calendar has no such time.
[[nodiscard]] double todayAtDefaultHour(std::optional<std::int64_t> hour, double now, const time::Calendar& calendar);

// The hour and minute of `timeOfDay` (8:00 when the calendar cannot read it) on
// the day of `day`, seconds dropped, in whole milliseconds; `day` when the
// calendar has no such time. A time a clock change skips moves on to the
// next valid one; a repeated one takes its first occurrence.
[[nodiscard]] double keepingTime(double timeOfDay, double day, const time::Calendar& calendar);

}  // namespace vevu::TodoMeta
