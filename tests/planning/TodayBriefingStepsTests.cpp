// The steps of the Today briefing: keywords, titles and snippets, the
// working window and its free time, greeting and durations; in New York and
// en_US.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "planning/AwaitTestSupport.hpp"
#include "planning/TodayBriefingSteps.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using namespace TodayBriefingQuery;
using fixtures::localMs;
using fixtures::newYork;
using Words = std::vector<std::string>;

// Checks the briefing's helper functions one by one, mostly through tables that pair an input with
// its exact result. Text helpers get literal strings, and time helpers get fixed instants and an
// explicit calendar, so the machine's own clock and zone play no part. The window tests join two
// steps: dayWindow gives the span of the day, and openMinutes then counts the free time in it from
// the later of its start and now.
TEST(TodayWords, KeywordsAreLongAsciiWordsWithoutStopWords) {
    // In "About the Q3-2025 plan, with THEM!" the hyphen splits Q3 from 2025; Q3 is too short,
    // digits count like letters, and "about", "with" and "them" are stop words whatever their
    // case. Repeated words are kept, which the shared word count relies on.
    const std::vector<std::pair<const char*, Words>> cases = {
        {"Review budget slides", {"review", "budget", "slides"}},
        {"Call Bob", {"call"}},  // four letters are enough, three are not
        {"Pay Bob", {}},
        {"About the Q3-2025 plan, with THEM!", {"2025", "plan"}},
        {"plan/Plan PLAN", {"plan", "plan", "plan"}},
        {"Caf\u00E9 menu na\u00EFve", {"menu"}},     // accented letters split words
        {"\u212Aelvin scale", {"kelvin", "scale"}},  // the Kelvin sign lower-cases to "k"
        {"snake_case_name", {"snake", "case", "name"}},
        {"more need make some than then they", {}},
        {"", {}},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(keywords(text), words) << text;
}

// The count is not symmetric: every keyword of the first text that also occurs in the second adds
// one. "budget budget review" against "Budget review" gives 3, while "Budget review" against
// "budget budget" gives 1. Two identical texts still score 0 if they hold no keywords, and only
// whole words match, so "Plans" does not meet "Plan".
TEST(TodayWords, SharedWordCountCountsRepeatsOfTheFirstText) {
    EXPECT_EQ(sharedWordCount("budget budget review", "Budget review"), 3U);
    EXPECT_EQ(sharedWordCount("Budget review", "budget budget"), 1U);
    EXPECT_EQ(sharedWordCount("Pay Bob", "Pay Bob"), 0U);
    EXPECT_EQ(sharedWordCount("Plans", "Plan"), 0U);
}

// Taking a tag out must not leave a gap, so the blanks around it shrink to one and those at the
// ends go. Unlike a keyword, a hashtag may begin with a letter outside ASCII.
TEST(TodayWords, PlainTitleDropsHashtags) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"#work Send invoice", "Send invoice"},
        {"Send  #work   invoice ", "Send invoice"},
        {"#\u00DCberweisung senden", "senden"},
        {"Fix #1 first", "Fix #1 first"},  // "#" and a digit is no hashtag
        {"Price in # signs", "Price in # signs"},
        {"#work #home", "#work #home"},  // nothing else: the title unchanged
        {"", ""},
    };
    for (const auto& [title, plain] : cases) EXPECT_EQ(plainTitle(title), plain) << title;
}

// Lines are trimmed before they are compared with the title, and blank ones are skipped. If only
// the title is left, the trimmed text serves as the snippet, so the result is empty just when the
// text is blank.
TEST(TodayWords, SnippetTakesTheFirstLineThatIsNotTheTitle) {
    EXPECT_EQ(snippet("Plan for Q3\n\n  Agenda first \nmore", "Plan for Q3"), "Agenda first");
    EXPECT_EQ(snippet("  Plan for Q3  \n", "Plan for Q3"), "Plan for Q3");  // only the title: the text trimmed
    EXPECT_EQ(snippet("\n \t\n", "x"), "");
    // CR LF does not end a line.
    EXPECT_EQ(snippet("Title\r\nBody", "Title"), "Title\r\nBody");
    // The family is five code points joined into one visible character. Of 170 such characters 160
    // must remain whole; a limit counted in bytes or code points would keep far fewer and could
    // cut one apart.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string longLine;
    for (int i = 0; i < 170; ++i) longLine += family;
    std::string cut;
    for (int i = 0; i < 160; ++i) cut += family;
    EXPECT_EQ(snippet("Title\n" + longLine, "Title"), cut);
}

