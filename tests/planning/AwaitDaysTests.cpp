// Where await check-on times fall: calendar days and the reminder hour in
// New York, across both clock changes of 2025 (9 March, 2 November).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AwaitTestSupport.hpp"
#include "model/SnapshotSettings.hpp"
#include "planning/Awaits.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;
using fixtures::awaits::kNow;

// Returns an optional because having no settings at all is a case of its own, separate from
// settings that hold no choice.
std::optional<SnapshotSettings> checkOnChoice(std::optional<std::string> choice) {
    SnapshotSettings settings;
    settings.awaitCheckOnDefault = std::move(choice);
    return settings;
}

TEST(AwaitDays, AddingDaysKeepsTheWallClockAndTheFraction) {
    // Adding 24 hours would be wrong on both lines. From 9:30 on 8 March the same wall time is 23
    // hours later, and a full 24 would give 10:30. From 9:30 on 1 November it is 25 hours later,
    // and 24 would give 8:30.
    EXPECT_EQ(Awaits::addingDays(1, localMs(2025, 3, 8, 9, 30, -5), newYork()), localMs(2025, 3, 9, 9, 30, -4));
    EXPECT_EQ(Awaits::addingDays(1, localMs(2025, 11, 1, 9, 30, -4), newYork()), localMs(2025, 11, 2, 9, 30, -5));
    EXPECT_EQ(Awaits::addingDays(-3, kNow + 0.5, newYork()), localMs(2025, 6, 8, 10, 0, -4) + 0.5);
    // A time the calendar cannot place comes back as it was.
    EXPECT_EQ(Awaits::addingDays(1, 9e15, newYork()), 9e15);
    // Here the time is fine but the number of days is out of reach, and the time again comes back
    // unchanged.
    EXPECT_EQ(Awaits::addingDays(400'000'000, kNow, newYork()), kNow);
}

// The time picks the calendar day and the hour replaces its time of day. The name is printed when
// a case fails.
struct AtHourCase {
    const char* name;
    int hour;
    double time;
    double expected;
};

class AwaitAtHour : public ::testing::TestWithParam<AtHourCase> {};

TEST_P(AwaitAtHour, PlacesTheHourOnTheDay) {
    const AtHourCase& c = GetParam();
    EXPECT_EQ(Awaits::atHour(c.hour, c.time, newYork()), c.expected) << c.name;
}

// An hour outside 0 to 23 falls back to 8. On 9 March 2:00 does not exist, so the result is 3:00
// at -4; on 2 November 1:00 comes twice and the earlier one, still at -4, is taken. The first case
// drops the 0.75 ms, whereas addingDays keeps a fraction.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwaitAtHour,
    ::testing::Values(
        AtHourCase{"an hour of the day", 15, kNow + 0.75, localMs(2025, 6, 11, 15, 0, -4)},
        AtHourCase{"an earlier hour of the same day", 6, localMs(2025, 6, 11, 23, 59, -4),
                   localMs(2025, 6, 11, 6, 0, -4)},
        AtHourCase{"hour 24 is out of range", 24, kNow, localMs(2025, 6, 11, 8, 0, -4)},
        AtHourCase{"hour -1 is out of range", -1, kNow, localMs(2025, 6, 11, 8, 0, -4)},
        AtHourCase{"a skipped hour moves on", 2, localMs(2025, 3, 9, 12, 0, -4), localMs(2025, 3, 9, 3, 0, -4)},
        AtHourCase{"a repeated hour takes the first", 1, localMs(2025, 11, 2, 12, 0, -5),
                   localMs(2025, 11, 2, 1, 0, -4)},
        AtHourCase{"after the clock went back", 9, localMs(2025, 11, 2, 12, 0, -5), localMs(2025, 11, 2, 9, 0, -5)}));

