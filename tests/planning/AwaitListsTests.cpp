// The await lists, check-on states and reasons, needed-by test and targets,
// in New York on Wednesday 11 June 2025.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "planning/AwaitLists.hpp"
#include "planning/AwaitTestSupport.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using fixtures::ids;
using fixtures::localMs;
using fixtures::newYork;
using Ids = std::vector<std::string>;

Todo checkOnAt(Todo todo, std::optional<double> at) {
    todo.followUpAt = at;
    return todo;
}

// Changes nothing but the status: no end or completion time is stamped, so a test that needs one
// sets it by hand.
Todo withStatus(Todo todo, TodoStatus status) {
    todo.status = std::move(status);
    return todo;
}

TEST(AwaitLists, OnlyAndWithoutAwaitsSplitByKind) {
    Todo upper = fixtures::openTodo("todo-upper");
    upper.kind = "Await";  // the kind is matched exactly
    const std::vector<Todo> todos = {fixtures::openTodo("todo-1"), activeAwait("todo-2", kNow),
                                     withStatus(activeAwait("todo-3", kNow), TodoStatus::done()), upper};
    EXPECT_EQ(ids(Awaits::only(todos)), (Ids{"todo-2", "todo-3"}));
    EXPECT_EQ(ids(Awaits::withoutAwaits(todos)), (Ids{"todo-1", "todo-upper"}));
}

TEST(AwaitLists, SortActiveOrdersByCheckOnThenStartThenId) {
    const double early = juneAt(12);
    const double late = juneAt(14);
    // The undated rows stand first here but must come out last, and the newer of them precedes the
    // older, so an unsorted result would fail.
    const std::vector<Todo> todos = {
        checkOnAt(activeAwait("todo-undated-new", juneAt(9)), std::nullopt),
        checkOnAt(activeAwait("todo-undated-old", juneAt(2)), std::nullopt),
        checkOnAt(activeAwait("todo-late", juneAt(1)), late),
        // Same check-on time: the older wait first, even against the id.
        checkOnAt(activeAwait("todo-b-newer", juneAt(5)), early),
        checkOnAt(activeAwait("todo-c-older", juneAt(3)), early),
        // Same check-on time and start: by id.
        checkOnAt(activeAwait("todo-a-same", juneAt(5)), early),
        withStatus(checkOnAt(activeAwait("todo-done", juneAt(1)), early), TodoStatus::done()),
        withStatus(checkOnAt(activeAwait("todo-proposed", juneAt(1)), early), TodoStatus::proposed()),
        checkOnAt(fixtures::openTodo("todo-plain"), early),
    };
    EXPECT_EQ(ids(Awaits::sortActive(todos)), (Ids{"todo-c-older", "todo-a-same", "todo-b-newer", "todo-late",
                                                   "todo-undated-old", "todo-undated-new"}));
    EXPECT_TRUE(Awaits::sortActive({}).empty());
}

TEST(AwaitLists, SortActiveUsesTheWaitStartFallbacks) {
    // No waitingSince: awaitedSince, then createdAt.
    Todo awaited = activeAwait("todo-awaited", juneAt(8));
    awaited.waitingSince.reset();
    awaited.awaitedSince = juneAt(1);
    Todo created = activeAwait("todo-created", juneAt(4));
    created.waitingSince.reset();
    EXPECT_EQ(ids(Awaits::sortActive({created, activeAwait("todo-since", juneAt(6)), awaited})),
              (Ids{"todo-awaited", "todo-created", "todo-since"}));
}

