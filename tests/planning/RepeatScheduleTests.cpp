// Next due times of repeating todos, as exact instants in pinned zones: every
// step lands on noon of its day, a day or a week apart whatever the clocks
// do in between.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

#include "RepeatTestSupport.hpp"
#include "model/JSONValue.hpp"
#include "planning/RepeatSchedule.hpp"
#include "planning/RepeatStepper.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::berlin;
using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;
using fixtures::repeat::kNaN;
using fixtures::repeat::rule;

// Built on the first call and kept until the program ends. The rows below store its address, so it
// must outlive them; returning a calendar by value would leave those pointers dangling.
const time::Calendar& newYorkFromMonday() {
    static const time::Calendar calendar = RepeatSchedule::calendar(newYork(), "monday");
    return calendar;
}

// One call of nextDue and its answer. Times are milliseconds held as doubles: from is the due time
// being stepped on, now is the moment of asking, and anchor is the one handed in beside the rule,
// which gives way to an anchor stored in the rule itself. An empty expected means that no next due
// time exists.
struct NextDueCase {
    const char* name;
    const char* rule;
    double from;
    double now;
    std::optional<double> anchor;
    std::optional<double> expected;
    // Held by pointer, so the calendar must live as long as the row. The default has weeks
    // starting on Sunday, which matters to the rows that count weeks.
    const time::Calendar* calendar = &newYork();
};

class NextDue : public ::testing::TestWithParam<NextDueCase> {};

// The match is exact to the millisecond, which works because noon is a whole number of
// milliseconds. It also tells an empty answer from a time of 0.
TEST_P(NextDue, LandsOnNoonOfTheExpectedDay) {
    const NextDueCase& c = GetParam();
    EXPECT_EQ(RepeatSchedule::nextDue(c.from, rule(c.rule), c.now, c.anchor, *c.calendar), c.expected) << c.name;
}

// A rule always takes at least one step from the due day, even when that day is still ahead, and
// then goes on until the result falls on a day after today. For the daily rule due on 10 June, the
// first step gives noon on the 11th. That is later than now, 10:00 on the 11th, but it is still
// today, so the answer is the 12th. The weekly rule due on 22 May passes 29 May and 5 June to
// reach 12 June. Intervals in weeks step from the due day and leave the anchor aside.
INSTANTIATE_TEST_SUITE_P(
    FixedSteps, NextDue,
    ::testing::Values(
        NextDueCase{"daily due yesterday gives tomorrow", R"({"kind":"daily"})", localMs(2025, 6, 10, 9, 0, -4),
                    kWednesday10, std::nullopt, localMs(2025, 6, 12, 12, 0, -4)},
        NextDueCase{"daily completed on its day gives tomorrow", R"({"kind":"daily"})", localMs(2025, 6, 11, 9, 0, -4),
                    kWednesday10, std::nullopt, localMs(2025, 6, 12, 12, 0, -4)},
        NextDueCase{"daily due next week steps once", R"({"kind":"daily"})", localMs(2025, 6, 18, 9, 0, -4),
                    kWednesday10, std::nullopt, localMs(2025, 6, 19, 12, 0, -4)},
        NextDueCase{"weekly due 20 days ago gives day 21", R"({"kind":"weekly"})", localMs(2025, 5, 22, 9, 0, -4),
                    kWednesday10, std::nullopt, localMs(2025, 6, 12, 12, 0, -4)},
        NextDueCase{"interval of 2 weeks ignores the anchor",
                    R"({"kind":"interval","every":2,"unit":"week","anchorAt":1})", localMs(2025, 6, 5, 9, 0, -4),
                    localMs(2025, 6, 5, 10, 0, -4), std::nullopt, localMs(2025, 6, 19, 12, 0, -4)},
        NextDueCase{"times never schedules", R"({"kind":"times","count":2})", kWednesday10, kWednesday10, std::nullopt,
                    std::nullopt},
        NextDueCase{"none never schedules", R"({"kind":"none"})", kWednesday10, kWednesday10, std::nullopt,
                    std::nullopt},
        NextDueCase{"unknown never schedules", R"({"kind":"yearly"})", kWednesday10, kWednesday10, std::nullopt,
                    std::nullopt}));

