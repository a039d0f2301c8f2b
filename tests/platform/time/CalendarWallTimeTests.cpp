// Clock changes: a skipped local time moves to the next valid time, a
// repeated one takes its first occurrence, and whole days keep the wall clock.
#include <gtest/gtest.h>

#include <string>

#include "TimeTestSupport.hpp"
#include "platform/time/Calendar.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::kHourMs;
using vevu::fixtures::utcMs;

// One local clock reading in a zone and the instant it must resolve to. The first two tests walk
// the same rows, so a row added to the table is checked both through date() and through
// settingTime().
struct WallTimeCase {
    const char* zone;
    int year, month, day, hour, minute;
    // Milliseconds in UTC. A time inside a gap lands on the gap's end and does not carry its
    // minutes over: New York's missing 02:30 on 8 March expects 07:00 UTC, which reads 03:00 EDT,
    // not 03:30.
    double expected;
    const char* why;
};

// 2026 transitions: New York 8 March 02:00 -> 03:00 and 1 November
// 02:00 -> 01:00; Berlin 29 March 02:00 -> 03:00 and 25 October 03:00 ->
// 02:00; London 29 March 01:00 -> 02:00 and 25 October 02:00 -> 01:00.
const WallTimeCase kWallTimes[] = {
    {"America/New_York", 2026, 3, 8, 2, 30, utcMs(2026, 3, 8, 7, 0), "skipped -> 03:00 EDT"},
    {"America/New_York", 2026, 3, 8, 2, 0, utcMs(2026, 3, 8, 7, 0), "start of the gap -> 03:00 EDT"},
    {"America/New_York", 2026, 3, 8, 3, 0, utcMs(2026, 3, 8, 7, 0), "first valid time"},
    {"America/New_York", 2026, 3, 8, 1, 59, utcMs(2026, 3, 8, 6, 59), "last EST minute"},
    {"America/New_York", 2026, 11, 1, 1, 30, utcMs(2026, 11, 1, 5, 30), "repeated -> first, EDT"},
    {"America/New_York", 2026, 11, 1, 2, 0, utcMs(2026, 11, 1, 7, 0), "after the repeat, EST"},
    {"Europe/Berlin", 2026, 3, 29, 2, 30, utcMs(2026, 3, 29, 1, 0), "skipped -> 03:00 CEST"},
    {"Europe/Berlin", 2026, 10, 25, 2, 30, utcMs(2026, 10, 25, 0, 30), "repeated -> first, CEST"},
    {"Europe/London", 2026, 3, 29, 1, 30, utcMs(2026, 3, 29, 1, 0), "skipped -> 02:00 BST"},
    {"Europe/London", 2026, 10, 25, 1, 30, utcMs(2026, 10, 25, 0, 30), "repeated -> first, BST"},
};

TEST(CalendarWallTime, MakingADateFollowsTheWallTimeRules) {
    for (const WallTimeCase& c : kWallTimes) {
        // The result is an optional, and an empty one equals no number, so a refused date fails
        // here without a check of its own.
        EXPECT_EQ(Calendar(c.zone).date(c.year, c.month, c.day, c.hour, c.minute), c.expected)
            << c.zone << ": " << c.why;
    }
}

TEST(CalendarWallTime, SettingTheTimeFollowsTheWallTimeRules) {
    for (const WallTimeCase& c : kWallTimes) {
        const Calendar calendar(c.zone);
        // Start from the evening of that day, after any clock change, so the
        // day's offset differs from the offset of the answer.
        const auto evening = calendar.date(c.year, c.month, c.day, 21, 45);
        ASSERT_TRUE(evening) << c.zone;
        // On 8 March 21:45 in New York is EDT, already 01:45 UTC on the 9th. Setting 01:59 must
        // still give 06:59 UTC on the 8th: the day has to be the local one, and the evening's
        // offset of four hours would give 05:59.
        EXPECT_EQ(calendar.settingTime(*evening, c.hour, c.minute), c.expected) << c.zone << ": " << c.why;
    }
}

TEST(CalendarWallTime, RepeatedHourFromItsSecondOccurrenceStillGivesTheFirst) {
    const Calendar newYork("America/New_York");
    const double secondOneThirty = utcMs(2026, 11, 1, 6, 30);  // 01:30 EST
    const auto parts = newYork.components(secondOneThirty);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->hour, 1);
    EXPECT_EQ(parts->minute, 30);
    // Setting the time an instant already shows is not always a no-op: 06:30 UTC reads 01:30, yet
    // the answer is 05:30 UTC, an hour earlier.
    EXPECT_EQ(newYork.settingTime(secondOneThirty, 1, 30), utcMs(2026, 11, 1, 5, 30));
}