TEST(AwaitDays, StartOfNextDay) {
    EXPECT_EQ(Awaits::startOfNextDay(localMs(2025, 6, 11, 23, 59, -4), newYork()), localMs(2025, 6, 12, 0, 0, -4));
    // The clocks change at 2:00, so midnight on 9 March is still at -5, and the midnight after it
    // is at -4. A midnight given as input moves on to the next one instead of returning itself.
    EXPECT_EQ(Awaits::startOfNextDay(localMs(2025, 3, 8, 0, 0, -5), newYork()), localMs(2025, 3, 9, 0, 0, -5));
    EXPECT_EQ(Awaits::startOfNextDay(localMs(2025, 3, 9, 12, 0, -4), newYork()), localMs(2025, 3, 10, 0, 0, -4));
    EXPECT_EQ(Awaits::startOfNextDay(localMs(2025, 11, 2, 12, 0, -5), newYork()), localMs(2025, 11, 3, 0, 0, -5));
}

TEST(AwaitDays, DaysBetweenCountsDaysNeverBelowZero) {
    const time::Calendar& ny = newYork();
    // Midnights crossed are counted, not hours: almost 24 hours within one day give 0, and two
    // minutes from 23:59 to 0:01 give 1. A later time passed first gives 0, not -1.
    EXPECT_EQ(Awaits::daysBetween(localMs(2025, 6, 11, 0, 1, -4), localMs(2025, 6, 11, 23, 59, -4), ny), 0);
    EXPECT_EQ(Awaits::daysBetween(localMs(2025, 6, 11, 23, 59, -4), localMs(2025, 6, 12, 0, 1, -4), ny), 1);
    EXPECT_EQ(Awaits::daysBetween(localMs(2025, 6, 12, 9, 0, -4), localMs(2025, 6, 11, 9, 0, -4), ny), 0);
    // A 23-hour and a 25-hour day are a day each.
    EXPECT_EQ(Awaits::daysBetween(localMs(2025, 3, 8, 12, 0, -5), localMs(2025, 3, 10, 12, 0, -4), ny), 2);
    EXPECT_EQ(Awaits::daysBetween(localMs(2025, 11, 1, 0, 0, -4), localMs(2025, 11, 3, 0, 0, -5), ny), 2);
    // A time the calendar cannot place also counts as 0 days, so a caller cannot tell it from
    // today.
    EXPECT_EQ(Awaits::daysBetween(kNow, 9e15, ny), 0);
}

TEST(AwaitCheckOn, DefaultReadsOnlyTheExactChoices) {
    // Missing settings, a missing choice, an unknown word and a known word in other capitals all
    // end at three days. To turn the default off the text must be exactly "none".
    const struct {
        std::optional<SnapshotSettings> settings;
        AwaitCheckOnDefault expected;
    } cases[] = {
        {std::nullopt, AwaitCheckOnDefault::threeDays},
        {SnapshotSettings{}, AwaitCheckOnDefault::threeDays},
        {checkOnChoice("one-week"), AwaitCheckOnDefault::oneWeek},
        {checkOnChoice("none"), AwaitCheckOnDefault::none},
        {checkOnChoice("three-days"), AwaitCheckOnDefault::threeDays},
        {checkOnChoice("One-Week"), AwaitCheckOnDefault::threeDays},
        {checkOnChoice("NONE"), AwaitCheckOnDefault::threeDays},
        {checkOnChoice(""), AwaitCheckOnDefault::threeDays},
        {checkOnChoice("fortnight"), AwaitCheckOnDefault::threeDays},
    };
    for (const auto& c : cases) {
        // The failure message needs a text even when there are no settings or no choice, so "-"
        // stands for both.
        const std::string given =
            c.settings && c.settings->awaitCheckOnDefault ? *c.settings->awaitCheckOnDefault : "-";
        EXPECT_EQ(Awaits::checkOnDefault(c.settings), c.expected) << given;
    }
}