// Months are not clamped: the day number runs on into the next month.
INSTANTIATE_TEST_SUITE_P(
    Months, NextDue,
    ::testing::Values(
        NextDueCase{"January 31 gives March 3 in a common year", R"({"kind":"monthly"})",
                    localMs(2025, 1, 31, 9, 0, -5), localMs(2025, 1, 31, 10, 0, -5), std::nullopt,
                    localMs(2025, 3, 3, 12, 0, -5)},
        NextDueCase{"January 31 gives March 2 in a leap year", R"({"kind":"monthly"})", localMs(2024, 1, 31, 9, 0, -5),
                    localMs(2024, 1, 31, 10, 0, -5), std::nullopt, localMs(2024, 3, 2, 12, 0, -5)},
        NextDueCase{"March 3 gives April 3", R"({"kind":"monthly"})", localMs(2025, 3, 3, 12, 0, -5),
                    localMs(2025, 3, 3, 13, 0, -5), std::nullopt, localMs(2025, 4, 3, 12, 0, -4)},
        NextDueCase{"March 15 gives April 15", R"({"kind":"monthly"})", localMs(2025, 3, 15, 9, 0, -4),
                    localMs(2025, 3, 15, 10, 0, -4), std::nullopt, localMs(2025, 4, 15, 12, 0, -4)},
        NextDueCase{"every 14 months crosses the year", R"({"kind":"interval","every":14,"unit":"month"})",
                    localMs(2025, 12, 31, 9, 0, -5), localMs(2025, 12, 31, 10, 0, -5), std::nullopt,
                    localMs(2027, 3, 3, 12, 0, -5)},
        NextDueCase{"custom monthly moves up to the anchor's day first",
                    R"({"kind":"custom","every":1,"unit":"month","anchorAt":1748188800000})",  // May 25 2025 12:00 EDT
                    localMs(2025, 6, 20, 9, 0, -4), localMs(2025, 6, 20, 10, 0, -4), std::nullopt,
                    localMs(2025, 7, 25, 12, 0, -4)},
        NextDueCase{"custom monthly past the anchor's day keeps its own",
                    R"({"kind":"custom","every":1,"unit":"month","anchorAt":1748188800000})",
                    localMs(2025, 6, 28, 9, 0, -4), localMs(2025, 6, 28, 10, 0, -4), std::nullopt,
                    localMs(2025, 7, 28, 12, 0, -4)},
        NextDueCase{"custom every 2 months from the 31st", R"({"kind":"custom","every":2,"unit":"month"})",
                    localMs(2025, 8, 31, 9, 0, -4), localMs(2025, 8, 31, 10, 0, -4), std::nullopt,
                    localMs(2025, 10, 31, 12, 0, -4)}));

INSTANTIATE_TEST_SUITE_P(
    DaysFromAnAnchor, NextDue,
    ::testing::Values(NextDueCase{"every 3 days from the 1st, due the 5th, gives the 7th",
                                  R"({"kind":"interval","every":3})", localMs(2025, 6, 5, 9, 0, -4),
                                  localMs(2025, 6, 5, 10, 0, -4), localMs(2025, 6, 1, 9, 0, -4),
                                  localMs(2025, 6, 7, 12, 0, -4)},
                      NextDueCase{"the rule's anchor wins over the one handed in",
                                  R"({"kind":"interval","every":3,"anchorAt":1748793600000})",  // June 1 2025 12:00 EDT
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4),
                                  localMs(2025, 6, 2, 9, 0, -4), localMs(2025, 6, 7, 12, 0, -4)},
                      NextDueCase{"without any anchor days count from the due day", R"({"kind":"interval","every":3})",
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4), std::nullopt,
                                  localMs(2025, 6, 8, 12, 0, -4)},
                      NextDueCase{"missed occurrences are skipped on the cadence",
                                  R"({"kind":"custom","every":3,"unit":"day"})", localMs(2025, 6, 1, 9, 0, -4),
                                  kWednesday10, localMs(2025, 6, 1, 9, 0, -4), localMs(2025, 6, 13, 12, 0, -4)},
                      NextDueCase{"days before a later anchor are skipped", R"({"kind":"interval","every":2})",
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4),
                                  localMs(2025, 6, 8, 9, 0, -4), localMs(2025, 6, 8, 12, 0, -4)},
                      NextDueCase{"an anchor beyond the candidates falls back to every days",
                                  R"({"kind":"interval","every":2})", localMs(2025, 6, 5, 9, 0, -4),
                                  localMs(2025, 6, 5, 10, 0, -4), localMs(2025, 6, 30, 9, 0, -4),
                                  localMs(2025, 6, 7, 12, 0, -4)},
                      NextDueCase{"an anchor the calendar cannot place is passed over",
                                  R"({"kind":"interval","every":3,"anchorAt":1e300})", localMs(2025, 6, 5, 9, 0, -4),
                                  localMs(2025, 6, 5, 10, 0, -4), std::nullopt, localMs(2025, 6, 8, 12, 0, -4)}));