TEST(CalendarWallTime, AddingADayAcrossAClockChangeKeepsNineOClock) {
    struct Case {
        const char* zone;
        double nineBefore;
        double nineAfter;
        double elapsedHours;
    };
    // Each pair is 09:00 local on two neighbouring days. New York's 7 March is on EST (14:00 UTC)
    // and 8 March on EDT (13:00 UTC), so only 23 hours pass; in autumn the same step takes 25.
    const Case cases[] = {
        {"America/New_York", utcMs(2026, 3, 7, 14), utcMs(2026, 3, 8, 13), 23},
        {"America/New_York", utcMs(2026, 10, 31, 13), utcMs(2026, 11, 1, 14), 25},
        {"Europe/Berlin", utcMs(2026, 3, 28, 8), utcMs(2026, 3, 29, 7), 23},
        {"Europe/London", utcMs(2026, 10, 24, 8), utcMs(2026, 10, 25, 9), 25},
    };
    for (const Case& c : cases) {
        const Calendar calendar(c.zone);
        const auto next = calendar.addingDays(1, c.nineBefore);
        EXPECT_EQ(next, c.nineAfter) << c.zone;
        // This checks the table against itself, so a row whose two instants do not span a clock
        // change cannot pass unnoticed.
        EXPECT_EQ((c.nineAfter - c.nineBefore) / kHourMs, c.elapsedHours) << c.zone;
        // Stepping back from the later day must undo the step, with the offset changing the other
        // way.
        EXPECT_EQ(calendar.addingDays(-1, c.nineAfter), c.nineBefore) << c.zone;
        ASSERT_TRUE(next);
        EXPECT_EQ(calendar.components(*next)->hour, 9) << c.zone;
    }
}

// Hours, minutes and seconds move the instant and ignore the wall clock, unlike days: 24 hours
// after 09:00 EST on 7 March is 14:00 UTC on the 8th, which reads 10:00 EDT.
TEST(CalendarWallTime, AddingHoursCountsElapsedTime) {
    const Calendar newYork("America/New_York");
    const double nineBefore = utcMs(2026, 3, 7, 14);
    const auto later = newYork.addingHours(24, nineBefore);
    ASSERT_TRUE(later);
    EXPECT_EQ(*later - nineBefore, 24 * kHourMs);
    EXPECT_EQ(newYork.components(*later)->hour, 10);  // the clock jumped on the way
    EXPECT_EQ(newYork.addingMinutes(90, nineBefore), nineBefore + 1.5 * kHourMs);
    EXPECT_EQ(newYork.addingSeconds(-30, nineBefore), nineBefore - 30'000);
}

TEST(CalendarWallTime, AddingADayOntoASkippedTimeMovesToTheNextValidTime) {
    const Calendar newYork("America/New_York");
    const double twoThirtyTheDayBefore = utcMs(2026, 3, 7, 7, 30);  // 02:30 EST
    // The day is added on the wall clock first, giving 02:30 on 8 March, which does not exist. The
    // result is 03:00 EDT, only 23.5 hours after the start.
    EXPECT_EQ(newYork.addingDays(1, twoThirtyTheDayBefore), utcMs(2026, 3, 8, 7, 0));
}

TEST(CalendarWallTime, StartOfDayOnClockChangeDays) {
    const Calendar newYork("America/New_York");
    EXPECT_EQ(newYork.startOfDay(utcMs(2026, 3, 8, 16)), utcMs(2026, 3, 8, 5));    // 00:00 EST
    EXPECT_EQ(newYork.startOfDay(utcMs(2026, 11, 1, 20)), utcMs(2026, 11, 1, 4));  // 00:00 EDT
    // Berlin's midnight comes before the change at 02:00, so it is still UTC+1 and falls at 23:00
    // UTC on the previous date.
    EXPECT_EQ(Calendar("Europe/Berlin").startOfDay(utcMs(2026, 3, 29, 12)), utcMs(2026, 3, 28, 23));

    // Havana moves its clocks at midnight: 8 March 2026 has no 00:00, and
    // its day starts at 01:00 CDT.
    const Calendar havana("America/Havana");
    const auto start = havana.startOfDay(utcMs(2026, 3, 8, 17));
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, utcMs(2026, 3, 8, 5));
    const DateComponents oneAm{1, 2026, 3, 8, 1, 0, 0, 0, 1};
    // Comparing the whole set of components also catches a start that slipped back to 7 March.
    EXPECT_EQ(havana.components(*start), oneAm);
}

TEST(CalendarWallTime, StartOfDayDropsTheFractionOfAMillisecond) {
    // Taking only whole milliseconds off the instant would leave midnight plus 0.75.
    EXPECT_EQ(Calendar::utc().startOfDay(utcMs(2025, 6, 11, 10) + 0.75), utcMs(2025, 6, 11));
}

}  // namespace
