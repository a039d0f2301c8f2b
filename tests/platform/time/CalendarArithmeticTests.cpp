/*
 * Checks moving and building instants, given as milliseconds since 1970, through a calendar bound
 * to a time zone. Days and larger units keep the local clock time, so their length in milliseconds
 * varies, while seconds are plain elapsed time. An operation with no valid answer returns an empty
 * result instead of a clamped or wrapped one. Most expected values are written in UTC, so an hour
 * that differs between start and result shows a daylight saving change in New York.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "TimeTestSupport.hpp"
#include "platform/time/Calendar.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::newYork;
using vevu::fixtures::utcMs;

// The day is shortened only in the month where the move ends. Two months from 31 January give 31
// March, not 28 March, so the count is not applied one month at a time. The UTC hour falls from 14
// to 13 there because 09:00 local time is kept across the start of daylight saving.
TEST(CalendarArithmetic, MonthsAndYearsStopAtTheEndOfAShorterMonth) {
    struct Case {
        CalendarUnit unit;
        std::int64_t count;
        double from;
        double expected;
    };
    // 09:00 in New York (EST in winter, EDT from March).
    const Case cases[] = {
        {CalendarUnit::month, 1, utcMs(2026, 1, 31, 14), utcMs(2026, 2, 28, 14)},
        {CalendarUnit::month, 1, utcMs(2024, 1, 31, 14), utcMs(2024, 2, 29, 14)},
        {CalendarUnit::month, 2, utcMs(2026, 1, 31, 14), utcMs(2026, 3, 31, 13)},
        {CalendarUnit::month, -1, utcMs(2026, 3, 31, 13), utcMs(2026, 2, 28, 14)},
        {CalendarUnit::month, 12, utcMs(2025, 12, 15, 14), utcMs(2026, 12, 15, 14)},
        {CalendarUnit::year, 1, utcMs(2024, 2, 29, 14), utcMs(2025, 2, 28, 14)},
        {CalendarUnit::year, 4, utcMs(2024, 2, 29, 14), utcMs(2028, 2, 29, 14)},
        {CalendarUnit::week, 1, utcMs(2026, 3, 2, 14), utcMs(2026, 3, 9, 13)},
        {CalendarUnit::day, 0, utcMs(2026, 3, 2, 14), utcMs(2026, 3, 2, 14)},
        {CalendarUnit::day, 365, utcMs(2025, 6, 11, 13), utcMs(2026, 6, 11, 13)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(newYork().adding(c.unit, c.count, c.from), c.expected)
            << static_cast<int>(c.unit) << " x " << c.count;
    }
}

TEST(CalendarArithmetic, NamedShorthandsMatchTheUnits) {
    // The 31st makes the month shorthand go through the shortening at the end of February as well.
    const double from = utcMs(2026, 1, 31, 14);
    EXPECT_EQ(newYork().addingWeeks(3, from), newYork().addingDays(21, from));
    EXPECT_EQ(newYork().addingMonths(1, from), newYork().adding(CalendarUnit::month, 1, from));
    EXPECT_EQ(newYork().addingYears(1, from), newYork().adding(CalendarUnit::year, 1, from));
}

TEST(CalendarArithmetic, HugeCountsGiveNoAnswerWithoutOverflow) {
    const double now = utcMs(2026, 3, 8, 12);
    const CalendarUnit allUnits[] = {CalendarUnit::second, CalendarUnit::minute, CalendarUnit::hour, CalendarUnit::day,
                                     CalendarUnit::week,   CalendarUnit::month,  CalendarUnit::year};
    // The last two counts are the smallest that overflow 64 bits when weeks are turned into days:
    // INT64_MAX is a multiple of 7, so one more week lands 7 above it. The range has to be checked
    // before multiplying.
    for (std::int64_t count : {INT64_MAX, INT64_MIN, INT64_MAX / 7 + 1, INT64_MIN / 7 - 1}) {
        for (CalendarUnit unit : allUnits) {
            EXPECT_FALSE(newYork().adding(unit, count, now)) << count << " of unit " << static_cast<int>(unit);
        }
    }
    // Counts that do not fit ICU's 32-bit add(), or leave the range when added.
    const std::int64_t beyondInt32[] = {std::int64_t{INT32_MAX}, std::int64_t{INT32_MAX} + 1,
                                        std::int64_t{INT32_MIN} - 1, kMaxDayCount + 1, kMaxDayCount};
    for (std::int64_t count : beyondInt32) {
        // Seconds, minutes and hours are left out because such counts of them can still end at a
        // valid instant.
        for (CalendarUnit unit : {CalendarUnit::day, CalendarUnit::week, CalendarUnit::month, CalendarUnit::year}) {
            EXPECT_FALSE(newYork().adding(unit, count, now)) << count << " of unit " << static_cast<int>(unit);
        }
    }
    // Elapsed units that large are still a real instant.
    EXPECT_EQ(newYork().addingSeconds(INT32_MAX, now), now + INT32_MAX * 1000.0);
}

TEST(CalendarArithmetic, LargeCountsInsideTheRangeStillWork) {
    const auto farFuture = Calendar::utc().addingDays(99'000'000, 0);
    ASSERT_TRUE(farFuture);
    // The product is about 8.55e15, below 2^53, so a double holds it exactly and comparing for
    // equality is sound.
    EXPECT_EQ(*farFuture, 99'000'000 * 86'400'000.0);
    EXPECT_EQ(Calendar::utc().addingDays(-99'000'000, 0), -99'000'000 * 86'400'000.0);
    const auto inYears = Calendar::utc().addingYears(200'000, 0);
    ASSERT_TRUE(inYears);
    // Epoch 0 is in 1970, and 200,000 years later is 201,970.
    EXPECT_EQ(Calendar::utc().components(*inYears)->year, 201'970);
    EXPECT_EQ(Calendar::utc().addingMonths(-12 * 100, 0), utcMs(1870, 1, 1));
}

TEST(CalendarArithmetic, ResultsPastTheSupportedRangeGiveNoAnswer) {
    // The starting instant is itself still valid; it is the sum that leaves the range.
    EXPECT_FALSE(Calendar::utc().addingDays(1, kLatestMs));
    EXPECT_FALSE(Calendar::utc().addingDays(-1, kEarliestMs));
    EXPECT_FALSE(Calendar::utc().addingMonths(1, kLatestMs));
    EXPECT_FALSE(Calendar::utc().addingSeconds(1, kLatestMs));
    EXPECT_FALSE(Calendar::utc().addingYears(kMaxYearCount, 0));
}

TEST(CalendarArithmetic, DatesThatDoNotExistAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // Fields are not carried over: 30 February does not become 2 March, and hour 24 is not the
    // next midnight. Year 0 and negative years are refused, as is a second of 60. The extreme int
    // values must fail without overflowing on the way.
    const Case impossible[] = {
        {2025, 2, 29, 0, 0, 0},      {2025, 2, 30, 0, 0, 0},   {2025, 4, 31, 0, 0, 0},   {0, 1, 1, 0, 0, 0},
        {-5, 1, 1, 0, 0, 0},         {2025, 13, 1, 0, 0, 0},   {2025, 0, 1, 0, 0, 0},    {2025, 1, 0, 0, 0, 0},
        {2025, 1, 32, 0, 0, 0},      {2025, 1, 1, 24, 0, 0},   {2025, 1, 1, -1, 0, 0},   {2025, 1, 1, 9, 60, 0},
        {2025, 1, 1, 9, 0, 60},      {INT_MAX, 1, 1, 0, 0, 0}, {INT_MIN, 1, 1, 0, 0, 0}, {2025, INT_MAX, 1, 0, 0, 0},
        {2025, 1, INT_MIN, 0, 0, 0}, {300'000, 1, 1, 0, 0, 0},
    };
    for (const Case& c : impossible) {
        EXPECT_FALSE(newYork().date(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

TEST(CalendarArithmetic, RealDatesAreMadeInTheCalendarsZone) {
    // The time defaults to local midnight, which is 05:00 UTC in winter.
    EXPECT_EQ(newYork().date(2024, 2, 29), utcMs(2024, 2, 29, 5));
    EXPECT_EQ(newYork().date(2025, 6, 11, 10, 0, 0), utcMs(2025, 6, 11, 14));
    // The last second of the year in New York already belongs to the next year in UTC.
    EXPECT_EQ(newYork().date(2025, 12, 31, 23, 59, 59), utcMs(2026, 1, 1, 4, 59, 59));
    EXPECT_EQ(Calendar::utc().date(2000, 1, 1, 12), utcMs(2000, 1, 1, 12));
    // A zone offset need not be whole hours: 05:30 in Kolkata is midnight UTC.
    EXPECT_EQ(Calendar("Asia/Kolkata").date(2025, 6, 11, 5, 30), utcMs(2025, 6, 11, 0, 0));
    EXPECT_TRUE(Calendar::utc().date(1, 1, 1));
}

TEST(CalendarArithmetic, SettingTheTimeKeepsTheDay) {
    // This is 10:17:45 in New York. The extra 123 ms must be gone from the results, which shows
    // that setting a time also clears the milliseconds.
    const double wednesdayMorning = utcMs(2025, 6, 11, 14, 17, 45) + 123;
    EXPECT_EQ(newYork().settingTime(wednesdayMorning, 9, 30), utcMs(2025, 6, 11, 13, 30));
    // The day that is kept is the local one: 23:59:59 on the 11th is already the 12th in UTC.
    EXPECT_EQ(newYork().settingTime(wednesdayMorning, 23, 59, 59), utcMs(2025, 6, 12, 3, 59, 59));
    EXPECT_EQ(newYork().settingTime(wednesdayMorning, 0, 0), newYork().startOfDay(wednesdayMorning));
    // Each entry has one field just outside its range, and none of them rolls over into the next
    // or previous unit.
    for (auto [hour, minute, second] : {std::tuple{24, 0, 0}, {-1, 0, 0}, {9, 60, 0}, {9, -1, 0}, {9, 0, 60}}) {
        EXPECT_FALSE(newYork().settingTime(wednesdayMorning, hour, minute, second)) << hour << ":" << minute;
    }
}

}  // namespace
