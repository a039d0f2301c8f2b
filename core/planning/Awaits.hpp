// The rules of awaits: things the user waits on from someone or something.
// An await is a todo whose `kind` is "await"; it is active while its status
// is "waiting", and ends as "done" (the answer came) or "dismissed"
// (dropped), or turns back into an ordinary open todo.
//
// Await fields of a todo: `personIds`, `eventId` and `waitingOnLabel` name
// what is waited on; `waitingSince` is when the current wait began;
// `followUpAt` is the check-on time; `followUpCount` and `lastFollowUpAt`
// count and date the chases (a chase also being a move of the check-on time
// or the meeting); `dueAt` with `dateOnly` is the needed-by date, reminded
// of by the todo's nudge; `awaitedSince` and `awaitEndedAt` keep the span
// of a wait that ended.
//
// Every function is pure: times are milliseconds since 1970 and the
// caller's calendar decides where days begin. The operations do not check
// the todo's state; callers start awaits only on `Todo::canBecomeAwait`,
// end or convert only active awaits and reopen only on `canWaitAgain`.
#pragma once

#include <cstdint>
#include <optional>

#include "model/SnapshotSettings.hpp"
#include "model/Todo.hpp"
#include "planning/AwaitChoices.hpp"
#include "planning/WaitOnInput.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::Awaits {

inline constexpr std::int64_t defaultCheckOnDays = 3;
// Monday: the day the weekly sweep of awaits is offered.
inline constexpr int defaultSweepDay = 1;
inline constexpr int meetingAwaitsShown = 3;

// --- Day arithmetic -------------------------------------------------------

// The same wall-clock time `days` calendar days later; the time unchanged
// when the calendar cannot place it. Not rounded.
[[nodiscard]] double addingDays(std::int64_t days, double ms, const time::Calendar& calendar);

// The time's day at `hour`:00:00 (outside 0-23 counts as 8), in whole
// milliseconds; a skipped wall time moves on to the next valid one, a
// repeated one takes the first.
[[nodiscard]] double atHour(int hour, double ms, const time::Calendar& calendar);

// 00:00 of the day after the time's day.
[[nodiscard]] double startOfNextDay(double ms, const time::Calendar& calendar);

// Whole days from the day of `from` to the day of `to`; 0 when `to` lies on
// an earlier day or either time has no day.
[[nodiscard]] std::int64_t daysBetween(double from, double to, const time::Calendar& calendar);

// --- Check-on times -----------------------------------------------------------

// The user's default: "one-week" and "none" exactly, anything else (also no
// settings or no choice) three days.
[[nodiscard]] AwaitCheckOnDefault checkOnDefault(const std::optional<SnapshotSettings>& settings);

// The check-on time a new await gets: 3 or 7 days after `now` at `hour`,
// none when the user chose no check date.
[[nodiscard]] std::optional<double> defaultCheckOnAt(const std::optional<SnapshotSettings>& settings, double now,
                                                     int hour, const time::Calendar& calendar);

// `days` after `now`, at `hour`.
[[nodiscard]] double checkOnAfterDays(std::int64_t days, double now, int hour, const time::Calendar& calendar);
[[nodiscard]] double checkAgainAt(CheckAgainChoice choice, double now, int hour, const time::Calendar& calendar);

// --- Operations on one await -------------------------------------------------

// Makes the todo an active await with the input's people, event, label and
// check-on time (the needed-by time only when the input sets it), stamped
// with `now`; an earlier chase and end are forgotten.
[[nodiscard]] Todo start(Todo todo, const WaitOnInput& input, double now);

// Applies the values the input sets. Moving the check-on time or the
// meeting counts as a chase and stamps `lastFollowUpAt`.
[[nodiscard]] Todo edit(Todo await, const WaitOnInput& input, double now);

// The user chased: check on it again at `at`.
[[nodiscard]] Todo checkAgain(Todo await, double at, double now);

// The answer came: "done", with the span of the wait kept.
[[nodiscard]] Todo gotIt(Todo await, double now);

// No longer waited on: "dismissed", with the span of the wait kept.
[[nodiscard]] Todo drop(Todo await, double now);

// An ended await ("done" or "dismissed") that may be waited on again.
[[nodiscard]] bool canWaitAgain(const Todo& todo);

// Reopens an ended await, keeping when it first began. Its own check-on
// time stays while it is still ahead; otherwise `checkOnAt` is taken.
[[nodiscard]] Todo waitAgain(Todo await, double now, std::optional<double> checkOnAt);

// Back to an ordinary open todo. People, event, label, chases, due date
// and nudge stay, and `awaitEndedAt` records that it was an await.
[[nodiscard]] Todo toTodo(Todo await, double now);

}  // namespace vevu::Awaits
