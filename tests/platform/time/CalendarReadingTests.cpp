#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "TimeTestSupport.hpp"
#include "platform/time/Calendar.hpp"

namespace {

using namespace vevu::time;
using vevu::fixtures::kHourMs;
using vevu::fixtures::newYork;
using vevu::fixtures::utcMs;

TEST(CalendarReading, ComponentsAreLocalToTheZone) {
    // 2025-12-16 21:05:30.250 UTC is 16:05 in New York, 22:05 in Berlin.
    const double at = utcMs(2025, 12, 16, 21, 5, 30) + 250;
    const DateComponents expectedNewYork{1, 2025, 12, 16, 16, 5, 30, 250, 3};
    EXPECT_EQ(newYork().components(at), expectedNewYork);
    const DateComponents expectedBerlin{1, 2025, 12, 16, 22, 5, 30, 250, 3};
    EXPECT_EQ(Calendar("Europe/Berlin").components(at), expectedBerlin);
    // A zone offset can move the day and the weekday.
    const auto tokyo = Calendar("Asia/Tokyo").components(at);
    ASSERT_TRUE(tokyo);
    EXPECT_EQ(tokyo->day, 17);
    EXPECT_EQ(tokyo->weekday, 4);
}

TEST(CalendarReading, InstantsBefore1970ReadCorrectly) {
    const DateComponents oneMsBefore{1, 1969, 12, 31, 23, 59, 59, 999, 4};
    EXPECT_EQ(Calendar::utc().components(-1), oneMsBefore);
    const auto bc = Calendar::utc().components(kEarliestMs);
    ASSERT_TRUE(bc);
    EXPECT_EQ(bc->era, 0);
}

TEST(CalendarReading, WeekdayRunsFromSundayOneToSaturdaySeven) {
    for (unsigned day = 0; day < 7; ++day) {
        // 2025-06-08 was a Sunday.
        EXPECT_EQ(newYork().weekday(utcMs(2025, 6, 8 + day, 16)), static_cast<int>(day) + 1) << day;
    }
}

TEST(CalendarReading, StartOfWeekFollowsTheFirstWeekday) {
    const double wednesday = utcMs(2025, 6, 11, 14);  // 10:00 in New York
    EXPECT_EQ(newYork().startOfWeek(wednesday), utcMs(2025, 6, 8, 4));
    EXPECT_EQ(newYork().withFirstWeekday(2).startOfWeek(wednesday), utcMs(2025, 6, 9, 4));
    EXPECT_EQ(newYork().withFirstWeekday(4).startOfWeek(wednesday), utcMs(2025, 6, 11, 4));
    // Saturday as first weekday: the Wednesday belongs to the week from the 7th.
    EXPECT_EQ(newYork().withFirstWeekday(7).startOfWeek(wednesday), utcMs(2025, 6, 7, 4));
}

TEST(CalendarReading, DaysBetweenCountsCalendarDays) {
    struct Case {
        double from;
        double to;
        std::int64_t days;
    };
    const Case cases[] = {
        // 23:59 to 00:01 the next day is one day although only minutes pass.
        {utcMs(2025, 6, 12, 3, 59), utcMs(2025, 6, 12, 4, 1), 1},
        {utcMs(2025, 6, 11, 4, 0), utcMs(2025, 6, 12, 3, 59), 0},
        {utcMs(2025, 6, 12, 4, 1), utcMs(2025, 6, 11, 3, 59), -2},
        // Across the spring-forward day (a 23-hour day) and the whole year.
        {utcMs(2026, 3, 7, 17), utcMs(2026, 3, 9, 13), 2},
        {utcMs(2026, 1, 1, 17), utcMs(2027, 1, 1, 17), 365},
    };
    for (const Case& c : cases) EXPECT_EQ(newYork().daysBetween(c.from, c.to), c.days) << c.from;
}

TEST(CalendarReading, DayNumbersRunOnePerLocalDay) {
    // Saturday 7 March 2026, then the 23-hour Sunday and the Monday after.
    const auto saturday = newYork().dayNumber(utcMs(2026, 3, 8, 4, 59));  // 23:59 EST
    ASSERT_TRUE(saturday);
    EXPECT_EQ(newYork().dayNumber(utcMs(2026, 3, 8, 5, 0)), *saturday + 1);   // 00:00 EST on Sunday
    EXPECT_EQ(newYork().dayNumber(utcMs(2026, 3, 9, 3, 59)), *saturday + 1);  // 23:59 EDT on Sunday
    EXPECT_EQ(newYork().dayNumber(utcMs(2026, 3, 9, 4, 0)), *saturday + 2);   // 00:00 EDT on Monday
    // The same instant is on another day in another zone.
    EXPECT_EQ(Calendar::utc().dayNumber(utcMs(2026, 3, 8, 4, 59)), *saturday + 1);
    EXPECT_FALSE(newYork().dayNumber(std::numeric_limits<double>::quiet_NaN()));
}

TEST(CalendarReading, SameDayDependsOnTheZone) {
    const double lateEvening = utcMs(2025, 6, 12, 3, 30);  // 23:30 on the 11th in New York
    const double morning = utcMs(2025, 6, 11, 13);         // 09:00 on the 11th in New York
    EXPECT_TRUE(newYork().isSameDay(lateEvening, morning));
    EXPECT_FALSE(Calendar::utc().isSameDay(lateEvening, morning));
    EXPECT_FALSE(newYork().isSameDay(lateEvening, std::numeric_limits<double>::quiet_NaN()));
}

TEST(CalendarReading, UnusableInstantsGiveNoAnswer) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf, 1e300, kLatestMs + 1, kEarliestMs - 1}) {
        EXPECT_FALSE(newYork().components(bad)) << bad;
        EXPECT_FALSE(newYork().weekday(bad)) << bad;
        EXPECT_FALSE(newYork().startOfDay(bad)) << bad;
        EXPECT_FALSE(newYork().startOfWeek(bad)) << bad;
        EXPECT_FALSE(newYork().daysBetween(0, bad)) << bad;
        EXPECT_FALSE(newYork().dayNumber(bad)) << bad;
        EXPECT_FALSE(newYork().isSameDay(bad, bad)) << bad;
        EXPECT_FALSE(newYork().settingTime(bad, 9, 0)) << bad;
        EXPECT_FALSE(newYork().addingDays(1, bad)) << bad;
        EXPECT_FALSE(newYork().addingMinutes(1, bad)) << bad;
    }
    EXPECT_TRUE(newYork().components(kLatestMs));
    EXPECT_TRUE(newYork().components(kEarliestMs));
}

// A thread keeps a few ICU calendars; working through more zones than that,
// twice, must still read every instant in its own zone.
TEST(CalendarReading, ManyCalendarsOnOneThreadStayApart) {
    const double noonUtc = utcMs(2025, 12, 16, 12);
    for (int round = 0; round < 2; ++round) {
        for (int offset = -12; offset <= 11; ++offset) {
            // POSIX-style ids: Etc/GMT-3 is three hours east of UTC.
            const Calendar calendar("Etc/GMT" + std::string(offset <= 0 ? "+" : "-") +
                                    std::to_string(std::abs(offset)));
            const auto parts = calendar.components(noonUtc);
            ASSERT_TRUE(parts) << calendar.zoneId();
            EXPECT_EQ(parts->hour, 12 + offset) << calendar.zoneId();
            EXPECT_EQ(calendar.startOfDay(noonUtc), noonUtc - (12 + offset) * kHourMs) << calendar.zoneId();
        }
    }
}

}  // namespace