TEST(AwaitLists, HistoryListsEndedAwaitsAndFormerAwaitsLatestFirst) {
    Todo done = withStatus(activeAwait("todo-done", juneAt(1)), TodoStatus::done());
    done.awaitEndedAt = juneAt(5);
    done.completedAt = juneAt(9);  // the end of the wait counts first
    Todo dropped = withStatus(activeAwait("todo-dropped", juneAt(1)), TodoStatus::dismissed());
    dropped.completedAt = juneAt(6);
    // A status outside the familiar ones still counts as ended. With no end or completion time
    // set, updatedAt places the row.
    Todo odd = withStatus(activeAwait("todo-odd", juneAt(1)), TodoStatus::other("archived"));
    odd.updatedAt = juneAt(7);
    Todo sameEndB = withStatus(activeAwait("todo-same-b", juneAt(1)), TodoStatus::done());
    sameEndB.awaitEndedAt = juneAt(4);
    Todo sameEndA = sameEndB;
    sameEndA.id = "todo-same-a";
    // No longer of the await kind: the recorded end of its wait is what brings it into the
    // history.
    Todo former = fixtures::openTodo("todo-former");
    former.awaitEndedAt = juneAt(8);
    Todo plain = fixtures::openTodo("todo-plain");
    plain.completedAt = juneAt(10);
    plain.status = TodoStatus::done();

    EXPECT_EQ(ids(Awaits::history(
                  {done, sameEndB, plain, activeAwait("todo-active", juneAt(1)), dropped, former, odd, sameEndA})),
              (Ids{"todo-former", "todo-odd", "todo-dropped", "todo-done", "todo-same-a", "todo-same-b"}));
}

// One row: a check-on time, the state it gives, and whether an active await with it is due.
struct StateCase {
    const char* name;
    std::optional<double> checkOn;
    CheckOnState state;
    bool due;
};

// Today runs from kToday up to but not including kTomorrow, and a check is due when its time lies
// before kTomorrow. So kTomorrow - 1 is today and due, while kTomorrow itself is later and not
// due. Being due goes by the day, not the hour: a check late tonight already counts.
TEST(AwaitLists, CheckOnStateAndDueAgainstTodayAndTomorrow) {
    const std::vector<StateCase> cases = {
        {"no check-on time", std::nullopt, CheckOnState::none, false},
        {"a millisecond before today", kToday - 1, CheckOnState::overdue, true},
        {"exactly at the start of today", kToday, CheckOnState::today, true},
        {"late tonight", kTomorrow - 1, CheckOnState::today, true},
        {"exactly at the start of tomorrow", kTomorrow, CheckOnState::later, false},
        {"next week", juneAt(18), CheckOnState::later, false},
    };
    for (const StateCase& c : cases) {
        const Todo await = checkOnAt(activeAwait("todo-1", juneAt(1)), c.checkOn);
        EXPECT_EQ(Awaits::checkOnState(await, kNow, newYork()), c.state) << c.name;
        EXPECT_EQ(Awaits::isCheckDue(await, kNow, newYork()), c.due) << c.name;
        // Only an active await is ever due.
        EXPECT_FALSE(Awaits::isCheckDue(withStatus(await, TodoStatus::done()), kNow, newYork())) << c.name;
    }
}

// One row: an edit made to the base await, the calendar it is checked against, and the expected
// reason, where nullopt means there is no cause to check yet.
struct CheckOnReasonCase {
    const char* name;
    std::function<void(Todo&)> change;
    std::vector<CalendarEvent> events;
    std::optional<CheckOnReason> reason;
};

