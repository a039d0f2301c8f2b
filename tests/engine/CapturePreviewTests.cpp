#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EngineTestSupport.hpp"
#include "engine/CapturePreview.hpp"
#include "parsing/CaptureTestSupport.hpp"
#include "support/TimeFixtures.hpp"

namespace vevu {

// Readable failures.
void PrintTo(const CapturePreview& p, std::ostream* os) {
    *os << "{dueAt=" << (p.dueAt ? std::to_string(static_cast<long long>(*p.dueAt)) : "-") << " dateOnly=" << p.dateOnly
        << " todo=" << (p.todo ? p.todo->rawValue() : "-") << " recurrence=" << rawValue(p.recurrence)
        << " moreAwaits=" << p.moreAwaits;
    // Without an await the whole group is left out, which tells a missing await from a present one
    // with empty fields.
    if (p.await) {
        *os << " await={parked=" << p.await->parked << " people=";
        for (const auto& n : p.await->personNames) *os << n << ",";
        *os << " followUpAt="
            << (p.await->followUpAt ? std::to_string(static_cast<long long>(*p.await->followUpAt)) : "-") << "}";
    }
    *os << "}";
}

namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;
using fixtures::engine::checkOnDefault;
using fixtures::engine::kTomorrow8;
using AwaitLine = CapturePreview::AwaitLine;

// Fixes the clock and the calendar, so a result depends on the draft and the hour alone. Leaving
// out the hour gives 8, as the cases below show.
CapturePreview read(const char* draft, std::optional<int> hour = std::nullopt) {
    return CapturePreview::read(draft, hour, kWednesday10, newYork());
}

CapturePreview todoPreview(std::optional<double> dueAt, bool dateOnly, std::optional<TodoStatus> todo,
                           TodoRecurrence recurrence = TodoRecurrence::none, int moreAwaits = 0) {
    CapturePreview p;
    p.dueAt = dueAt;
    p.dateOnly = dateOnly;
    p.todo = todo;
    p.recurrence = recurrence;
    p.moreAwaits = moreAwaits;
    return p;
}

// Leaves dueAt, dateOnly and recurrence at their defaults. The await cases thereby expect a date
// to land in followUpAt and not in the preview's own due date.
CapturePreview awaitPreview(AwaitLine line, std::optional<TodoStatus> todo = std::nullopt, int moreAwaits = 0) {
    CapturePreview p;
    p.await = std::move(line);
    p.todo = todo;
    p.moreAwaits = moreAwaits;
    return p;
}

struct PreviewCase {
    const char* draft;
    // Default reminder hour handed to the reader; nullopt stands for a user without one.
    std::optional<int> hour;
    CapturePreview expected;
};

class DraftPreview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(DraftPreview, ReadsAsItWillBeFiled) {
    const PreviewCase& c = GetParam();
    EXPECT_EQ(read(c.draft, c.hour), c.expected) << c.draft;
}

INSTANTIATE_TEST_SUITE_P(
    Todos, DraftPreview,
    ::testing::Values(
        PreviewCase{"", std::nullopt, CapturePreview{}},
        PreviewCase{"call Bob tomorrow", std::nullopt, todoPreview(kTomorrow8, true, TodoStatus::proposed())},
        PreviewCase{"call Bob tomorrow", 9, todoPreview(localMs(2025, 6, 12, 9, 0, -4), true, TodoStatus::proposed())},
        // An hour outside the day counts as 8.
        PreviewCase{"call Bob tomorrow", 25, todoPreview(kTomorrow8, true, TodoStatus::proposed())},
        PreviewCase{"call Bob tomorrow at 5pm", std::nullopt,
                    todoPreview(localMs(2025, 6, 12, 17, 0, -4), false, TodoStatus::proposed())},
        PreviewCase{"todo: call Bob ~weekly", std::nullopt,
                    todoPreview(std::nullopt, false, TodoStatus::open(), TodoRecurrence::weekly)},
        // A repeat alone marks a todo.
        PreviewCase{"lunch ~weekly", std::nullopt,
                    todoPreview(std::nullopt, false, TodoStatus::open(), TodoRecurrence::weekly)},
        // A thought holding a todo line is filed with a todo.
        PreviewCase{"Notes\ntodo: call Bob", std::nullopt, todoPreview(std::nullopt, false, TodoStatus::open())},
        // A day marker without a phrase lands on the default hour of that day.
        PreviewCase{"dentist !2025-03-04", std::nullopt,
                    todoPreview(localMs(2025, 3, 4, 8, 0, -5), true, std::nullopt)},
        PreviewCase{"Buy milk?", std::nullopt, CapturePreview{}},
        // No todo, so no repeat shown even though the text had none anyway.
        PreviewCase{"Meeting notes from the offsite", std::nullopt, CapturePreview{}},
        PreviewCase{"thought\nwaiting: y\nawait: z", std::nullopt,
                    todoPreview(std::nullopt, false, std::nullopt, TodoRecurrence::none, 2)}));

// The trigger word decides the kind: "park:" gives a parked await that drops @anna, while "await:"
// and "waiting:" keep the people named. With hour 7, "friday" becomes 13 June 07:00, but "tomorrow
// 3pm" stays at 15:00. Three await lines give one shown line and a count of 2.
INSTANTIATE_TEST_SUITE_P(
    Awaits, DraftPreview,
    ::testing::Values(PreviewCase{"await: Anna sends the deck !2025-03-04 @anna", std::nullopt,
                                  awaitPreview(AwaitLine{false, {"anna"}, localMs(2025, 3, 4, 8, 0, -5)})},
                      PreviewCase{"park: taxes @anna", std::nullopt, awaitPreview(AwaitLine{true, {}, std::nullopt})},
                      // A day phrase moves to the default hour; a time is kept.
                      PreviewCase{"waiting: reply from @bob friday", 7,
                                  awaitPreview(AwaitLine{false, {"bob"}, localMs(2025, 6, 13, 7, 0, -4)})},
                      PreviewCase{"waiting: reply from @bob tomorrow 3pm", std::nullopt,
                                  awaitPreview(AwaitLine{false, {"bob"}, localMs(2025, 6, 12, 15, 0, -4)})},
                      // Its own line is not counted among the further awaits.
                      PreviewCase{"await: x\nwaiting: y\nawait: z", std::nullopt,
                                  awaitPreview(AwaitLine{false, {}, std::nullopt}, std::nullopt, 2)},
                      // A todo line under an await still makes a todo; the repeat stays off.
                      PreviewCase{"await: deck from @anna\n- [ ] chase ~daily", std::nullopt,
                                  awaitPreview(AwaitLine{false, {"anna"}, std::nullopt}, TodoStatus::open())}));

TEST(CapturePreviewAwaitLine, WhoItWaitsOn) {
    EXPECT_EQ((AwaitLine{false, {"anna", "ben"}, std::nullopt}.who()), "Waiting on @anna, @ben");
    // The parked flag wins over names. An await with no names reads the same way even when the
    // flag is off.
    EXPECT_EQ((AwaitLine{true, {"anna"}, std::nullopt}.who()), "Parked");
    EXPECT_EQ((AwaitLine{false, {}, std::nullopt}.who()), "Parked");
    // Goes through the reader as well, to show that the wording holds for a parsed draft and not
    // just for hand-built lines.
    EXPECT_EQ(read("park: taxes @anna").await->who(), "Parked");
}

// An undated await takes its wording from the settings. The match is exact, so "ONE-WEEK" falls
// back to three days, as do a missing choice and missing settings.
TEST(CapturePreviewAwaitLine, WhenItIsChecked) {
    const AwaitLine undated{false, {}, std::nullopt};
    EXPECT_EQ(undated.check(checkOnDefault("one-week"), newYork()), "Check in a week");
    EXPECT_EQ(undated.check(checkOnDefault("none"), newYork()), "No check date");
    EXPECT_EQ(undated.check(checkOnDefault("three-days"), newYork()), "Check in 3 days");
    EXPECT_EQ(undated.check(checkOnDefault("ONE-WEEK"), newYork()), "Check in 3 days");
    EXPECT_EQ(undated.check(checkOnDefault(std::nullopt), newYork()), "Check in 3 days");
    EXPECT_EQ(undated.check(std::nullopt, newYork()), "Check in 3 days");

    // 5 March 2025 at 02:00 UTC is still 4 March in New York.
    const AwaitLine dated{false, {}, localMs(2025, 3, 5, 2, 0, 0)};
    // A date on the await itself outranks the default, even when that default is "none".
    EXPECT_EQ(dated.check(checkOnDefault("none"), newYork()), "Check on Mar 4");
    // The same instant is 03:00 on 5 March in Berlin, so the day shown follows the calendar passed
    // in.
    EXPECT_EQ(dated.check(std::nullopt, time::Calendar("Europe/Berlin")), "Check on Mar 5");
    // The app's edge passes the user's current calendar (New York here).
    EXPECT_EQ(dated.check(std::nullopt, time::Calendar::current()), "Check on Mar 4");
}

// The label compares calendar days, not instants: 23:59 tonight is still ahead of the clock but
// reads "Dated", and one minute later the wording switches to "Comes back". The year is not shown,
// so 2 January 2024 reads "Jan 2".
TEST(CapturePreviewDatedLabel, TodayAndEarlierAreDatedLaterDaysComeBack) {
    EXPECT_EQ(CapturePreview::datedLabel(localMs(2025, 6, 11, 23, 59, -4), kWednesday10, newYork()), "Dated Jun 11");
    EXPECT_EQ(CapturePreview::datedLabel(localMs(2025, 6, 11, 0, 0, -4), kWednesday10, newYork()), "Dated Jun 11");
    EXPECT_EQ(CapturePreview::datedLabel(localMs(2024, 1, 2, 9, 0, -5), kWednesday10, newYork()), "Dated Jan 2");
    EXPECT_EQ(CapturePreview::datedLabel(localMs(2025, 6, 12, 0, 0, -4), kWednesday10, newYork()), "Comes back Jun 12");
    EXPECT_EQ(CapturePreview::datedLabel(localMs(2025, 6, 12, 23, 0, -4), kWednesday10, newYork()),
              "Comes back Jun 12");
}

TEST(CapturePreviewDatedLabel, DaysAreTheCalendarsDays) {
    // 01:00 UTC on 12 June is the evening of 11 June in New York but the
    // next day in Berlin.
    const double at = localMs(2025, 6, 12, 1, 0, 0);
    // The instant is 21:00 on 11 June here and 03:00 on 12 June in Berlin. Both the choice of
    // wording and the printed day have to use the same calendar, or the label would contradict
    // itself.
    EXPECT_EQ(CapturePreview::datedLabel(at, kWednesday10, newYork()), "Dated Jun 11");
    EXPECT_EQ(CapturePreview::datedLabel(at, kWednesday10, time::Calendar("Europe/Berlin")), "Comes back Jun 12");
}

}  // namespace
}  // namespace vevu
