#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/time/Calendar.hpp"

namespace vevu::time {

// How the units of a relative date are written: abbreviated ("3 hr. ago",
// "in 2 wk.") or wide ("3 hours ago", "in 2 weeks").
enum class RelativeUnits { abbreviated, wide };

// How far `to` lies from `from` in the largest unit it reaches: whole
// years, else whole months, weeks, days (counted in the calendar, so across
// a clock change a day may be 23 or 25 hours), else elapsed hours, minutes
// and seconds; cut toward zero and negative when `to` is earlier. 23 hours
// back is hours, not a day, even across midnight. Zero seconds for instants
// less than a second apart; nullopt when either instant is not finite or
// lies outside [kEarliestMs, kLatestMs].
struct CalendarDifference {
    CalendarUnit unit = CalendarUnit::second;
    std::int64_t count = 0;
    bool operator==(const CalendarDifference&) const = default;
};
[[nodiscard]] std::optional<CalendarDifference> largestDifference(double from, double to, const Calendar& calendar);

// The instant `ms` written relative to `now` in the calendar's locale, with
// the locale's own word where it has one ("yesterday", "last week", "now"),
// else a count of the largest unit that fits (largestDifference): "23 hours
// ago" for a time yesterday less than a day back, "yesterday" from a whole
// day on. "" when either instant is not finite or lies outside [kEarliestMs,
// kLatestMs], or when the locale cannot be read; formatters are cached per
// thread.
[[nodiscard]] std::string relativeDate(double ms, double now, RelativeUnits units, const Calendar& calendar);

}  // namespace vevu::time
