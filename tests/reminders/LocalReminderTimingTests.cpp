/*
 * Checks the time rules for local reminders at their exact limits, all in seconds relative to one
 * fixed now. The timing half picks a trigger from how far ahead a reminder is. The sync half
 * decides whether a pending request already covers a reminder and whether one still has to be
 * scheduled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "reminders/LocalReminderSync.hpp"
#include "reminders/LocalReminderTiming.hpp"

namespace vevu {
namespace {

using LocalReminderTiming::Trigger;

// Seconds since 1970, where LocalReminder::fireAt counts milliseconds.
constexpr double now = 1'765'900'800;

// Exactly 7200 s ahead is still an interval. A reminder that is due or less than 120 s late fires
// after 1 s, while at 120 s late it gets no trigger. A time that is not a number gets none either.
TEST(LocalReminderTiming, ChoosesTheTriggerByHowFarAheadTheReminderIs) {
    struct Case {
        double ahead;
        std::optional<Trigger> expected;
    };
    const Case cases[] = {
        {7201, Trigger::calendar()},    {7200, Trigger::interval(7200)},
        {30, Trigger::interval(30)},    {0.5, Trigger::interval(0.5)},
        {0, Trigger::interval(1)},      {-30, Trigger::interval(1)},
        {-119.9, Trigger::interval(1)}, {-120, std::nullopt},
        {-3600, std::nullopt},          {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalReminderTiming::trigger(now + c.ahead, now), c.expected) << c.ahead;
    }
    EXPECT_EQ(LocalReminderTiming::grace, 120);
    EXPECT_EQ(LocalReminderTiming::nearTermLimit, 7200);
}

// The seconds count only between intervals; a calendar trigger ignores them, even when they are
// set to 5.
TEST(LocalReminderTiming, CalendarTriggersAreEqualWhateverTheirSeconds) {
    EXPECT_EQ(Trigger::calendar(), (Trigger{Trigger::Kind::calendar, 5}));
    EXPECT_NE(Trigger::interval(1), Trigger::interval(2));
    EXPECT_NE(Trigger::interval(0), Trigger::calendar());
}

// Both limits are exclusive and hold in either direction: an exact time 2 s off and a read one 90
// s off no longer match. Without a pending time there is no match.
TEST(LocalReminderSync, APendingTimeMatchesWithinTwoSecondsWhenExactAndNinetyWhenRead) {
    struct Case {
        std::optional<double> pendingOffset;
        bool exact;
        bool matches;
    };
    const Case cases[] = {
        {1.5, true, true},           {-1.5, true, true},           {2, true, false},   {-2, true, false},
        {89.9, false, true},         {-89.9, false, true},         {90, false, false}, {0, false, true},
        {std::nullopt, true, false}, {std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        const std::optional<double> pending = c.pendingOffset ? std::optional(now + *c.pendingOffset) : std::nullopt;
        EXPECT_EQ(LocalReminderSync::pendingMatches(now, pending, c.exact), c.matches)
            << c.pendingOffset.value_or(-1) << " exact " << c.exact;
    }
}

// A matching pending request or an armed reminder is enough on its own to prevent scheduling.
// Lateness follows the same grace as the trigger: 119 s late still schedules, 120 s does not.
TEST(LocalReminderSync, SchedulesOnlyWhatIsNeitherPendingNorArmedNorTooLate) {
    struct Case {
        double ahead;
        bool hasMatchingPending;
        bool armed;
        bool schedules;
    };
    const Case cases[] = {
        {60, false, false, true},   {60, true, false, false},    {60, false, true, false},
        {-119, false, false, true}, {-120, false, false, false}, {9000, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalReminderSync::shouldSchedule(now + c.ahead, now, c.hasMatchingPending, c.armed), c.schedules)
            << c.ahead;
    }
}

}  // namespace
}  // namespace vevu
