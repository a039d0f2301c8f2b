// The awaits column's lists worked out without widgets: which group each
// active await falls in (every one in exactly one), the order within a
// group, the history of ended and former awaits, the counts and the rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/awaits/AwaitsColumnContent.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using fixtures::newYork;
using fixtures::openTodoMadeAt;

// 09:00 on Monday 14 December 2026 in New York.
constexpr double now = localMs(2026, 12, 14, 9, 0, -5);
// Instants in these tests are milliseconds held in doubles, so offsets from now are plain sums. A
// fixed 24-hour day works as a calendar day here because the dates used, 9 to 19 December, cross
// no clock change in New York.
constexpr double hourMs = 3'600'000;
constexpr double dayMs = 24 * hourMs;

// The start of the wait also serves as the creation time, so a test that varies since moves both.
// Left alone, it is two days before now.
Todo activeAwait(std::string id, std::optional<double> checkOnAt, std::optional<std::string> eventId = std::nullopt,
                 double since = now - 2 * dayMs) {
    Todo todo = openTodoMadeAt(since, std::move(id), "Await");
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::waiting();
    todo.waitingSince = since;
    todo.followUpAt = checkOnAt;
    todo.eventId = std::move(eventId);
    return todo;
}

// Built from its end, since whether the meeting is over is what the grouping cases vary. It lasts
// one hour: meeting("e", now + hourMs) runs from 09:00 to 10:00 and so is still going on at now.
CalendarEvent meeting(std::string id, double endAt) {
    CalendarEvent event;
    event.id = std::move(id);
    event.accountId = "account";
    // Read from the field, because the parameter was moved from two lines above.
    event.uid = event.id;
    event.title = "Standup";
    event.startAt = endAt - hourMs;
    event.endAt = endAt;
    return event;
}

std::vector<std::string> idsOf(const std::vector<Todo>& todos) { return fixtures::ids(todos); }