// The expected text has a narrow no-break space before PM, so an ordinary space there would not
// match. Berlin is six hours ahead in June, which turns 13:30 into 19:30, and the German locale
// uses the 24-hour clock.
TEST(TodayWords, ClockTextIsTheShortTime) {
    EXPECT_EQ(clockText(juneAt(11, 13, 30), newYork()), "1:30\u202FPM");
    EXPECT_EQ(clockText(juneAt(11, 13, 30), time::Calendar("Europe/Berlin", 2, "de_DE")), "19:30");
}

// A part that is zero is dropped, so 60 gives "1h" and 450 gives "7h 30m", but zero itself still
// reads "0m". Negative input is treated as zero.
TEST(TodayBriefingText, Duration) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {-5, "0m"}, {0, "0m"}, {1, "1m"}, {59, "59m"}, {60, "1h"}, {61, "1h 1m"}, {450, "7h 30m"}, {480, "8h"}};
    for (const auto& [minutes, text] : cases) EXPECT_EQ(TodayBriefing::duration(minutes), text) << minutes;
    TodayBriefing briefing;
    briefing.openMinutes = 135;
    EXPECT_EQ(briefing.openLabel(), "2h 15m open");
}

// The cases sit on both sides of each boundary: 12:00 begins the afternoon and 17:00 the evening,
// while midnight already counts as morning.
TEST(TodayBriefingText, GreetingByTheHour) {
    const std::vector<std::pair<double, const char*>> cases = {
        {juneAt(11, 0, 0), "Good morning"},    {juneAt(11, 11, 59), "Good morning"},
        {juneAt(11, 12, 0), "Good afternoon"}, {juneAt(11, 16, 59), "Good afternoon"},
        {juneAt(11, 17, 0), "Good evening"},   {juneAt(11, 23, 59), "Good evening"},
    };
    for (const auto& [now, greeting] : cases) {
        EXPECT_EQ(TodayBriefing::greeting(std::nullopt, now, newYork()), std::string(greeting) + ".");
        EXPECT_EQ(TodayBriefing::greeting("Ann", now, newYork()), std::string(greeting) + ", Ann.");
    }
    // The calendar's zone decides the hour: 10:00 in New York is 16:00 in Berlin.
    EXPECT_EQ(TodayBriefing::greeting(std::nullopt, kNow, time::Calendar("Europe/Berlin")), "Good afternoon.");
}

CalendarEvent meetingBetween(std::string id, double start, double end) {
    return meeting(std::move(id), "Meeting", start, end);
}

struct WindowCase {
    const char* name;
    std::vector<CalendarEvent> events;
    double now;
    Window window;
    std::int64_t openMinutes;  // from the later of the start and now
};