// The search begins on the day after the due day, so a rule for Sundays only, due on Sunday 8
// June, gives the 15th and not the same day again. A weekdays rule stored without days counts as
// Monday to Friday.
INSTANTIATE_TEST_SUITE_P(
    Weekdays, NextDue,
    ::testing::Values(NextDueCase{"Mon/Wed/Fri from a Friday gives Monday", R"({"kind":"weekdays","days":[1,3,5]})",
                                  localMs(2025, 6, 13, 9, 0, -4), localMs(2025, 6, 13, 10, 0, -4), std::nullopt,
                                  localMs(2025, 6, 16, 12, 0, -4)},
                      NextDueCase{"workdays from a Wednesday give Thursday", R"({"kind":"weekdays"})",
                                  localMs(2025, 6, 11, 9, 0, -4), kWednesday10, std::nullopt,
                                  localMs(2025, 6, 12, 12, 0, -4)},
                      NextDueCase{"Sundays only from a Sunday give a week on", R"({"kind":"weekdays","days":[0]})",
                                  localMs(2025, 6, 8, 9, 0, -4), localMs(2025, 6, 8, 10, 0, -4), std::nullopt,
                                  localMs(2025, 6, 15, 12, 0, -4)}));

// Weeks are counted between week starts, so where the week starts decides
// which week a Sunday belongs to.
INSTANTIATE_TEST_SUITE_P(
    AnchoredWeeks, NextDue,
    ::testing::Values(NextDueCase{"every 2 weeks on Mon/Thu skips the week between",
                                  R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})",
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4),
                                  localMs(2025, 6, 2, 9, 0, -4), localMs(2025, 6, 16, 12, 0, -4), &newYorkFromMonday()},
                      NextDueCase{"a Sunday ends the anchor's week when weeks start on Monday",
                                  R"({"kind":"custom","every":2,"unit":"week","days":[0]})",
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4),
                                  localMs(2025, 6, 2, 9, 0, -4), localMs(2025, 6, 8, 12, 0, -4), &newYorkFromMonday()},
                      NextDueCase{"a Sunday starts the next week when weeks start on Sunday",
                                  R"({"kind":"custom","every":2,"unit":"week","days":[0]})",
                                  localMs(2025, 6, 5, 9, 0, -4), localMs(2025, 6, 5, 10, 0, -4),
                                  localMs(2025, 6, 2, 9, 0, -4), localMs(2025, 6, 15, 12, 0, -4)},
                      NextDueCase{"from a Monday without anchor, that week's Thursday",
                                  R"({"kind":"custom","every":2,"unit":"week","days":[1,4]})",
                                  localMs(2025, 6, 9, 9, 0, -4), localMs(2025, 6, 9, 10, 0, -4), std::nullopt,
                                  localMs(2025, 6, 12, 12, 0, -4)}));

// New York moves to daylight time on Sunday 9 March 2025 and back on Sunday
// 2 November 2025: those days have 23 and 25 hours.
INSTANTIATE_TEST_SUITE_P(
    ClockChanges, NextDue,
    ::testing::Values(
        NextDueCase{"daily into daylight time", R"({"kind":"daily"})", localMs(2025, 3, 8, 9, 0, -5),
                    localMs(2025, 3, 8, 10, 0, -5), std::nullopt, localMs(2025, 3, 9, 12, 0, -4)},
        NextDueCase{"weekly out of daylight time", R"({"kind":"weekly"})", localMs(2025, 10, 30, 9, 0, -4),
                    localMs(2025, 10, 30, 10, 0, -4), std::nullopt, localMs(2025, 11, 6, 12, 0, -5)},
        NextDueCase{"a 23-hour day still counts as one", R"({"kind":"interval","every":2})",
                    localMs(2025, 3, 8, 9, 0, -5), localMs(2025, 3, 8, 10, 0, -5), std::nullopt,
                    localMs(2025, 3, 10, 12, 0, -4)},
        NextDueCase{"a 25-hour day still counts as one", R"({"kind":"interval","every":2})",
                    localMs(2025, 11, 1, 9, 0, -4), localMs(2025, 11, 1, 10, 0, -4), std::nullopt,
                    localMs(2025, 11, 3, 12, 0, -5)},
        NextDueCase{"two weeks across the change are two weeks",
                    R"({"kind":"custom","every":2,"unit":"week","days":[1]})", localMs(2025, 3, 3, 9, 0, -5),
                    localMs(2025, 3, 3, 10, 0, -5), std::nullopt, localMs(2025, 3, 17, 12, 0, -4)},
        NextDueCase{"monthly from before the change", R"({"kind":"monthly"})", localMs(2025, 10, 15, 23, 30, -4),
                    localMs(2025, 10, 16, 1, 0, -4), std::nullopt, localMs(2025, 11, 15, 12, 0, -5)}));

