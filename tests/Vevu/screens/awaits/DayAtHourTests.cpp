// A picked day at the reminder hour, on ordinary days and on the two days a
// year New York's clocks change, with hours outside a day.
#include <gtest/gtest.h>

#include "Vevu/screens/awaits/DayAtHour.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

TEST(DayAtHour, GivesTheDayAtTheHourFollowingTheCalendar) {
    struct Case {
        const char* what;
        double date;
        int hour;
        double expected;
    };
    const Case cases[] = {
        {"ordinary day", localMs(2026, 12, 15, 16, 42, -5, 17), 9, localMs(2026, 12, 15, 9, 0, -5)},
        {"midnight kept on its day", localMs(2026, 12, 15, 0, 0, -5), 0, localMs(2026, 12, 15, 0, 0, -5)},
        {"last hour", localMs(2026, 12, 15, 1, 0, -5), 23, localMs(2026, 12, 15, 23, 0, -5)},
        {"hour 24 is 8", localMs(2026, 12, 15, 13, 0, -5), 24, localMs(2026, 12, 15, 8, 0, -5)},
        {"hour 30 is 8", localMs(2026, 12, 15, 13, 0, -5), 30, localMs(2026, 12, 15, 8, 0, -5)},
        {"hour -1 is 8", localMs(2026, 12, 15, 13, 0, -5), -1, localMs(2026, 12, 15, 8, 0, -5)},
        // 02:00 on 8 March 2026 does not exist: the clock goes to 03:00 EDT.
        {"skipped hour", localMs(2026, 3, 8, 12, 0, -4), 2, localMs(2026, 3, 8, 3, 0, -4)},
        // 01:00 on 1 November 2026 comes twice: the first, still EDT.
        {"repeated hour", localMs(2026, 11, 1, 12, 0, -5), 1, localMs(2026, 11, 1, 1, 0, -4)},
        {"fraction dropped", localMs(2026, 12, 15, 13, 0, -5) + 0.75, 9, localMs(2026, 12, 15, 9, 0, -5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dayAtHour(c.date, c.hour, newYork()), c.expected);
    }
}

TEST(DayAtHour, ADateNoCalendarCanPlaceIsKept) { EXPECT_EQ(dayAtHour(9.0e15, 9, newYork()), 9.0e15); }

}  // namespace
}  // namespace vevu