// With no events the window is 09:00 to 18:00, and meetings can only widen it within the day. From
// 10:00 to 18:00 there are 480 minutes; meetings at 13:00-14:00 and 13:30-15:00 merge into 120
// busy minutes and leave 360, where adding them separately would leave 330. The late meeting
// widens the end to 20:00, so 600 minus 60 gives 540. A gap of 90,000 ms is 1.5 minutes and rounds
// to 2, while 89,999 ms rounds to 1.
TEST(TodayWindow, WorkingWindowAndFreeMinutes) {
    const std::vector<WindowCase> cases = {
        {"no events at 10:00", {}, kNow, {juneAt(11, 9), juneAt(11, 18)}, 480},
        {"no events at 07:00", {}, juneAt(11, 7), {juneAt(11, 9), juneAt(11, 18)}, 540},
        {"no events at 18:30", {}, juneAt(11, 18, 30), {juneAt(11, 9), juneAt(11, 18)}, 0},
        {"an early meeting moves the start",
         {meetingBetween("e1", juneAt(11, 8), juneAt(11, 10, 30))},
         kNow,
         {juneAt(11, 8), juneAt(11, 18)},
         450},
        {"overlapping meetings count once",
         {meetingBetween("e1", juneAt(11, 13, 30), juneAt(11, 15)),
          meetingBetween("e2", juneAt(11, 13), juneAt(11, 14))},
         kNow,
         {juneAt(11, 9), juneAt(11, 18)},
         360},
        {"a meeting inside another",
         {meetingBetween("e1", juneAt(11, 11), juneAt(11, 16)), meetingBetween("e2", juneAt(11, 12), juneAt(11, 13))},
         kNow,
         {juneAt(11, 9), juneAt(11, 18)},
         180},
        {"a late meeting moves the end",
         {meetingBetween("e1", juneAt(11, 19), juneAt(11, 20))},
         kNow,
         {juneAt(11, 9), juneAt(11, 20)},
         540},
        {"a meeting from last night is cut at midnight",
         {meetingBetween("e1", juneAt(10, 22), juneAt(11, 1))},
         kNow,
         {kToday, juneAt(11, 18)},
         480},
        {"a meeting into tomorrow is cut before midnight",
         {meetingBetween("e1", juneAt(11, 17), juneAt(12, 2))},
         kNow,
         {juneAt(11, 9), kTomorrow - 1},
         420},
        {"half a minute rounds away from zero",
         {meetingBetween("e1", kNow + 90'000, juneAt(11, 18))},
         kNow,
         {juneAt(11, 9), juneAt(11, 18)},
         2},
        {"just under half a minute rounds down",
         {meetingBetween("e1", kNow + 89'999, juneAt(11, 18))},
         kNow,
         {juneAt(11, 9), juneAt(11, 18)},
         1},
    };
    for (const WindowCase& c : cases) {
        const Window window = dayWindow(c.events, c.now, newYork());
        EXPECT_EQ(window, c.window) << c.name;
        // After working hours now lies beyond the window's end, as at 18:30, so the span passed
        // here is inverted and must count as 0.
        EXPECT_EQ(openMinutes(c.events, std::max(window.start, c.now), window.end), c.openMinutes) << c.name;
    }
}

// An inverted span gives 0, not a negative count. A double too large for a 64-bit integer has to
// be limited before it is converted, because the conversion itself would be undefined.
TEST(TodayWindow, OpenMinutesOfAnEmptyOrInvertedSpan) {
    const std::vector<CalendarEvent> events = {meetingBetween("e1", juneAt(11, 12), juneAt(11, 13))};
    EXPECT_EQ(openMinutes(events, juneAt(11, 18), juneAt(11, 9)), 0);
    EXPECT_EQ(openMinutes(events, kNow, kNow), 0);
    // Spans no integer holds, or that are no number, give a bounded count.
    EXPECT_EQ(openMinutes({}, 0, 9.0e300), INT64_C(9'000'000'000'000'000'000));
    // NaN compares false with every number, so limiting by comparisons alone need not catch it.
    EXPECT_EQ(openMinutes({}, 0, std::numeric_limits<double>::quiet_NaN()), 0);
}

// The clock skips an hour before dawn, so 09:00 comes only eight hours after midnight. Adding nine
// hours of milliseconds to midnight would start the window at 10:00; the hours must be set through
// the calendar. The skipped hour lies before the window, which therefore keeps its full 540
// minutes.
TEST(TodayWindow, AWindowOnTheDayTheClockGoesForward) {
    // Sunday 9 March 2025 has 23 hours; the window still runs 09:00-18:00.
    const double now = localMs(2025, 3, 9, 8, 0, -4);
    const Window window = dayWindow({}, now, newYork());
    EXPECT_EQ(window, (Window{localMs(2025, 3, 9, 9, 0, -4), localMs(2025, 3, 9, 18, 0, -4)}));
    EXPECT_EQ(openMinutes({}, std::max(window.start, now), window.end), 540);
}

}  // namespace
}  // namespace vevu
