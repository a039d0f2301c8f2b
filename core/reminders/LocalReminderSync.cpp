/*
 * Compares fire times for the scheduler, with a tolerance that depends on how the pending time was
 * obtained.
 */
#include "reminders/LocalReminderSync.hpp"

#include <cmath>

#include "reminders/LocalReminderTiming.hpp"

namespace vevu::LocalReminderSync {
namespace {

constexpr double exactTolerance = 2;
constexpr double calendarTolerance = 90;

}  // namespace

bool pendingMatches(double fireAt, std::optional<double> pendingFireAt, bool exact) noexcept {
    if (!pendingFireAt) return false;
    // Planned 1000 against pending 940 differs by 60: a match for a calendar time, none for an
    // exact one.
    return std::fabs(fireAt - *pendingFireAt) < (exact ? exactTolerance : calendarTolerance);
}

bool shouldSchedule(double fireAt, double now, bool hasMatchingPending, bool armed) noexcept {
    if (hasMatchingPending || armed) return false;
    return LocalReminderTiming::trigger(fireAt, now).has_value();
}

}  // namespace vevu::LocalReminderSync