// Sends one await at a time through groups and checks all three lists, so an await that lands in
// two groups fails just as one that lands in none.
TEST(AwaitGroups, EveryActiveAwaitFallsInExactlyOneGroup) {
    // The group text names the one AwaitGroups list expected to hold the await; the other two must
    // then be empty.
    struct Case {
        const char* what;
        Todo await;
        std::vector<CalendarEvent> events;
        const char* group;
    };
    // The dated cases split on the calendar day, not the hour: at 09:00 a check at 11:00 today is
    // already "checkNow", while 09:00 tomorrow is "comingUp". A linked meeting that has ended
    // overrides this, even with a check date five days off. An event id that matches no event
    // changes nothing.
    const std::vector<Case> cases = {
        {"check-on yesterday", activeAwait("a", now - dayMs), {}, "checkNow"},
        {"check-on earlier today", activeAwait("a", now - hourMs), {}, "checkNow"},
        {"check-on later today", activeAwait("a", now + 2 * hourMs), {}, "checkNow"},
        {"check-on tomorrow", activeAwait("a", now + dayMs), {}, "comingUp"},
        {"no check-on date", activeAwait("a", std::nullopt), {}, "undated"},
        {"no date, meeting over", activeAwait("a", std::nullopt, "e"), {meeting("e", now - hourMs)}, "checkNow"},
        {"date in days, meeting over",
         activeAwait("a", now + 5 * dayMs, "e"),
         {meeting("e", now - hourMs)},
         "checkNow"},
        {"no date, meeting to come", activeAwait("a", std::nullopt, "e"), {meeting("e", now + hourMs)}, "undated"},
        {"meeting gone from the calendar", activeAwait("a", std::nullopt, "missing"), {}, "undated"},
        // Checked later today while the meeting ends before that: no reason
        // yet, and still shown, under "Coming up".
        {"check later today, meeting ends first",
         activeAwait("a", now + 6 * hourMs, "e"),
         {meeting("e", now + 2 * hourMs)},
         "comingUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AwaitGroups groups = awaits_column::groups({c.await}, c.events, now, newYork());
        const std::vector<std::string> expected{"a"};
        // Wrapping c.group in std::string compares the text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(idsOf(groups.checkNow), std::string(c.group) == "checkNow" ? expected : std::vector<std::string>{});
        EXPECT_EQ(idsOf(groups.comingUp), std::string(c.group) == "comingUp" ? expected : std::vector<std::string>{});
        EXPECT_EQ(idsOf(groups.undated), std::string(c.group) == "undated" ? expected : std::vector<std::string>{});
    }
}

TEST(AwaitGroups, GroupsKeepCheckOnOrderThenTheStartOfTheWaitThenTheId) {
    const double checkAt = now - hourMs;
    // Given out of order so that each tie-break has to act. "z-earliest" leads on its check date
    // although its id sorts last. The other three dated ones share checkAt: "c-first-start" began
    // waiting three days ago and goes before the two that began one day ago, and those two tie on
    // everything but the id.
    std::vector<Todo> todos = {
        activeAwait("b-later-start", checkAt, std::nullopt, now - dayMs),
        activeAwait("z-earliest", now - 2 * dayMs),
        activeAwait("a-later-start", checkAt, std::nullopt, now - dayMs),
        activeAwait("c-first-start", checkAt, std::nullopt, now - 3 * dayMs),
        activeAwait("undated-2", std::nullopt, std::nullopt, now - dayMs),
        activeAwait("undated-1", std::nullopt, std::nullopt, now - 3 * dayMs),
    };
    const AwaitLists lists = awaits_column::lists(todos);
    const AwaitGroups groups = awaits_column::groups(lists.active, {}, now, newYork());
    EXPECT_EQ(idsOf(groups.checkNow),
              (std::vector<std::string>{"z-earliest", "c-first-start", "a-later-start", "b-later-start"}));
    EXPECT_EQ(idsOf(groups.undated), (std::vector<std::string>{"undated-1", "undated-2"}));
}

TEST(AwaitLists, TheHistoryHoldsEndedAndFormerAwaitsTheNewestEndFirstAndTheCountsAreTheLists) {
    Todo answered = activeAwait("answered", now + dayMs);
    answered.status = TodoStatus::done();
    answered.awaitEndedAt = now - 3 * hourMs;
    Todo dropped = activeAwait("dropped", std::nullopt);
    dropped.status = TodoStatus::dismissed();
    dropped.awaitEndedAt = now - hourMs;
    Todo former = openTodoMadeAt(now - 5 * dayMs, "former", "Was an await");
    former.awaitEndedAt = now - 2 * hourMs;
    const Todo plain = openTodoMadeAt(now - dayMs, "plain", "Never waited");
    const std::vector<Todo> todos = {
        answered, plain, activeAwait("due", now - hourMs), activeAwait("later", now + 3 * dayMs), dropped, former};

    // The ends lie one, two and three hours before now for dropped, former and answered. The input
    // holds them in another order, so the expected keys can't come from leaving the list as it
    // was.
    const AwaitsColumnContent history = awaits_column::derive(todos, {}, AwaitsFilter::history, now, newYork());
    EXPECT_EQ(history.activeCount, 2u);
    EXPECT_EQ(history.historyCount, 3u) << "the former await counts, the plain todo does not";
    std::vector<std::string> keys;
    for (const AwaitsColumnRow& row : history.rows) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"await:dropped", "await:former", "await:answered"}));

    const AwaitsColumnContent active = awaits_column::derive(todos, {}, AwaitsFilter::active, now, newYork());
    keys.clear();
    for (const AwaitsColumnRow& row : active.rows) keys.push_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"header:Check on now", "await:due", "header:Coming up", "await:later"}))
        << "a header only over a group with cards";
    // Rows 0 and 2 are the two headers; the cards sit at 1 and 3.
    EXPECT_TRUE(active.rows[0].urgent);
    EXPECT_FALSE(active.rows[2].urgent);
}

// Runs for both filters, since the active list and the history each need a row to show when there
// is nothing in them.
TEST(AwaitLists, AnEmptyListShowsItsEmptyRowAndNoHeader) {
    for (const AwaitsFilter filter : {AwaitsFilter::active, AwaitsFilter::history}) {
        const AwaitsColumnContent content = awaits_column::derive({}, {}, filter, now, newYork());
        // An assertion that stops the test, because the next line reads the first row.
        ASSERT_EQ(content.rows.size(), 1u);
        EXPECT_EQ(content.rows[0].kind, AwaitsColumnRow::Kind::empty);
        EXPECT_EQ(content.activeCount + content.historyCount, 0u);
    }
}

// Case and trailing spaces count, and unknown text gives nullopt instead of a default, so the
// choice of a fallback is left to the caller.
TEST(AwaitsFilterText, IsReadExactly) {
    EXPECT_EQ(awaits_column::filterFromRawValue("Active"), AwaitsFilter::active);
    EXPECT_EQ(awaits_column::filterFromRawValue("History"), AwaitsFilter::history);
    for (const char* other : {"history", "History ", "", "Done"}) {
        EXPECT_EQ(awaits_column::filterFromRawValue(other), std::nullopt) << other;
    }
    EXPECT_EQ(awaits_column::segmentLabel(AwaitsFilter::history, 12), "History 12");
}

}  // namespace
}  // namespace vevu
