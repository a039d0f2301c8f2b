// When a repeating todo is due next. Completing a repeating todo asks for the
// next due day here and then puts the old time of day back on it
// (TodoMeta::keepingTime). Pure functions of their arguments.
#pragma once

#include <optional>
#include <string>

#include "planning/RepeatRule.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::RepeatSchedule {

// The calendar repeat arithmetic is done in: the given calendar's zone and
// locale, weeks starting on Monday exactly when the user's week-start
// setting is "monday", else on Sunday.
[[nodiscard]] time::Calendar calendar(const time::Calendar& calendar, const std::optional<std::string>& weekStart);

// The next due time after `from` (milliseconds), at noon of its day in the
// calendar's zone, on a day after the day of `now`: missed occurrences are
// skipped while the rule keeps its cadence. The catch-up takes at most 500
// extra steps; when that bound is reached, or a step stops advancing, the
// last step is the answer even if it is not after today.
//
// Day and week counts run from the anchor: the rule's own `anchorAt`, else
// `anchor`, else `from`; an anchor the calendar cannot place is passed over.
//
// None for a rule that does not repeat on a schedule (`None`, `Times`,
// `Unknown`), and none when `from` or `now` is not a time the calendar can
// place (not finite, or too far from 1970) or a step leaves that range: a
// broken due time never turns into a todo due in 1970.
[[nodiscard]] std::optional<double> nextDue(double from, const RepeatRule& rule, double now,
                                            std::optional<double> anchor, const time::Calendar& calendar);

}  // namespace vevu::RepeatSchedule
