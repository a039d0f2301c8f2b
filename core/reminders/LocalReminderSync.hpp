// The two decisions a scheduler run makes for each planned reminder, as pure
// functions. Times are seconds since 1970, as doubles.
#pragma once

#include <optional>

namespace vevu::LocalReminderSync {

// Whether a pending request's fire time stands for the planned one: closer
// than 2 seconds when the request carries the time it was made for (`exact`),
// closer than 90 seconds when the time was read back from its calendar minute.
// False when the pending request has no known time.
[[nodiscard]] bool pendingMatches(double fireAt, std::optional<double> pendingFireAt, bool exact) noexcept;

// Whether to arm the reminder: not when an agreeing request is pending or it
// was armed before, and otherwise exactly when it is not 120 seconds or more
// late (when LocalReminderTiming::trigger gives a trigger).
[[nodiscard]] bool shouldSchedule(double fireAt, double now, bool hasMatchingPending, bool armed) noexcept;

}  // namespace vevu::LocalReminderSync
