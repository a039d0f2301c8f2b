// A day at an hour: the day of a date as the calendar reads it, at hour:00:00
// (an hour outside 0-23 counts as 8). A time the day's clock change skips
// moves on to the next existing one, a time it repeats takes the earlier
// one; when the calendar finds no such time, the date itself. Whole
// milliseconds since 1970, truncated.
#pragma once

#include "platform/time/Calendar.hpp"

namespace vevu {

[[nodiscard]] double dayAtHour(double dateMs, int hour, const time::Calendar& calendar);

}  // namespace vevu