// The day of an instant, and so its noon, depends on the calendar's zone.
INSTANTIATE_TEST_SUITE_P(
    Zones, NextDue,
    ::testing::Values(NextDueCase{"late evening in New York", R"({"kind":"daily"})", localMs(2025, 6, 10, 23, 30, -4),
                                  localMs(2025, 6, 10, 23, 30, -4), std::nullopt, localMs(2025, 6, 11, 12, 0, -4)},
                      NextDueCase{"the same instant is the next morning in Berlin", R"({"kind":"daily"})",
                                  localMs(2025, 6, 10, 23, 30, -4), localMs(2025, 6, 10, 23, 30, -4), std::nullopt,
                                  localMs(2025, 6, 12, 12, 0, 2), &berlin()},
                      NextDueCase{"Berlin's own clock change", R"({"kind":"daily"})", localMs(2025, 3, 29, 9, 0, 1),
                                  localMs(2025, 3, 29, 10, 0, 1), std::nullopt, localMs(2025, 3, 30, 12, 0, 2),
                                  &berlin()}));

// Infinity needs its own row beside NaN: a test for NaN alone lets it through, and no number of
// steps would ever bring it nearer.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A broken due time or clock gives no next due time, never one in 1970.
INSTANTIATE_TEST_SUITE_P(
    UnusableTimes, NextDue,
    ::testing::Values(
        NextDueCase{"due time not a number", R"({"kind":"daily"})", kNaN, kWednesday10, std::nullopt, std::nullopt},
        NextDueCase{"due time infinite", R"({"kind":"weekly"})", kInf, kWednesday10, std::nullopt, std::nullopt},
        NextDueCase{"due time beyond the calendar", R"({"kind":"monthly"})", 1e300, kWednesday10, std::nullopt,
                    std::nullopt},
        NextDueCase{"due time before year 1", R"({"kind":"monthly"})", localMs(-50, 3, 1, 9, 0, 0), kWednesday10,
                    std::nullopt, std::nullopt},
        NextDueCase{"now not a number", R"({"kind":"daily"})", kWednesday10, kNaN, std::nullopt, std::nullopt},
        NextDueCase{"stepping past the calendar's end", R"({"kind":"interval","every":99,"unit":"month"})",
                    time::kLatestMs - 86'400'000.0, kWednesday10, std::nullopt, std::nullopt}));

// sys_days arithmetic, independent of the calendar under test.
double noonInNewYorkDaysAfter(std::chrono::year_month_day day, int days, int utcOffsetHours) {
    // Adding to a day count instead of to the day field lets the sum roll over months, years and
    // leap days.
    const std::chrono::year_month_day later{std::chrono::sys_days(day) + std::chrono::days(days)};
    // Chrono's month and day convert explicitly to unsigned only, hence the double casts. The
    // offset is taken as given and not looked up, so the caller must pass the one in force on the
    // resulting day.
    return localMs(static_cast<int>(later.year()), static_cast<int>(static_cast<unsigned>(later.month())),
                   static_cast<int>(static_cast<unsigned>(later.day())), 12, 0, utcOffsetHours);
}

// The bound on catching up wins over the wish for a day after today. The result is years before
// now and is still returned, so a caller cannot assume that a next due time lies in the future.
TEST(NextDueCatchUp, StopsAfter500ExtraStepsEvenBeforeToday) {
    using namespace std::chrono;
    const double from = localMs(2020, 1, 1, 9, 0, -5);
    // One step and 500 more: 501 days on, 16 May 2021 (daylight time).
    const double expected = noonInNewYorkDaysAfter(2020y / January / 1d, 501, -4);
    // Checks the helper itself: 366 days lead from 1 January 2020 to 1 January 2021, and the other
    // 135 to 16 May.
    EXPECT_EQ(expected, localMs(2021, 5, 16, 12, 0, -4));
    EXPECT_EQ(RepeatSchedule::nextDue(from, rule(R"({"kind":"daily"})"), kWednesday10, std::nullopt, newYork()),
              expected);
}

