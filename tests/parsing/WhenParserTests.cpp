/*
 * Checks how a date or time phrase inside a text becomes an instant, and what text is left once
 * the phrase is cut out. The tables share one parameterized test with a fixed now, Wednesday 11
 * June 2025 at 10:00 in New York, and a default hour of 8, so each expected instant can be worked
 * out by hand. The plain tests after them change the now or the default hour to reach the limits:
 * the past, hours out of range, fractions and unusable clocks. The last ones look at the
 * remainder, its blanks and its line breaks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CaptureTestSupport.hpp"
#include "parsing/WhenParser.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {
namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;

struct WhenCase {
    const char* text;
    // An empty optional means that the text must be read as having no date or time at all.
    std::optional<ParsedWhen> expected;
};

// The last argument is true when the phrase names a day without a time, so that the hour comes
// from the default. "tonight" sets its own hour and counts as false.
ParsedWhen when(double at, const char* remainder, bool dateOnly) { return ParsedWhen{at, remainder, dateOnly}; }

class WhenPhrases : public ::testing::TestWithParam<WhenCase> {};

TEST_P(WhenPhrases, ReadAgainstWednesdayMorning) {
    const WhenCase& c = GetParam();
    // Comparing the optionals covers both outcomes: two empty ones are equal, and an empty one
    // never equals a reading.
    EXPECT_EQ(WhenParser::parse(c.text, kWednesday10, 8, newYork()), c.expected) << c.text;
}

// "tonight" means 19:00, "next week" is seven days on, from 11 to 18 June, and "next month" keeps
// the day number, 11 July. When a phrase is cut from before a comma, the blank in front of the
// comma goes too, which gives "call mom, then dinner".
INSTANTIATE_TEST_SUITE_P(
    RelativeDays, WhenPhrases,
    ::testing::Values(WhenCase{"call mom tomorrow", when(localMs(2025, 6, 12, 8, 0, -4), "call mom", true)},
                      // Today's 08:00 has gone by, so today moves to tomorrow.
                      WhenCase{"call mom today", when(localMs(2025, 6, 12, 8, 0, -4), "call mom", true)},
                      WhenCase{"dinner tonight", when(localMs(2025, 6, 11, 19, 0, -4), "dinner", false)},
                      WhenCase{"TOMORROW", when(localMs(2025, 6, 12, 8, 0, -4), "TOMORROW", true)},
                      WhenCase{"launch next week", when(localMs(2025, 6, 18, 8, 0, -4), "launch", true)},
                      WhenCase{"invoice next month", when(localMs(2025, 7, 11, 8, 0, -4), "invoice", true)},
                      // Rule order, not position, decides.
                      WhenCase{"tomorrow or friday", when(localMs(2025, 6, 12, 8, 0, -4), "or friday", true)},
                      WhenCase{"friday or tomorrow", when(localMs(2025, 6, 12, 8, 0, -4), "friday or", true)},
                      WhenCase{"call mom tomorrow, then dinner",
                               when(localMs(2025, 6, 12, 8, 0, -4), "call mom, then dinner", true)}));

// "next friday" is the same day as "friday", 13 June, and "wednesday" said on a Wednesday is a
// full week away. Short names such as "sat" and "sun" are also words, so they count only with
// support: a word like "on" or "this" before them, or an end, punctuation or tag after them. The
// short form takes its full stop along ("this sat."), while the full name leaves it ("friday.").
INSTANTIATE_TEST_SUITE_P(
    Weekdays, WhenPhrases,
    ::testing::Values(WhenCase{"pay rent friday", when(localMs(2025, 6, 13, 8, 0, -4), "pay rent", true)},
                      WhenCase{"pay rent next friday", when(localMs(2025, 6, 13, 8, 0, -4), "pay rent", true)},
                      // The named day is always 1 to 7 days ahead, never today.
                      WhenCase{"team sync wednesday", when(localMs(2025, 6, 18, 8, 0, -4), "team sync", true)},
                      WhenCase{"standup mon 9am", when(localMs(2025, 6, 16, 9, 0, -4), "standup", false)},
                      WhenCase{"review thurs", when(localMs(2025, 6, 12, 8, 0, -4), "review", true)},
                      WhenCase{"review this sat.", when(localMs(2025, 6, 14, 8, 0, -4), "review", true)},
                      WhenCase{"brunch sun #family", when(localMs(2025, 6, 15, 8, 0, -4), "brunch #family", true)},
                      WhenCase{"Lunch #team on friday.", when(localMs(2025, 6, 13, 8, 0, -4), "Lunch #team.", true)},
                      // Only the abbreviation rule knows "by".
                      WhenCase{"pay by friday", when(localMs(2025, 6, 13, 8, 0, -4), "pay by", true)},
                      WhenCase{"pay by fri", when(localMs(2025, 6, 13, 8, 0, -4), "pay", true)},
                      WhenCase{"ship Tues", when(localMs(2025, 6, 17, 8, 0, -4), "ship", true)},
                      // A rejected month date leaves the later rules free.
                      WhenCase{"x feb 30 friday", when(localMs(2025, 6, 13, 8, 0, -4), "x feb 30", true)},
                      // Ambiguous abbreviations read as words.
                      WhenCase{"we sat down", std::nullopt}, WhenCase{"I sat", std::nullopt},
                      WhenCase{"the sun", std::nullopt}, WhenCase{"it's sunny", std::nullopt},
                      WhenCase{"brunch sun with Ann", std::nullopt},
                      WhenCase{"lunch on sun", when(localMs(2025, 6, 15, 8, 0, -4), "lunch", true)},
                      WhenCase{"brunch sun!", when(localMs(2025, 6, 15, 8, 0, -4), "brunch!", true)}));

// Without a year, a date that has passed moves to the next year: "march 3" is 2026, with winter
// offset -5. That is judged at the default hour, so "6/11" at 10:00 is already past its 08:00 and
// lands in June 2026. Numeric dates read month first, so "13/1" is refused, and two-digit years
// fall in the 2000s, so 99 is 2099. A range with a year is cut whole and gives its first day.
INSTANTIATE_TEST_SUITE_P(
    CalendarDates, WhenPhrases,
    ::testing::Values(
        // The cleaned text is empty, so the input stands as the remainder.
        WhenCase{"march 3", when(localMs(2026, 3, 3, 8, 0, -5), "march 3", true)},
        WhenCase{"dentist march 3rd at 10:30am", when(localMs(2026, 3, 3, 10, 30, -5), "dentist", false)},
        WhenCase{"trip jan 5 - 7, 2026", when(localMs(2026, 1, 5, 8, 0, -5), "trip", true)},
        // Without a year the range's second day stays in the text.
        WhenCase{"trip jan 5 - 7", when(localMs(2026, 1, 5, 8, 0, -5), "trip - 7", true)},
        WhenCase{"due Sept. 9", when(localMs(2025, 9, 9, 8, 0, -4), "due", true)},
        WhenCase{"due by June 30th", when(localMs(2025, 6, 30, 8, 0, -4), "due", true)},
        WhenCase{"dentist 3/4", when(localMs(2026, 3, 4, 8, 0, -5), "dentist", true)},
        WhenCase{"party 12/25/25", when(localMs(2025, 12, 25, 8, 0, -5), "party", true)},
        WhenCase{"x 1/2/99", when(localMs(2099, 1, 2, 8, 0, -5), "x", true)},
        WhenCase{"x 3-5", when(localMs(2026, 3, 5, 8, 0, -5), "x", true)},
        WhenCase{"x 12-5-2024", when(localMs(2024, 12, 5, 8, 0, -5), "x", true)},
        WhenCase{"lunch 6/11", when(localMs(2026, 6, 11, 8, 0, -4), "lunch", true)},
        // A date with its year stays, past or not.
        WhenCase{"x 2025-06-11", when(localMs(2025, 6, 11, 8, 0, -4), "x", true)},
        WhenCase{"x 2025-02-30", std::nullopt}, WhenCase{"x feb 30", std::nullopt},
        WhenCase{"x 2025-04-31", std::nullopt}, WhenCase{"x 13/1", std::nullopt},
        WhenCase{"call mom on the 5th", std::nullopt}, WhenCase{"", std::nullopt}, WhenCase{"  \n ", std::nullopt}));

// A time alone means today, or tomorrow once it has passed: "12am" is 00:00 and moves to 12 June,
// "12pm" is noon today. A stated time replaces the 19:00 of "tonight", so "tonight at 9" is 09:00,
// already gone, and lands on the next morning. An impossible time is refused as a whole, so "at
// 5:75" is not cut down to "at 5". The "am" must end a word, so "5 amazing" is no time.
INSTANTIATE_TEST_SUITE_P(
    Times, WhenPhrases,
    ::testing::Values(WhenCase{"call at 5pm", when(localMs(2025, 6, 11, 17, 0, -4), "call", false)},
                      WhenCase{"call at 17:30", when(localMs(2025, 6, 11, 17, 30, -4), "call", false)},
                      // Without am/pm the hour is on the 24-hour clock; 05:00 has passed.
                      WhenCase{"call at 5", when(localMs(2025, 6, 12, 5, 0, -4), "call", false)},
                      WhenCase{"call at 5:30 p.m.", when(localMs(2025, 6, 11, 17, 30, -4), "call", false)},
                      WhenCase{"call 11 AM", when(localMs(2025, 6, 11, 11, 0, -4), "call", false)},
                      WhenCase{"tonight at 9", when(localMs(2025, 6, 12, 9, 0, -4), "tonight at 9", false)},
                      WhenCase{"lunch 12am", when(localMs(2025, 6, 12, 0, 0, -4), "lunch", false)},
                      WhenCase{"lunch 12pm", when(localMs(2025, 6, 11, 12, 0, -4), "lunch", false)},
                      WhenCase{"x 13pm", std::nullopt}, WhenCase{"x at 24", std::nullopt},
                      WhenCase{"x at 5:75", std::nullopt},
                      WhenCase{"meet @5pm", when(localMs(2025, 6, 11, 17, 0, -4), "meet @", false)},
                      WhenCase{"meet @ 5", std::nullopt},
                      WhenCase{"meet@ 5", when(localMs(2025, 6, 12, 5, 0, -4), "meet", false)},
                      WhenCase{"5 amazing ideas", std::nullopt}));

// Offsets are added to now and keep its clock time: 90 minutes give 11:30, two weeks give 25 June
// at 10:00, and even whole days are not date-only. In the last case the count still fits a signed
// 64-bit integer, but times seven it is 1.4e19, above the limit of about 9.2e18.
INSTANTIATE_TEST_SUITE_P(
    Offsets, WhenPhrases,
    ::testing::Values(WhenCase{"ping in 2 hours", when(localMs(2025, 6, 11, 12, 0, -4), "ping", false)},
                      WhenCase{"ping in 90 minutes", when(localMs(2025, 6, 11, 11, 30, -4), "ping", false)},
                      WhenCase{"ping in 2 weeks", when(localMs(2025, 6, 25, 10, 0, -4), "ping", false)},
                      // An offset returns at once: no time phrase, no default hour.
                      WhenCase{"ping in 3 days at 5pm", when(localMs(2025, 6, 14, 10, 0, -4), "ping at 5pm", false)},
                      WhenCase{"in 0 minutes", when(kWednesday10, "in 0 minutes", false)},
                      // A count in other digits reads as 0; one too large for any integer
                      // too; days beyond the calendar keep now; so does a week count whose
                      // days overflow.
                      WhenCase{"ping in \u0663 days", when(kWednesday10, "ping", false)},
                      WhenCase{"ping in 99999999999999999999 days", when(kWednesday10, "ping", false)},
                      WhenCase{"ping in 1000000000 days", when(kWednesday10, "ping", false)},
                      WhenCase{"ping in 2000000000000000000 weeks", when(kWednesday10, "ping", false)}));

TEST(WhenParser, ThePastIsJudgedAfterTheDefaultHour) {
    // At 07:00 the default 08:00 is still ahead, so "today" stays today. The table above has the
    // same phrase at 10:00, where it moves to tomorrow.
    const double sevenAm = localMs(2025, 6, 11, 7, 0, -4);
    EXPECT_EQ(WhenParser::parse("call mom today", sevenAm, 8, newYork()),
              when(localMs(2025, 6, 11, 8, 0, -4), "call mom", true));
    // The hour is one that has passed at this clock, so the reading moves on a day and keeps
    // 17:00.
    const double sixPm = localMs(2025, 6, 11, 18, 0, -4);
    EXPECT_EQ(WhenParser::parse("call at 5pm", sixPm, 8, newYork()),
              when(localMs(2025, 6, 12, 17, 0, -4), "call", false));
    // The evening hour of "tonight" follows the same rule: 19:00 is gone at 20:00, so the next
    // evening is meant.
    const double eightPm = localMs(2025, 6, 11, 20, 0, -4);
    EXPECT_EQ(WhenParser::parse("dinner tonight", eightPm, 8, newYork()),
              when(localMs(2025, 6, 12, 19, 0, -4), "dinner", false));
    // Less than 30 seconds before now is not yet past.
    const double justAfterFive = localMs(2025, 6, 11, 17, 0, -4, 29);
    EXPECT_EQ(WhenParser::parse("call at 5pm", justAfterFive, 8, newYork())->at, localMs(2025, 6, 11, 17, 0, -4));
    // Thirty seconds is the exact limit: at 17:00:29 the phrase still means today, at 17:00:30 it
    // means tomorrow.
    const double halfMinuteAfterFive = localMs(2025, 6, 11, 17, 0, -4, 30);
    EXPECT_EQ(WhenParser::parse("call at 5pm", halfMinuteAfterFive, 8, newYork())->at, localMs(2025, 6, 12, 17, 0, -4));
}

TEST(WhenParser, DefaultHourOutOfRangeIsEight) {
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int and so cannot simply be negated.
    for (const int hour : {24, -1, 1000, -2147483647 - 1}) {
        EXPECT_EQ(WhenParser::parse("call tomorrow", kWednesday10, hour, newYork())->at, localMs(2025, 6, 12, 8, 0, -4))
            << hour;
    }
    // Both ends of the valid range are used as given. Zero is midnight, not a sign for an unset
    // hour.
    EXPECT_EQ(WhenParser::parse("call tomorrow", kWednesday10, 0, newYork())->at, localMs(2025, 6, 12, 0, 0, -4));
    EXPECT_EQ(WhenParser::parse("call tomorrow", kWednesday10, 23, newYork())->at, localMs(2025, 6, 12, 23, 0, -4));
}

TEST(WhenParser, InstantsAreWholeMilliseconds) {
    // The fraction must be dropped, not rounded: now plus one minute ends in .75, and rounding
    // would give a millisecond more than expected.
    const double now = kWednesday10 + 0.75;
    EXPECT_EQ(WhenParser::parse("ping in 1 minute", now, 8, newYork())->at, kWednesday10 + 60'000);
}

TEST(WhenParser, NowTheCalendarCannotReadGivesNothing) {
    // Not a number, infinity and a finite value far beyond any calendar each have to end in an
    // empty result.
    for (const double now :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        EXPECT_EQ(WhenParser::parse("call tomorrow at 5pm", now, 8, newYork()), std::nullopt);
        // Offsets are checked apart from day phrases because they return early, before any time or
        // default hour is applied.
        EXPECT_EQ(WhenParser::parse("ping in 2 hours", now, 8, newYork()), std::nullopt);
    }
}

TEST(WhenParser, LaterPhrasesStayInTheRemainder) {
    // Just the first time is used and cut. The second stays in the text, and the blanks around the
    // gap become one.
    EXPECT_EQ(WhenParser::parse("call at 5pm and at 6pm", kWednesday10, 8, newYork()),
              when(localMs(2025, 6, 11, 17, 0, -4), "call and at 6pm", false));
    // The same holds for offsets: the first gives 12:00, and the second is neither added nor
    // removed.
    EXPECT_EQ(WhenParser::parse("in 2 hours or in 3 hours", kWednesday10, 8, newYork()),
              when(localMs(2025, 6, 11, 12, 0, -4), "or in 3 hours", false));
}

// Blanks are tidied within each line; the line breaks themselves all stay.
TEST(WhenParser, RemainderTidiesBlanksAcrossLines) {
    // Cutting "tomorrow" empties its line, and the blank after it goes, which leaves three line
    // breaks in a row. The blank that starts the last line stays, and the one before "?" is
    // removed.
    EXPECT_EQ(WhenParser::parse("call mom\n\ntomorrow \n about rent ?", kWednesday10, 8, newYork()),
              when(localMs(2025, 6, 12, 8, 0, -4), "call mom\n\n\n about rent?", true));
}

// Cutting the phrase out folds the spaces and tabs it leaves; the lines of
// the text stay lines.
TEST(WhenParser, TheRemainderKeepsItsLineBreaks) {
    struct Case {
        const char* text;
        const char* remainder;
    };
    // Blanks are folded away from the cut as well, as in "lunch  with Ann". In the last case the
    // single tab after the phrase stays a tab at the start of its line.
    for (const Case& c : std::vector<Case>{
             {"lunch with Ann tomorrow\nbring the notes", "lunch with Ann\nbring the notes"},
             {"lunch tomorrow \t\n\nnotes", "lunch\n\nnotes"},
             {"lunch  with Ann tomorrow", "lunch with Ann"},
             {"see you tomorrow .\nok", "see you.\nok"},
             {"lunch\ntomorrow\tbring notes", "lunch\n\tbring notes"},
         }) {
        const std::optional<ParsedWhen> read = WhenParser::parse(c.text, kWednesday10, 8, newYork());
        // The lines below dereference the optional, which is undefined when it is empty. A failure
        // here leaves the whole test, so the cases after it do not run.
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(read->remainder, c.remainder) << c.text;
    }
}

}  // namespace
}  // namespace vevu
