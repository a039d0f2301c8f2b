// What a todo card says: due labels, repeat labels, reminders; and the time
// arithmetic of the todo editor. Label texts are ICU 72's en_US forms, which
// put a narrow no-break space (U+202F) before AM and PM.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "model/JSONValue.hpp"
#include "planning/TodoMeta.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::berlin;
using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;

// Built on the first call and kept until the program ends, so the rows below can hold its address.
const time::Calendar& germanInBerlin() {
    static const time::Calendar calendar("Europe/Berlin", 2, "de_DE");
    return calendar;
}

struct DueCase {
    const char* name;
    double dueAt;
    bool dateOnly;
    double now;
    std::string label;
    const time::Calendar* calendar = &newYork();
    const time::Calendar* display = &newYork();
};

class DueLabels : public ::testing::TestWithParam<DueCase> {};

TEST_P(DueLabels, NameTheDayAndTime) {
    const DueCase& c = GetParam();
    Todo todo = fixtures::openTodo("todo-1");
    todo.dueAt = c.dueAt;
    if (c.dateOnly) todo.dateOnly = true;
    // due returns an optional, so a missing label fails here as well as a wrong one.
    EXPECT_EQ(TodoMeta::due(todo, c.now, *c.calendar, *c.display), c.label) << c.name;
}

// The last argument of localMs is the offset from UTC in hours, written by hand so the expected
// times don't lean on the calendar being tested. Days are counted by calendar date, not in blocks
// of 24 hours: "the day after is not tomorrow" runs from 04:30 UTC on 9 March to 04:30 UTC on 10
// March, exactly 24 hours, yet lands two dates on because 9 March has only 23 hours. In the German
// row, 20:00 at -4 on 18 June is midnight UTC, which is 02:00 on 19 June in Berlin.
INSTANTIATE_TEST_SUITE_P(
    Cases, DueLabels,
    ::testing::Values(
        DueCase{"date-only tomorrow", localMs(2025, 6, 12, 8, 0, -4), true, kWednesday10, "Tomorrow"},
        DueCase{"later today", localMs(2025, 6, 11, 15, 30, -4), false, kWednesday10, "Today \u00B7 3:30\u202FPM"},
        DueCase{"earlier today", localMs(2025, 6, 11, 0, 5, -4), false, kWednesday10, "Today \u00B7 12:05\u202FAM"},
        DueCase{"yesterday", localMs(2025, 6, 10, 9, 0, -4), false, kWednesday10, "Yesterday \u00B7 9:00\u202FAM"},
        DueCase{"three days ago", localMs(2025, 6, 8, 8, 0, -4), true, kWednesday10, "Sun, Jun 8"},
        DueCase{"next month with a time", localMs(2025, 7, 16, 21, 5, -4), false, kWednesday10,
                "Wed, Jul 16 \u00B7 9:05\u202FPM"},
        DueCase{"dateOnly false keeps the time", localMs(2025, 6, 12, 8, 0, -4), false, kWednesday10,
                "Tomorrow \u00B7 8:00\u202FAM"},
        // Saturday 8 March 2025, 23:30: tomorrow is the day the clocks go forward.
        DueCase{"tomorrow across the clock change", localMs(2025, 3, 9, 23, 0, -4), false,
                localMs(2025, 3, 8, 23, 30, -5), "Tomorrow \u00B7 11:00\u202FPM"},
        DueCase{"the day after is not tomorrow", localMs(2025, 3, 10, 0, 30, -4), false,
                localMs(2025, 3, 8, 23, 30, -5), "Mon, Mar 10 \u00B7 12:30\u202FAM"},
        // The day is decided in the calendar given, the text written in the
        // display's zone and locale: 20:00 in New York is 02:00 the next day
        // in Berlin.
        DueCase{"day from Berlin, text from New York", localMs(2025, 6, 11, 20, 0, -4), false, kWednesday10,
                "Tomorrow \u00B7 8:00\u202FPM", &berlin(), &newYork()},
        DueCase{"day and text from Berlin in German", localMs(2025, 6, 18, 20, 0, -4), false, kWednesday10,
                "Do., 19. Juni \u00B7 02:00", &berlin(), &germanInBerlin()}));