TEST(NextDueCatchUp, TheWidestSearchStopsAtTheBoundOnItsOwnCadence) {
    // Every 99 weeks on Wednesdays, due a thousand years ago: 500 extra steps
    // of up to 707 candidate days each end before today.
    const RepeatRule everyNinetyNine = rule(R"({"kind":"custom","every":99,"unit":"week","days":[3]})");
    // 501 steps of 99 weeks are 347,193 days, roughly 950 years, so the search from the year 1000
    // ends around 1950. The offset of 0 in the due time is good enough here, since the checks
    // below ask for a range, a weekday and an hour instead of an exact instant.
    const std::optional<double> next =
        RepeatSchedule::nextDue(localMs(1000, 6, 1, 9, 0, 0), everyNinetyNine, kWednesday10, std::nullopt, newYork());
    // Stops the test when there is no value, because the checks below dereference it.
    ASSERT_TRUE(next);
    EXPECT_LT(*next, kWednesday10);
    EXPECT_GT(*next, localMs(1900, 1, 1, 0, 0, 0));
    // The calendar counts weekdays from 1 for Sunday, so the day that the rule stores as 3 is 4
    // here.
    EXPECT_EQ(newYork().weekday(*next), 4) << "a Wednesday";
    EXPECT_EQ(newYork().components(*next)->hour, 12);
}

TEST(LegacyRecurrences, ScheduleThroughTheirRules) {
    // Due Monday 9 June 2025 at 09:00, completed that morning.
    const double due = localMs(2025, 6, 9, 9, 0, -4);
    const double now = localMs(2025, 6, 9, 10, 0, -4);
    const std::pair<TodoRecurrence, std::optional<double>> cases[] = {
        {TodoRecurrence::none, std::nullopt},
        {TodoRecurrence::daily, localMs(2025, 6, 10, 12, 0, -4)},
        {TodoRecurrence::weekly, localMs(2025, 6, 16, 12, 0, -4)},
        {TodoRecurrence::monthly, localMs(2025, 7, 9, 12, 0, -4)},
        // Every 2 weeks on Monday and Thursday, counted from the due day.
        {TodoRecurrence::custom, localMs(2025, 6, 12, 12, 0, -4)},
    };
    for (const auto& [recurrence, expected] : cases) {
        // Made anew for each row, so that no recurrence carries over from the row before.
        Todo todo = fixtures::openTodo("todo-1");
        todo.dueAt = due;
        todo.recurrence = recurrence;
        EXPECT_EQ(RepeatSchedule::nextDue(due, RepeatRule::of(todo), now, std::nullopt, newYork()), expected)
            << rawValue(recurrence);
    }
    // After that Thursday the legacy custom rule skips a week.
    EXPECT_EQ(RepeatSchedule::nextDue(localMs(2025, 6, 12, 9, 0, -4), RepeatRule::legacy(TodoRecurrence::custom),
                                      localMs(2025, 6, 12, 10, 0, -4), due, newYork()),
              localMs(2025, 6, 23, 12, 0, -4));
}

// The calendar counts weekdays from 1 for Sunday, so 2 stands for Monday. Anything but the exact
// lower-case word falls back to Sunday, including an empty string and no setting at all.
TEST(RepeatCalendar, WeeksStartOnMondayOnlyForExactlyMonday) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {"monday", 2}, {"Monday", 1}, {"sunday", 1}, {std::nullopt, 1}, {"", 1}};
    for (const auto& [weekStart, firstWeekday] : cases) {
        const time::Calendar calendar = RepeatSchedule::calendar(berlin(), weekStart);
        EXPECT_EQ(calendar.firstWeekday(), firstWeekday) << weekStart.value_or("nil");
        // Only the first weekday is replaced; the zone comes from the calendar passed in.
        EXPECT_EQ(calendar.zoneId(), "Europe/Berlin");
    }
    // The old week start is not inherited: a calendar that began on Monday goes back to Sunday
    // when asked.
    EXPECT_EQ(RepeatSchedule::calendar(newYorkFromMonday(), "sunday").firstWeekday(), 1);
}

