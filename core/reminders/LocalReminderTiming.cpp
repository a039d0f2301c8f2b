/*
 * Picks the trigger by testing how far ahead the fire time lies, from the farthest range down.
 */
#include "reminders/LocalReminderTiming.hpp"

namespace vevu::LocalReminderTiming {

std::optional<Trigger> trigger(double fireAt, double now) noexcept {
    const double ahead = fireAt - now;
    if (ahead > nearTermLimit) return Trigger::calendar();
    if (ahead > 0) return Trigger::interval(ahead);
    // A reminder 60 seconds late still fires, one second from now.
    if (ahead > -grace) return Trigger::interval(1);
    return std::nullopt;
}

}  // namespace vevu::LocalReminderTiming