// A finished meeting gives the event reason if it ended after the wait began and after the last
// chase, whatever the check-on time says. Otherwise a check due today gives the date reason,
// unless the linked meeting is still ahead and ends no later than the check: then the meeting is
// awaited first. An ended await gives no reason at all.
TEST(AwaitLists, CheckOnReasonFromTheMeetingOrTheDate) {
    // Waiting since 1 June, tied to event-1, check-on due today at 15:00.
    const auto base = [] {
        Todo todo = checkOnAt(activeAwait("todo-1", juneAt(1)), juneAt(11, 15));
        todo.eventId = "event-1";
        return todo;
    };
    const auto keep = [](Todo&) {};
    const CalendarEvent endedThisMorning = meeting("event-1", "Standup", juneAt(11, 8), juneAt(11, 9));
    // The next three meetings end before, at and after the 15:00 check. The first two hold the
    // date reason back; the one ending at 16:00 does not, since the check comes before it is over.
    const CalendarEvent endsAt14 = meeting("event-1", "Review", juneAt(11, 13), juneAt(11, 14));
    const CalendarEvent endsAt15 = meeting("event-1", "Review", juneAt(11, 14), juneAt(11, 15));
    const CalendarEvent endsAt16 = meeting("event-1", "Review", juneAt(11, 15), juneAt(11, 16));
    // Over by 30 May, two days before the wait began on 1 June, so it says nothing about this wait
    // and the due check decides.
    const CalendarEvent endedBeforeTheWait =
        meeting("event-1", "Kickoff", localMs(2025, 5, 30, 9, 0, -4), localMs(2025, 5, 30, 10, 0, -4));
    // All-day events are given as midnights at offset 0, not in New York time. The end is
    // exclusive: an event on the 10th ends at 00:00 on the 11th.
    CalendarEvent allDayYesterday =
        meeting("event-1", "Offsite", localMs(2025, 6, 10, 0, 0, 0), localMs(2025, 6, 11, 0, 0, 0));
    allDayYesterday.allDay = true;
    // Keeps the id and the all-day flag; only the two times move on by a day.
    CalendarEvent allDayToday = allDayYesterday;
    allDayToday.startAt = localMs(2025, 6, 11, 0, 0, 0);
    allDayToday.endAt = localMs(2025, 6, 12, 0, 0, 0);

    const std::vector<CheckOnReasonCase> cases = {
        {"meeting over", keep, {endedThisMorning}, CheckOnReason::event},
        {"meeting over, check-on next week",
         [](Todo& t) { t.followUpAt = juneAt(18); },
         {endedThisMorning},
         CheckOnReason::event},
        {"chased after the meeting ended",
         [](Todo& t) { t.lastFollowUpAt = juneAt(11, 9, 30); },
         {endedThisMorning},
         CheckOnReason::date},
        {"chased exactly at the end",
         [](Todo& t) { t.lastFollowUpAt = juneAt(11, 9); },
         {endedThisMorning},
         CheckOnReason::date},
        {"chased before the meeting ended",
         [](Todo& t) { t.lastFollowUpAt = juneAt(11, 8, 30); },
         {endedThisMorning},
         CheckOnReason::event},
        // A meeting that ended before 1970: a chase time of 0 lies after
        // its end, but counts as no chase at all.
        {"a chase time of 0 is no chase",
         [](Todo& t) {
             // The wait must begin before the meeting ends at -1000. Otherwise the meeting would
             // not count for this wait and the row would give the date reason for the wrong cause.
             t.waitingSince = -5'000.0;
             t.lastFollowUpAt = 0.0;
         },
         {meeting("event-1", "Old", -4'000, -1'000)},
         CheckOnReason::event},
        {"meeting ended before the wait began", keep, {endedBeforeTheWait}, CheckOnReason::date},
        {"meeting later today ends before the check", keep, {endsAt14}, std::nullopt},
        {"meeting later today ends at the check", keep, {endsAt15}, std::nullopt},
        {"meeting later today ends after the check", keep, {endsAt16}, CheckOnReason::date},
        {"event missing from the list", keep, {}, CheckOnReason::date},
        {"no event, check due", [](Todo& t) { t.eventId.reset(); }, {}, CheckOnReason::date},
        {"no event, check later",
         [](Todo& t) {
             t.eventId.reset();
             // The first moment that is no longer today, so the check is not yet due and no reason
             // is left.
             t.followUpAt = kTomorrow;
         },
         {},
         std::nullopt},
        {"no check-on time, meeting ahead", [](Todo& t) { t.followUpAt.reset(); }, {endsAt16}, std::nullopt},
        {"all-day event of yesterday is over at local midnight",
         [](Todo& t) { t.followUpAt.reset(); },
         {allDayYesterday},
         CheckOnReason::event},
        {"all-day event of today runs until tonight",
         [](Todo& t) { t.followUpAt.reset(); },
         {allDayToday},
         std::nullopt},
        {"ended await", [](Todo& t) { t.status = TodoStatus::done(); }, {endedThisMorning}, std::nullopt},
    };
    for (const CheckOnReasonCase& c : cases) {
        Todo todo = base();
        c.change(todo);
        EXPECT_EQ(Awaits::checkOnReason(todo, c.events, kNow, newYork()), c.reason) << c.name;
    }
}

