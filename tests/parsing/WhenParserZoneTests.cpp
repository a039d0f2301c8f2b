// Date phrases across clock changes and in other zones: every date computation goes
// through the calendar passed in, never the process's zone.
#include <gtest/gtest.h>

#include <optional>

#include "CaptureTestSupport.hpp"
#include "parsing/WhenParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

const time::Calendar& berlin() {
    static const time::Calendar calendar("Europe/Berlin");
    return calendar;
}

struct ZoneCase {
    const char* text;
    double now;
    double expectedAt;
    bool dateOnly;
};

// The phrase read at `now` in New York gives the expected instant and kind.
void expectInNewYork(const ZoneCase& c) {
    const std::optional<ParsedWhen> parsed = WhenParser::parse(c.text, c.now, 8, newYork());
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->at, c.expectedAt) << c.text;
    EXPECT_EQ(parsed->dateOnly, c.dateOnly) << c.text;
}

class SpringForward : public ::testing::TestWithParam<ZoneCase> {};

// New York skips 02:00-03:00 on Sunday 9 March 2025.
TEST_P(SpringForward, InNewYork) { expectInNewYork(GetParam()); }

constexpr double kSaturdayNoonBeforeSpring = localMs(2025, 3, 8, 12, 0, -5);

INSTANTIATE_TEST_SUITE_P(
    Cases, SpringForward,
    ::testing::Values(
        // A skipped wall time moves to the next valid time, 03:00 EDT.
        ZoneCase{"call tomorrow at 2:30am", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 3, 0, -4), false},
        ZoneCase{"call sunday 2am", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 3, 0, -4), false},
        ZoneCase{"call tomorrow at 3:15", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 3, 15, -4), false},
        // A day later keeps the wall clock; hours are elapsed time.
        ZoneCase{"ping in 1 day", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 12, 0, -4), false},
        ZoneCase{"ping in 24 hours", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 13, 0, -4), false},
        ZoneCase{"call tomorrow", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 8, 0, -4), true},
        ZoneCase{"call 3/9", kSaturdayNoonBeforeSpring, localMs(2025, 3, 9, 8, 0, -4), true}));

class FallBack : public ::testing::TestWithParam<ZoneCase> {};

// New York repeats 01:00-02:00 on Sunday 2 November 2025.
TEST_P(FallBack, InNewYork) { expectInNewYork(GetParam()); }

constexpr double kSaturdayNoonBeforeFall = localMs(2025, 11, 1, 12, 0, -4);

INSTANTIATE_TEST_SUITE_P(
    Cases, FallBack,
    ::testing::Values(
        // A repeated wall time takes its first occurrence (still EDT).
        ZoneCase{"call tomorrow at 1:30am", kSaturdayNoonBeforeFall, localMs(2025, 11, 2, 1, 30, -4), false},
        ZoneCase{"call tomorrow", kSaturdayNoonBeforeFall, localMs(2025, 11, 2, 8, 0, -5), true},
        ZoneCase{"ping in 1 day", kSaturdayNoonBeforeFall, localMs(2025, 11, 2, 12, 0, -5), false},
        ZoneCase{"ping in 24 hours", kSaturdayNoonBeforeFall, localMs(2025, 11, 2, 11, 0, -5), false},
        ZoneCase{"call nov 2 at 23:00", kSaturdayNoonBeforeFall, localMs(2025, 11, 2, 23, 0, -5), false}));

TEST(WhenParserZones, WeekdayIsTheCalendarsOwn) {
    // 02:00 UTC on Wednesday 11 June 2025: still Tuesday evening in New York.
    const double now = localMs(2025, 6, 11, 2, 0, 0);
    EXPECT_EQ(WhenParser::parse("x wednesday", now, 8, newYork())->at, localMs(2025, 6, 11, 8, 0, -4));
    EXPECT_EQ(WhenParser::parse("x wednesday", now, 8, berlin())->at, localMs(2025, 6, 18, 8, 0, 2));
}

TEST(WhenParserZones, DefaultHourIsLocalToTheCalendar) {
    const double now = localMs(2025, 6, 11, 10, 0, -4);
    EXPECT_EQ(WhenParser::parse("x tomorrow", now, 8, berlin())->at, localMs(2025, 6, 12, 8, 0, 2));
    EXPECT_EQ(WhenParser::parse("x 2025-12-24 9pm", now, 8, berlin())->at, localMs(2025, 12, 24, 21, 0, 1));
}

}  // namespace
}  // namespace vevu