// The rows above run under the suite name Cases/DueLabels, so this plain test can use DueLabels
// without a clash. No due time gives nullopt, not an empty string.
TEST(DueLabels, NoDueTimeNoLabel) {
    EXPECT_EQ(TodoMeta::due(fixtures::openTodo("todo-1"), kWednesday10, newYork(), newYork()), std::nullopt);
}

struct ReminderCase {
    std::optional<double> nudgeAt;
    std::optional<std::string> nudgeStatus;
    std::optional<double> active;
};

// Only the exact words "sent" and "cancelled" switch a reminder off. The match is case-sensitive,
// so "Sent" still gives 500, and so does a status such as "failed". Without a nudge time there is
// no reminder whatever the status says. The function gets no current time, so a time long past
// still counts as active.
TEST(ActiveReminder, IsTheNudgeTimeUntilSentOrCancelled) {
    const ReminderCase cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "pending", std::nullopt},
        {500, std::nullopt, 500},
        {500, "pending", 500},
        {500, "sent", std::nullopt},
        {500, "cancelled", std::nullopt},
        {500, "Sent", 500},
        {500, "failed", 500},
    };
    for (const ReminderCase& c : cases) {
        Todo todo = fixtures::openTodo("todo-1");
        todo.nudgeAt = c.nudgeAt;
        todo.nudgeStatus = c.nudgeStatus;
        EXPECT_EQ(TodoMeta::activeReminder(todo), c.active) << c.nudgeStatus.value_or("nil");
    }
}

struct RepeatLabelCase {
    std::optional<const char*> stored;  // the todo's stored rule, as JSON
    TodoRecurrence recurrence;
    std::optional<std::string> label;
    bool canEdit;
};

// A stored rule wins over recurrence: kind "none" beside daily gives no label and stays editable.
// A rule that can't be read does not fall back to recurrence either, but becomes "Custom repeat"
// and is locked. Having a proper label doesn't make a rule editable, as "3 times a month" shows.
// Day 0 is Sunday and day 6 Saturday, and with the week starting on Monday, [0,6] is worded "Sat,
// Sun".
TEST(RepeatLabels, WordTheRuleAndTellWhetherItCanBeEdited) {
    const RepeatLabelCase cases[] = {
        {std::nullopt, TodoRecurrence::none, std::nullopt, true},
        {std::nullopt, TodoRecurrence::custom, "Every 2 weeks on Mon, Thu", true},
        {R"("daily")", TodoRecurrence::daily, "Custom repeat", false},
        {R"({"kind":"fortnightly"})", TodoRecurrence::none, "Custom repeat", false},
        {R"({"kind":"times","count":3,"period":"month"})", TodoRecurrence::custom, "3 times a month", false},
        {R"({"kind":"weekdays","days":[0,6]})", TodoRecurrence::custom, "Sat, Sun", true},
        {R"({"kind":"none"})", TodoRecurrence::daily, std::nullopt, true},
    };
    for (const RepeatLabelCase& c : cases) {
        Todo todo = fixtures::openTodo("todo-1");
        todo.recurrence = c.recurrence;
        if (c.stored) todo.repeatRule = JSONValue::parse(*c.stored);
        const char* name = c.stored.value_or("legacy");
        EXPECT_EQ(TodoMeta::repeatLabel(todo, "monday"), c.label) << name;
        EXPECT_EQ(TodoMeta::canEditRepeat(todo), c.canEdit) << name;
    }
}

struct DefaultHourCase {
    std::optional<std::int64_t> hour;
    double now;
    double expected;
};

