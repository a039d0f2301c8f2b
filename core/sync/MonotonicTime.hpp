// Readings of a monotonic clock, the kind the app keeps for the times of its
// last sync, mailbox pull and check of waiting captures. The schedules that
// decide when those are due again compare such readings, never wall-clock
// times: a wall clock set back would put the last sync in the future and
// hold background sync until the clock caught up.
#pragma once

#include <chrono>
#include <limits>
#include <optional>

namespace vevu {

using MonotonicTime = std::chrono::steady_clock::time_point;

// True when `now` lies at least `wait` (not negative) after `last`; false
// when `last` lies after `now`. Free of overflow for every pair of readings.
[[nodiscard]] constexpr bool hasElapsed(MonotonicTime last, MonotonicTime now, MonotonicTime::duration wait) noexcept {
    using Rep = MonotonicTime::duration::rep;
    const Rep from = last.time_since_epoch().count();
    if (from > std::numeric_limits<Rep>::max() - wait.count()) return false;
    return now.time_since_epoch().count() >= from + wait.count();
}

// True when there was no `last` yet, or `now` lies at least `wait` after it.
[[nodiscard]] constexpr bool dueAfter(std::optional<MonotonicTime> last, MonotonicTime now,
                                      MonotonicTime::duration wait) noexcept {
    return !last || hasElapsed(*last, now, wait);
}

}  // namespace vevu