TEST(AwaitLists, EventFindsTheFirstMatchingId) {
    Todo todo = activeAwait("todo-1", juneAt(1));
    const std::vector<CalendarEvent> events = {meeting("event-2", "Other", 0, 1), meeting("event-1", "First", 0, 1),
                                               meeting("event-1", "Second", 0, 1)};
    EXPECT_FALSE(Awaits::event(todo, events));
    todo.eventId = "event-1";
    EXPECT_EQ(Awaits::event(todo, events)->title, "First");
    todo.eventId = "event-3";
    EXPECT_FALSE(Awaits::event(todo, events));
}

// One row: the needed-by date, the check-on time, and whether the wait counts as needed soon.
struct NeededBySoonCase {
    const char* name;
    std::optional<double> neededBy;
    std::optional<double> checkOn;
    bool soon;
};

// Soon means the needed-by date lies before tomorrow, or the check-on time falls at or after the
// start of the day before it. For a date on the 20th that line is 19 June 00:00: one millisecond
// earlier is not soon, the exact moment is. Without a needed-by date the answer is false even with
// a check-on time of now.
TEST(AwaitLists, NeededBySoon) {
    const std::vector<NeededBySoonCase> cases = {
        {"no needed-by date", std::nullopt, kNow, false},
        {"needed by today, no check-on", juneAt(11, 23), std::nullopt, true},
        {"needed by yesterday", juneAt(10), juneAt(20), true},
        {"needed at the start of tomorrow", kTomorrow, std::nullopt, false},
        {"needed on the 20th, no check-on", juneAt(20), std::nullopt, false},
        {"check-on well before", juneAt(20), juneAt(15), false},
        {"check-on a millisecond before the day before", juneAt(20), localMs(2025, 6, 19, 0, 0, -4) - 1, false},
        {"check-on at the start of the day before", juneAt(20), localMs(2025, 6, 19, 0, 0, -4), true},
        {"check-on the evening before", juneAt(20), juneAt(19, 20), true},
        {"check-on after the needed-by date", juneAt(20), juneAt(22), true},
    };
    for (const NeededBySoonCase& c : cases) {
        Todo todo = checkOnAt(activeAwait("todo-1", juneAt(1)), c.checkOn);
        todo.dueAt = c.neededBy;
        EXPECT_EQ(Awaits::neededBySoon(todo, kNow, newYork()), c.soon) << c.name;
    }
}

TEST(AwaitLists, NeededBySoonSubtractsAFixedDayAcrossAClockChange) {
    // Needed by Monday 10 March 2025; the day before began 23 hours earlier
    // (the clock went forward on the 9th), so the line drawn lies at 23:00
    // on Saturday the 8th.
    Todo todo = activeAwait("todo-1", localMs(2025, 3, 1, 9, 0, -5));
    // 10 March starts at 00:00 with offset -4, which is 23:00 on the 9th at offset -5. Taking off
    // 24 hours gives 23:00 on the 8th, the first check-on time that counts as soon; 22:59 does
    // not.
    todo.dueAt = localMs(2025, 3, 10, 12, 0, -4);
    // A week ahead, so the needed-before-tomorrow rule cannot decide the result and only the
    // check-on time does.
    const double now = localMs(2025, 3, 3, 9, 0, -5);
    todo.followUpAt = localMs(2025, 3, 8, 23, 0, -5);
    EXPECT_TRUE(Awaits::neededBySoon(todo, now, newYork()));
    todo.followUpAt = localMs(2025, 3, 8, 22, 59, -5);
    EXPECT_FALSE(Awaits::neededBySoon(todo, now, newYork()));
}

