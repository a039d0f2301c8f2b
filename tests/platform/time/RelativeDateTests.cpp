/*
 * Checks the wording of an instant relative to another, and the unit and signed count of the
 * largest difference between two instants. Both are measured on a calendar, whose zone decides the
 * days and whose locale decides the words. Most cases are set around one fixed noon in New York,
 * so the results do not depend on the current time. The supported range is tested at its ends and
 * just outside them.
 */
#include "platform/time/RelativeDate.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "TimeTestSupport.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::localMs;
using vevu::fixtures::newYork;

// Tuesday 2025-12-16, 12:00 in New York.
const double kNoon = localMs(2025, 12, 16, 12, 0, -5);

TEST(RelativeDate, TakesTheLargestUnitThatFitsWithTheLocalesWords) {
    struct Case {
        double ms;
        const char* wide;
        const char* abbreviated;
    };
    // Only complete units count: 4 December is 12 days back, one full week, and 1 March is nine
    // months and 15 days back, so nine months. Where the locale has a word for one unit, such as
    // yesterday, it replaces the number.
    const Case cases[] = {
        {kNoon, "now", "now"},
        {kNoon - 30'000, "30 seconds ago", "30 sec. ago"},
        {kNoon - 5 * 60'000, "5 minutes ago", "5 min. ago"},
        {kNoon + 2 * 3'600'000, "in 2 hours", "in 2 hr."},
        // Yesterday by the calendar, but less than a day back: hours.
        {localMs(2025, 12, 15, 13, 0, -5), "23 hours ago", "23 hr. ago"},
        {localMs(2025, 12, 15, 12, 0, -5), "yesterday", "yesterday"},
        {localMs(2025, 12, 17, 18, 0, -5), "tomorrow", "tomorrow"},
        {localMs(2025, 12, 13, 12, 0, -5), "3 days ago", "3 days ago"},
        {localMs(2025, 12, 4, 12, 0, -5), "last week", "last wk."},
        {localMs(2025, 11, 30, 12, 0, -5), "2 weeks ago", "2 wk. ago"},
        {localMs(2025, 11, 16, 12, 0, -5), "last month", "last mo."},
        {localMs(2025, 3, 1, 12, 0, -5), "9 months ago", "9 mo. ago"},
        {localMs(2020, 12, 16, 12, 0, -5), "5 years ago", "5 yr. ago"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeDate(c.ms, kNoon, RelativeUnits::wide, newYork()), c.wide) << c.wide;
        EXPECT_EQ(relativeDate(c.ms, kNoon, RelativeUnits::abbreviated, newYork()), c.abbreviated) << c.wide;
    }
}

TEST(RelativeDate, CountsDaysOnTheCalendarAcrossAClockChange) {
    // 2025-03-09 lost an hour in New York: noon to noon is 23 hours, yet a day.
    const double mondayNoon = localMs(2025, 3, 10, 12, 0, -4);
    const double sundayNoon = localMs(2025, 3, 9, 12, 0, -4);
    EXPECT_EQ(relativeDate(sundayNoon, mondayNoon, RelativeUnits::wide, newYork()), "yesterday");
}

TEST(RelativeDate, FollowsTheCalendarsLocale) {
    const Calendar berlin("Europe/Berlin", 2, "de_DE");
    const double twoDaysBack = kNoon - 2 * 86'400'000.0;
    // German has a word for two days back, where a plain count would read as a number of days.
    // Berlin has no clock change in between, so the 48 hours are exactly two calendar days.
    EXPECT_EQ(relativeDate(twoDaysBack, kNoon, RelativeUnits::wide, berlin), "vorgestern");
    EXPECT_EQ(relativeDate(kNoon - 3 * 3'600'000.0, kNoon, RelativeUnits::wide, berlin), "vor 3 Stunden");
}

TEST(RelativeDate, InstantsOutsideTheRangeGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double ms : {nan, infinity, -infinity, kLatestMs + 1, kEarliestMs - 1}) {
        EXPECT_EQ(relativeDate(ms, kNoon, RelativeUnits::wide, newYork()), "");
        // The reference instant is held to the same range as the instant described.
        EXPECT_EQ(relativeDate(kNoon, ms, RelativeUnits::abbreviated, newYork()), "");
    }
    // The ends of the range are still written.
    EXPECT_NE(relativeDate(kEarliestMs, kNoon, RelativeUnits::wide, newYork()), "");
    EXPECT_NE(relativeDate(kLatestMs, kNoon, RelativeUnits::wide, newYork()), "");
}

TEST(RelativeDate, LargestDifferenceCountsTowardZero) {
    struct Case {
        double from;
        double to;
        CalendarDifference difference;
    };
    // A unit is taken only once it is complete: 59,999 ms back is -59 seconds, 13 days are one
    // week, and an hour short of a year is 11 months. The sign is positive when the second instant
    // is later. In the last row, a month back from 1 March is 1 February, still after 31 January
    // noon, so one whole month fits; a second would overshoot.
    const Case cases[] = {
        {kNoon, kNoon + 999, {CalendarUnit::second, 0}},
        {kNoon, kNoon - 59'999, {CalendarUnit::second, -59}},
        {kNoon, kNoon + 13 * 86'400'000.0, {CalendarUnit::week, 1}},
        {kNoon, localMs(2026, 12, 16, 11, 0, -5), {CalendarUnit::month, 11}},
        {kNoon, localMs(2026, 12, 16, 12, 0, -5), {CalendarUnit::year, 1}},
        // Jan 31 plus a month stops on Feb 28, which is before Mar 1.
        {localMs(2025, 1, 31, 12, 0, -5), localMs(2025, 3, 1, 0, 0, -5), {CalendarUnit::month, 1}},
        {localMs(2025, 3, 1, 0, 0, -5), localMs(2025, 1, 31, 12, 0, -5), {CalendarUnit::month, -1}},
    };
    for (const Case& c : cases) {
        const auto difference = largestDifference(c.from, c.to, newYork());
        ASSERT_TRUE(difference);
        EXPECT_EQ(difference->unit, c.difference.unit);
        EXPECT_EQ(difference->count, c.difference.count);
    }
    // From one end of the range to the other: hundreds of thousands of years
    // (the calendar's own years, Julian before 1582), counted without overflow.
    const auto whole = largestDifference(kLatestMs, kEarliestMs, newYork());
    // The count is read through the optional below, so the test has to stop here if it is empty.
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->unit, CalendarUnit::year);
    // The count is negative because the walk goes from the latest instant to the earliest. A bound
    // is enough to catch a count that wrapped around or was cut short.
    EXPECT_LT(whole->count, -540'000);
    EXPECT_FALSE(largestDifference(kNoon, std::numeric_limits<double>::quiet_NaN(), newYork()));
}

}  // namespace
