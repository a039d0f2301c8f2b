// What a capture needs of the await rules: starting an await on a new todo,
// the check-on day arithmetic, and the short day label of an await line.
// These follow the planning rules for awaits exactly; once the planning
// library exists, the capture build should call it instead of this copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Todo.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu::CaptureEngine::detail {

// The todo made an active await (kind "await", status "waiting") on the
// given people, with the check-on time, no event and no waiting label,
// stamped with `now`. People ids are trimmed, blanks and later duplicates
// dropped, and none at all leaves `personIds` absent; a check-on time that
// is not above 0 leaves `followUpAt` absent.
Todo startAwait(Todo todo, const std::vector<std::string>& personIds, std::optional<double> followUpAt, double now);

// The same wall-clock time `days` calendar days later; unchanged when the
// calendar cannot place it.
double addingDays(std::int64_t days, double ms, const time::Calendar& calendar);

// The instant's day at `hour`:00:00 (outside 0-23 counts as 8), cut to
// whole milliseconds.
double atHour(int hour, double ms, const time::Calendar& calendar);

// The check-on time of a new await made at `now` without a date of its own,
// from the user's default ("three-days", "one-week" or "none"; anything
// else counts as three days): that many days later at `hour`, or nothing.
std::optional<double> defaultCheckOnAt(const std::optional<std::string>& choice, double now, int hour,
                                       const time::Calendar& calendar);

// The abbreviated month and the day ("Mar 5" in English) in the user's
// current locale, in the calendar's time zone.
std::string formatDay(double ms, const time::Calendar& calendar);

}  // namespace vevu::CaptureEngine::detail
