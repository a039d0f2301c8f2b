/*
 * Pins down three static helpers of CaptureEngine: one moves an instant to a given hour of its
 * local day, one picks the line of a longer text to read, and one tells by source whether later
 * await lines are read. Expected instants are built with an explicit UTC offset, so a wrong
 * daylight-saving choice shows up as a different number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/CaptureDays.hpp"
#include "parsing/CaptureTestSupport.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;

TEST(CaptureDueOnDay, MovesToTheHourOfTheSameLocalDay) {
    const double noon = localMs(2025, 3, 4, 12, 0, -5);
    EXPECT_EQ(CaptureEngine::dueOnDay(noon, 8, newYork()), localMs(2025, 3, 4, 8, 0, -5));
    EXPECT_EQ(CaptureEngine::dueOnDay(noon, 0, newYork()), localMs(2025, 3, 4, 0, 0, -5));
    EXPECT_EQ(CaptureEngine::dueOnDay(noon, 23, newYork()), localMs(2025, 3, 4, 23, 0, -5));
    // Minutes, seconds and milliseconds go.
    EXPECT_EQ(CaptureEngine::dueOnDay(localMs(2025, 3, 4, 17, 42, -5, 31) + 999.75, 9, newYork()),
              localMs(2025, 3, 4, 9, 0, -5));
}

TEST(CaptureDueOnDay, HoursOutsideTheDayMeanEight) {
    const double noon = localMs(2025, 3, 4, 12, 0, -5);
    // The extremes of int are here so that a range check done with arithmetic on the hour cannot
    // overflow unnoticed.
    for (const int hour : {24, 25, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(CaptureEngine::dueOnDay(noon, hour, newYork()), localMs(2025, 3, 4, 8, 0, -5)) << hour;
    }
}

// On the skipped day 02:00 becomes 03:00 EDT, not 01:00 or an error. On the repeated hour, 01:00
// at UTC-4 is one hour earlier than 01:00 at UTC-5.
TEST(CaptureDueOnDay, SkippedHourTakesTheNextValidTime) {
    // 9 March 2025: New York skips 02:00-03:00.
    EXPECT_EQ(CaptureEngine::dueOnDay(localMs(2025, 3, 9, 12, 0, -4), 2, newYork()), localMs(2025, 3, 9, 3, 0, -4));
    // 2 November 2025: 01:00 happens twice; the first (EDT) is taken.
    EXPECT_EQ(CaptureEngine::dueOnDay(localMs(2025, 11, 2, 12, 0, -5), 1, newYork()), localMs(2025, 11, 2, 1, 0, -4));
}

TEST(CaptureDueOnDay, KeepsWhatTheCalendarCannotPlace) {
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(CaptureEngine::dueOnDay(std::nan(""), 8, newYork())));
    EXPECT_EQ(CaptureEngine::dueOnDay(std::numeric_limits<double>::infinity(), 8, newYork()),
              std::numeric_limits<double>::infinity());
    EXPECT_EQ(CaptureEngine::dueOnDay(1e300, 8, newYork()), 1e300);
}

// The text is cut down only when a second non-blank line exists. "only line\n\n \t" has one, so it
// comes back whole with its trailing blanks, and a picked line keeps its own spaces.
TEST(CaptureThoughtDateText, FirstNonBlankLineOfSeveral) {
    const std::pair<const char*, const char*> cases[] = {
        {"Call the agent\nabout flights on friday", "Call the agent"},
        {"\n \t\n  first line  \n\nsecond", "  first line  "},
        {"only line friday", "only line friday"},
        {"only line\n\n \t", "only line\n\n \t"},
        {"", ""},
        {"\n\n", "\n\n"},
        // A no-break space is horizontal white space too.
        {"\u00A0\nreal\nmore", "real"},
        // CR LF: the carriage return stays with its line.
        {"one\r\ntwo", "one\r"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(CaptureEngine::thoughtDateText(input), expected) << input;
}

TEST(CaptureReadsLaterAwaits, NotForMessagesMailAndTheServiceInterface) {
    for (const NoteSource s : {NoteSource::sms, NoteSource::email, NoteSource::api}) {
        EXPECT_FALSE(CaptureEngine::readsLaterAwaits(s));
    }
    for (const NoteSource s :
         {NoteSource::web, NoteSource::extensionSource, NoteSource::mobile, NoteSource::pocket, NoteSource::mcp}) {
        EXPECT_TRUE(CaptureEngine::readsLaterAwaits(s));
    }
}

}  // namespace
}  // namespace vevu