// Hours 0 to 23 are used as given; a missing hour or one outside that range becomes 8. On 2
// November the expected 01:00 is the one at -4, 05:00 UTC, an hour before its repeat at -5.
TEST(TodayAtDefaultHour, SetsTheHourOnTodayInWholeMilliseconds) {
    // The comparison below is exact, so any part of the 0.75 carried into the result would fail
    // the first row.
    const double nowWithFraction = kWednesday10 + 0.75;
    const DefaultHourCase cases[] = {
        {std::nullopt, nowWithFraction, localMs(2025, 6, 11, 8, 0, -4)},
        {24, kWednesday10, localMs(2025, 6, 11, 8, 0, -4)},
        {-1, kWednesday10, localMs(2025, 6, 11, 8, 0, -4)},
        {std::numeric_limits<std::int64_t>::max(), kWednesday10, localMs(2025, 6, 11, 8, 0, -4)},
        {0, kWednesday10, localMs(2025, 6, 11, 0, 0, -4)},
        {23, kWednesday10, localMs(2025, 6, 11, 23, 0, -4)},
        // 02:00 does not exist on 9 March 2025 in New York: the next valid
        // time, 03:00 daylight time.
        {2, localMs(2025, 3, 9, 12, 0, -4), localMs(2025, 3, 9, 3, 0, -4)},
        // 01:00 happens twice on 2 November 2025: the first one.
        {1, localMs(2025, 11, 2, 12, 0, -5), localMs(2025, 11, 2, 1, 0, -4)},
    };
    for (const DefaultHourCase& c : cases) {
        EXPECT_EQ(TodoMeta::todayAtDefaultHour(c.hour, c.now, newYork()), c.expected)
            << (c.hour ? std::to_string(*c.hour) : "nil");
    }
}

// 1e300 milliseconds lies far beyond any date a calendar can name, so the given now comes back
// unchanged instead of a made-up time.
TEST(TodayAtDefaultHour, UsesNowWhenTheCalendarHasNoSuchDay) {
    EXPECT_EQ(TodoMeta::todayAtDefaultHour(9, 1e300, newYork()), 1e300);
}

// Only the hour and minute of time and only the date of day should reach the result.
struct KeepingTimeCase {
    const char* name;
    double time;
    double day;
    double expected;
};

// Days are given at noon, so a result that kept the day's own clock time would show. A skipped
// 02:30 becomes 03:00, the first valid moment, not 03:30. From 9:00 on 8 March to 9:00 on 10 March
// is 47 hours, so adding two days of 24 hours would wrongly give 10:00.
TEST(KeepingTime, PutsTheHourAndMinuteOnTheNewDay) {
    const KeepingTimeCase cases[] = {
        {"seconds are dropped", localMs(2025, 6, 10, 9, 30, -4, 45) + 123, localMs(2025, 6, 20, 12, 0, -4),
         localMs(2025, 6, 20, 9, 30, -4)},
        {"a skipped time moves on", localMs(2025, 3, 1, 2, 30, -5), localMs(2025, 3, 9, 12, 0, -4),
         localMs(2025, 3, 9, 3, 0, -4)},
        {"a repeated time is its first", localMs(2025, 10, 1, 1, 30, -4), localMs(2025, 11, 2, 12, 0, -5),
         localMs(2025, 11, 2, 1, 30, -4)},
        {"across the clock change", localMs(2025, 3, 8, 9, 0, -5), localMs(2025, 3, 10, 12, 0, -4),
         localMs(2025, 3, 10, 9, 0, -4)},
        {"an unreadable time counts as 8:00", std::numeric_limits<double>::quiet_NaN(), localMs(2025, 6, 20, 12, 0, -4),
         localMs(2025, 6, 20, 8, 0, -4)},
    };
    for (const KeepingTimeCase& c : cases) {
        EXPECT_EQ(TodoMeta::keepingTime(c.time, c.day, newYork()), c.expected) << c.name;
    }
    // The hour is read in the calendar's zone: 09:30 in New York is 15:30
    // in Berlin.
    EXPECT_EQ(TodoMeta::keepingTime(localMs(2025, 6, 10, 9, 30, -4), localMs(2025, 6, 20, 12, 0, 2), berlin()),
              localMs(2025, 6, 20, 15, 30, 2));
}

}  // namespace
}  // namespace vevu