TEST(AwaitCheckOn, DefaultCheckOnTimes) {
    // kNow is 10:00 on 11 June, so three days on gives 14 June, and the hour passed in then
    // replaces 10:00 with 9:00.
    EXPECT_EQ(Awaits::defaultCheckOnAt(std::nullopt, kNow, 9, newYork()), localMs(2025, 6, 14, 9, 0, -4));
    EXPECT_EQ(Awaits::defaultCheckOnAt(checkOnChoice("one-week"), kNow, 9, newYork()), localMs(2025, 6, 18, 9, 0, -4));
    // The choice "none" gives no time at all, not a time of zero.
    EXPECT_EQ(Awaits::defaultCheckOnAt(checkOnChoice("none"), kNow, 9, newYork()), std::nullopt);
    // Made on Friday before the clock moves: Monday at 8:00 by the new clock.
    EXPECT_EQ(Awaits::defaultCheckOnAt(std::nullopt, localMs(2025, 3, 7, 22, 30, -5), 8, newYork()),
              localMs(2025, 3, 10, 8, 0, -4));
}

TEST(AwaitCheckOn, CheckAgainChoices) {
    // The choices are 1, 3 and 7 days from 11 June, so nextWeek means the 18th and not the start
    // of the coming week.
    const struct {
        CheckAgainChoice choice;
        double expected;
    } cases[] = {
        {CheckAgainChoice::tomorrow, localMs(2025, 6, 12, 8, 0, -4)},
        {CheckAgainChoice::threeDays, localMs(2025, 6, 14, 8, 0, -4)},
        {CheckAgainChoice::nextWeek, localMs(2025, 6, 18, 8, 0, -4)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Awaits::checkAgainAt(c.choice, kNow, 8, newYork()), c.expected) << rawValue(c.choice);
    }
    // The hour 99 falls back to 8 as in atHour, and two days on from 11 June is the 13th.
    EXPECT_EQ(Awaits::checkOnAfterDays(2, kNow, 99, newYork()), localMs(2025, 6, 13, 8, 0, -4));
}

TEST(AwaitChoices, RawValuesReadBack) {
    // Each value must survive the trip to its text and back, so two values sharing a text would
    // fail here.
    for (const AwaitCheckOnDefault value : allAwaitCheckOnDefaults) {
        EXPECT_EQ(awaitCheckOnDefaultFromRawValue(rawValue(value)), value);
    }
    for (const CheckAgainChoice choice : allCheckAgainChoices) {
        EXPECT_EQ(checkAgainChoiceFromRawValue(rawValue(choice)), choice);
    }
    for (const CheckOnState state :
         {CheckOnState::overdue, CheckOnState::today, CheckOnState::later, CheckOnState::none}) {
        EXPECT_EQ(checkOnStateFromRawValue(rawValue(state)), state);
    }
    for (const CheckOnReason reason : {CheckOnReason::date, CheckOnReason::event}) {
        EXPECT_EQ(checkOnReasonFromRawValue(rawValue(reason)), reason);
    }
    EXPECT_EQ(awaitCheckOnDefaultFromRawValue("One-week"), std::nullopt);
    // These spellings match the choices that checkOnDefault reads above; changing one would send a
    // setting saved with the old text back to the default.
    EXPECT_EQ(rawValue(AwaitCheckOnDefault::threeDays), "three-days");
    EXPECT_EQ(rawValue(CheckAgainChoice::nextWeek), "next-week");
    EXPECT_EQ(label(AwaitCheckOnDefault::none), "No check date");
    EXPECT_EQ(label(CheckAgainChoice::threeDays), "In 3 days");
    EXPECT_EQ(days(AwaitCheckOnDefault::oneWeek), 7);
    // The absent number keeps "none" apart from 0 days, which would mean a check on the same day.
    EXPECT_EQ(days(AwaitCheckOnDefault::none), std::nullopt);
}

}  // namespace
}  // namespace vevu