// Each step takes away the winning target so that the next one shows: people, then the event, then
// the label, then parked.
TEST(AwaitLists, TargetPrefersPeopleThenEventThenLabel) {
    const VaultPerson ann = fixtures::personNamed("person-ann", "Ann Lee");
    const VaultPerson bo = fixtures::personNamed("person-bo", "Bo Chen");
    const std::vector<VaultPerson> people = {ann, bo};
    const CalendarEvent review = meeting("event-1", "Review", juneAt(11, 13), juneAt(11, 14));
    const std::vector<CalendarEvent> events = {review};

    Todo todo = activeAwait("todo-1", juneAt(1));
    // The middle id matches nobody and is skipped. The result is Bo, then Ann, in the order of
    // these ids and not of the people list.
    todo.personIds = Ids{"person-bo", "person-gone", "person-ann"};
    todo.eventId = "event-1";
    todo.waitingOnLabel = "the deck";
    EXPECT_EQ(Awaits::target(todo, people, events), (AwaitTarget{AwaitTarget::People{{bo, ann}}}));

    // When no id finds a person, the people step is passed over and does not yield an empty group.
    todo.personIds = Ids{"person-gone"};
    EXPECT_EQ(Awaits::target(todo, people, events), AwaitTarget{AwaitTarget::Event{review}});
    // An event id missing from the calendar still gives an event target, with no event inside, and
    // does not fall through to the label.
    EXPECT_EQ(Awaits::target(todo, people, {}), AwaitTarget{AwaitTarget::Event{std::nullopt}});

    todo.eventId.reset();
    todo.waitingOnLabel = "  the deck \n";
    EXPECT_EQ(Awaits::target(todo, people, events), AwaitTarget{AwaitTarget::Thing{"the deck"}});

    // A label of nothing but white space is the same as no label, which leaves the await parked.
    todo.waitingOnLabel = " \t ";
    EXPECT_TRUE(Awaits::target(todo, people, events).isParked());
    todo.waitingOnLabel.reset();
    todo.personIds.reset();
    EXPECT_TRUE(Awaits::target(todo, people, events).isParked());
}

// Five ids give four people: Ann, Bo, Ann again, and the person whose id is spelled with the
// single composed character.
TEST(AwaitLists, TargetPeopleFollowTheAwaitsIdsAndTakeTheFirstRowOfEach) {
    const VaultPerson ann = fixtures::personNamed("person-ann", "Ann Lee");
    // Has the same id as the row before it but another name, so the result shows which of the two
    // was taken.
    const VaultPerson annAgain = fixtures::personNamed("person-ann", "Ann Lee-Park");
    const VaultPerson bo = fixtures::personNamed("person-bo", "Bo Chen");
    const VaultPerson composed = fixtures::personNamed("person-\u00E9", "\u00C9mile");
    const std::vector<VaultPerson> people = {bo, ann, annAgain, composed};
    Todo todo = activeAwait("todo-1", juneAt(1));
    // An id given twice names its person twice; ids match byte for byte, so
    // the decomposed spelling of an id finds nobody.
    todo.personIds = Ids{"person-ann", "person-bo", "person-ann", "person-e\u0301", "person-\u00E9"};
    EXPECT_EQ(Awaits::target(todo, people, {}), (AwaitTarget{AwaitTarget::People{{ann, bo, ann, composed}}}));
    // An id list that is present but empty behaves like an absent one.
    todo.personIds = Ids{};
    EXPECT_TRUE(Awaits::target(todo, people, {}).isParked());
}

}  // namespace
}  // namespace vevu