// date() returns noon of the day it works out and carries surplus days and months onwards: 31
// April is 1 May, and month 14 of 2025 is February 2026. Callers can therefore add to a month or
// day without normalising it first, but they must expect the day number to change.
TEST(RepeatStepper, DatesRunOnPastTheEndOfAMonthOrYear) {
    const RepeatSchedule::Stepper stepper(newYork());
    EXPECT_EQ(stepper.date(2025, 4, 31), localMs(2025, 5, 1, 12, 0, -4));
    EXPECT_EQ(stepper.date(2025, 14, 1), localMs(2026, 2, 1, 12, 0, -5));
    EXPECT_EQ(stepper.date(2025, 2, 29), localMs(2025, 3, 1, 12, 0, -5));
    // Years before 1 give no value, so callers have to check the result before using it.
    EXPECT_EQ(stepper.date(0, 1, 1), std::nullopt);
    // One month on from 31 January is 31 February, which in 2025 runs on to 3 March. The time of
    // day is dropped as well: 23:00 goes in and noon comes out.
    EXPECT_EQ(stepper.addingMonths(1, localMs(2025, 1, 31, 23, 0, -5)), localMs(2025, 3, 3, 12, 0, -5));
    // From 00:30 to noon on this day only 10.5 hours pass, not 11.5, so noon must come from the
    // calendar's fields and not from adding hours to the instant.
    EXPECT_EQ(stepper.noon(localMs(2025, 3, 9, 0, 30, -5)), localMs(2025, 3, 9, 12, 0, -4));
}

// The stepper counts weekdays from 0 for Sunday, as the rules do, while the calendar counts from
// 1. Its firstWeekday() is therefore one lower than the calendar's, and mixing the two shifts a
// week by a day. Week starts are given at midnight, unlike the due times, which are at noon.
TEST(RepeatStepper, WeeksStartOnTheCalendarsFirstWeekday) {
    // Saturday 14 June separates the two settings by one day: its week began on Sunday the 8th or
    // on Monday the 9th. The evening hour shows that the time of day does not matter.
    const double saturdayEvening = localMs(2025, 6, 14, 20, 0, -4);
    EXPECT_EQ(RepeatSchedule::Stepper(newYork()).firstWeekday(), 0);
    EXPECT_EQ(RepeatSchedule::Stepper(newYork()).startOfWeek(saturdayEvening), localMs(2025, 6, 8, 0, 0, -4));
    EXPECT_EQ(RepeatSchedule::Stepper(newYorkFromMonday()).firstWeekday(), 1);
    EXPECT_EQ(RepeatSchedule::Stepper(newYorkFromMonday()).startOfWeek(saturdayEvening), localMs(2025, 6, 9, 0, 0, -4));
    // The week of Monday 10 March began before the clock change.
    EXPECT_EQ(RepeatSchedule::Stepper(newYork()).startOfWeek(localMs(2025, 3, 10, 9, 0, -4)),
              localMs(2025, 3, 9, 0, 0, -5));
}

// Rules read from JSON have their defaults filled in, but a kind built in code can reach the
// stepper without them. With no day to look for, Friday 13 June simply moves on to Saturday the
// 14th, and a count of 0 is treated as 1 with the same result.
TEST(RepeatStepper, AWeekdayListBuiltEmptyInCodeGivesTheNextDay) {
    const RepeatSchedule::Stepper stepper(newYork());
    EXPECT_EQ(stepper.nextWeekday({}, localMs(2025, 6, 13, 9, 0, -4)), localMs(2025, 6, 14, 12, 0, -4));
    // A kind built in code with a count of 0 or one past any bound is held to
    // 1-99 rather than dividing by zero or overflowing.
    EXPECT_EQ(stepper.next(RepeatRule::Interval{0, RepeatRule::Unit::day}, localMs(2025, 6, 13, 9, 0, -4),
                           localMs(2025, 6, 13, 9, 0, -4)),
              localMs(2025, 6, 14, 12, 0, -4));
    // Asks only that a day is found. Multiplying the largest int by 7 to get days would overflow,
    // so the count has to be limited before any such arithmetic.
    EXPECT_TRUE(stepper.next(RepeatRule::Custom{std::numeric_limits<int>::max(), RepeatRule::Unit::week, {2}},
                             localMs(2025, 6, 13, 9, 0, -4), localMs(2025, 6, 13, 9, 0, -4)));
}

}  // namespace
}  // namespace vevu
