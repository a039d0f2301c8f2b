// The awaits of the Today screen: awaits to check, the weekly sweep and the
// awaits to raise in today's meetings, in New York in June 2025.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planning/AwaitTestSupport.hpp"
#include "planning/AwaitsToday.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using fixtures::ids;
using fixtures::localMs;
using fixtures::newYork;
using fixtures::personNamed;
using Ids = std::vector<std::string>;

// Monday 9 June 2025, 10:00: the default sweep day.
constexpr double kMonday = localMs(2025, 6, 9, 10, 0, -4);
// The limit between yesterday and today for two rules: a dismissal from here on hides the sweep,
// and an await begun from here on is too new for it.
constexpr double kMondayStart = localMs(2025, 6, 9, 0, 0, -4);

// An argument of std::nullopt leaves that setting unset, so a test can change one setting and let
// the others fall back to their defaults.
SnapshotSettings sweepSettings(std::optional<bool> on, std::optional<std::int64_t> day,
                               std::optional<double> dismissedAt) {
    SnapshotSettings settings;
    settings.awaitSweep = on;
    settings.awaitSweepDay = day;
    settings.awaitSweepDismissedAt = dismissedAt;
    return settings;
}

TEST(AwaitsToday, SweepSettings) {
    // The sweep is on unless it is switched off outright: missing settings and an unset flag both
    // count as on.
    EXPECT_TRUE(Awaits::sweepEnabled(std::nullopt));
    EXPECT_TRUE(Awaits::sweepEnabled(sweepSettings(std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_TRUE(Awaits::sweepEnabled(sweepSettings(true, std::nullopt, std::nullopt)));
    EXPECT_FALSE(Awaits::sweepEnabled(sweepSettings(false, std::nullopt, std::nullopt)));

    // Days run from 0 for Sunday to 6. A value outside that range is not wrapped round but
    // replaced by the default 1, Monday: 7 does not become 0, nor -1 become 6.
    const std::vector<std::pair<std::optional<std::int64_t>, int>> days = {
        {std::nullopt, 1}, {0, 0}, {3, 3}, {6, 6}, {7, 1}, {-1, 1}, {INT64_MAX, 1}};
    for (const auto& [stored, day] : days) {
        // The -99 only labels the case without a stored day when it fails; it is never passed to
        // sweepDay.
        EXPECT_EQ(Awaits::sweepDay(sweepSettings(std::nullopt, stored, std::nullopt)), day) << stored.value_or(-99);
    }
    EXPECT_EQ(Awaits::sweepDay(std::nullopt), 1);
}

struct SweepCase {
    const char* name;
    std::optional<SnapshotSettings> settings;
    double now;
    bool shown;
};

// A dismissal holds for the local day it was made on. One at kMondayStart or an hour later hides
// Monday's sweep, while one a millisecond before midnight, or on the Monday before, does not. The
// sweep day lasts to its end, so 23:59 still shows it.
TEST(AwaitsToday, SweepShowsOnItsWeekdayUntilDismissed) {
    // One undated await, begun before every day in the table, so it would always qualify. An empty
    // sweep can then come only from the settings or the weekday.
    const std::vector<Todo> todos = {activeAwait("todo-1", juneAt(2))};
    const std::vector<SweepCase> cases = {
        {"no settings, Monday", std::nullopt, kMonday, true},
        {"no settings, Wednesday", std::nullopt, kNow, false},
        {"no settings, Monday just before midnight", std::nullopt, localMs(2025, 6, 9, 23, 59, -4), true},
        {"sweep day Wednesday, Wednesday", sweepSettings(std::nullopt, 3, std::nullopt), kNow, true},
        {"sweep day Wednesday, Monday", sweepSettings(std::nullopt, 3, std::nullopt), kMonday, false},
        {"sweep day Sunday", sweepSettings(std::nullopt, 0, std::nullopt), localMs(2025, 6, 8, 10, 0, -4), true},
        {"sweep day 7 means Monday", sweepSettings(std::nullopt, 7, std::nullopt), kMonday, true},
        {"sweep day -1 means Monday", sweepSettings(std::nullopt, -1, std::nullopt), kMonday, true},
        {"sweep turned off", sweepSettings(false, std::nullopt, std::nullopt), kMonday, false},
        {"sweep turned on", sweepSettings(true, std::nullopt, std::nullopt), kMonday, true},
        {"dismissed earlier today", sweepSettings(std::nullopt, std::nullopt, kMondayStart + 3'600'000), kMonday,
         false},
        {"dismissed at the start of today", sweepSettings(std::nullopt, std::nullopt, kMondayStart), kMonday, false},
        {"dismissed last Monday", sweepSettings(std::nullopt, std::nullopt, localMs(2025, 6, 2, 9, 0, -4)), kMonday,
         true},
        {"dismissed just before today", sweepSettings(std::nullopt, std::nullopt, kMondayStart - 1), kMonday, true},
    };
    for (const SweepCase& c : cases) {
        EXPECT_EQ(!Awaits::sweep(todos, c.settings, c.now, newYork()).empty(), c.shown) << c.name;
    }
}

TEST(AwaitsToday, SweepHoldsOlderUndatedActiveAwaitsInCheckOnOrder) {
    // Old enough for the sweep, so its check-on time is the one thing that keeps it out.
    Todo dated = activeAwait("todo-dated", juneAt(1));
    dated.followUpAt = localMs(2025, 6, 8, 8, 0, -4);  // overdue: in checkOn, never in the sweep
    Todo ended = activeAwait("todo-ended", juneAt(1));
    // Still of the await kind and old, but no longer waiting, which is enough to leave it out.
    ended.status = TodoStatus::done();
    // Listed out of order to show the sorting by start of wait. The two awaits around midnight
    // differ by one millisecond: the one from kMondayStart began today and is left out, the one
    // before it is kept.
    const std::vector<Todo> todos = {activeAwait("todo-newer", juneAt(5)),
                                     activeAwait("todo-today", kMondayStart),
                                     dated,
                                     ended,
                                     activeAwait("todo-older", juneAt(2)),
                                     activeAwait("todo-last-night", kMondayStart - 1),
                                     fixtures::openTodo("todo-plain")};
    EXPECT_EQ(ids(Awaits::sweep(todos, std::nullopt, kMonday, newYork())),
              (Ids{"todo-older", "todo-newer", "todo-last-night"}));
}

// Built once, on first use, and shared by reference, so the tests must not change it. The order of
// the entries matters: where two people have the same address, the later one gets it.
const std::vector<VaultPerson>& people() {
    static const std::vector<VaultPerson> all = {
        personNamed("person-ann", "\u201CAnn Lee\u201D", {" Ann@Example.com "}),
        personNamed("person-bo", "Bo Chen", {"bo@example.com"}),
        personNamed("person-bo2", "Bo Diaz", {"bo.diaz@example.com"}),
        personNamed("person-cy", "Cy Park", {"cy@example.com", "ann@example.com"}),  // takes over Ann's address
        personNamed("person-di", "Di Roy", {"di@example.com"}),
    };
    return all;
}

TEST(AwaitsToday, MeetingAwaitsNameWhoAttendsAndWhatIsAwaited) {
    // The awaits are not in order of age. The last two must not turn up at all: one waits on
    // somebody who is not invited, the other on no person.
    const std::vector<Todo> awaits = {
        awaitOn("todo-bo", juneAt(8, 9), {"person-bo"}, "Budget numbers"),
        awaitOn("todo-both", juneAt(11, 8), {"person-bo", "person-di"}, "Slides"),
        // No person of the vault: the attendee's address makes the id.
        awaitOn("todo-eve", juneAt(10, 9), {"person-eve@example.com"}, "Venue"),
        awaitOn("todo-nobody", juneAt(1), {"person-zed"}, "Visa"),
        activeAwait("todo-no-people", juneAt(1)),
    };
    // The first address has quotes, capitals and spaces around it and must still find Di. Eve is
    // not among the people, so only her address can link her to the await.
    const CalendarEvent review = meeting("event-review", "Review", juneAt(11, 13), juneAt(11, 14),
                                         {invitee(" 'DI@example.com' "), invitee("bo@example.com", "Robert"),
                                          invitee("eve@example.com", " Eve  Moss "), invitee("bo.diaz@example.com")});
    const auto meetings = Awaits::meetingAwaits({review}, awaits, people(), kNow, newYork());
    ASSERT_EQ(meetings.size(), 1U);
    // The map is keyed by event id, and at() throws when the key is missing, so the size is
    // asserted first.
    const MeetingAwaits& raised = meetings.at("event-review");
    EXPECT_EQ(raised.more, 0);
    // Stops the test here if the count is wrong, since the lines below index the items directly.
    ASSERT_EQ(raised.items.size(), 3U);
    // The oldest wait first; Bo is named by the vault's name, not the
    // invitation's; the wait started today has no span.
    EXPECT_EQ(raised.items[0].todo.id, "todo-bo");
    // The span counts days as in the other texts: from the 8th to the 11th is 3.
    EXPECT_EQ(raised.items[0].line, "Still waiting on Bo: Budget numbers (3 days)");
    // With nobody in the vault to name, the invitation's name is used, cut to its first word.
    EXPECT_EQ(raised.items[1].line, "Still waiting on Eve: Venue (1 day)");
    // Names follow the order of the invitations, not of the await's people: Di is invited before
    // Bo, though the await lists Bo first.
    EXPECT_EQ(raised.items[2].line, "Still waiting on Di and Bo: Slides");
}

TEST(AwaitsToday, MeetingAwaitsMatchAddressesLooselyAndNameEachFirstNameOnce) {
    // Ann's address now belongs to Cy, the later person; the attendee
    // "Bo Diaz" shares the first name with Bo Chen.
    const std::vector<Todo> awaits = {awaitOn("todo-1", juneAt(9), {"person-cy", "person-bo", "person-bo2"}),
                                      awaitOn("todo-2", juneAt(9), {"person-ann"}),
                                      awaitOn("todo-3", juneAt(9), {"person-nomail@example.com"})};
    const CalendarEvent sync = meeting("event-sync", "Sync", juneAt(11, 15), juneAt(11, 16),
                                       {invitee("\"ANN@example.com\""), invitee("bo@example.com"),
                                        invitee(" bo.diaz@example.com "), invitee("nomail@example.com")});
    const auto meetings = Awaits::meetingAwaits({sync}, awaits, people(), kNow, newYork());
    const MeetingAwaits& raised = meetings.at("event-sync");
    // Two of the three awaits remain. The one on Ann finds no attendee, because her only address
    // now leads to Cy.
    ASSERT_EQ(raised.items.size(), 2U);
    // All three people attend, but the two Bos give one name. Counted singly they would have read
    // "Cy and 2 others".
    EXPECT_EQ(raised.items[0].line, "Still waiting on Cy and Bo: Contract (2 days)");
    // No name anywhere: the address stands for the attendee.
    EXPECT_EQ(raised.items[1].line, "Still waiting on nomail@example.com: Contract (2 days)");
}

TEST(AwaitsToday, MeetingAwaitsShowThreeAndCountTheRest) {
    std::vector<Todo> awaits;
    // Runs from the newest wait to the oldest, so the expected order can only come from sorting.
    for (int day = 5; day >= 1; --day) {
        awaits.push_back(awaitOn("todo-" + std::to_string(day), juneAt(day), {"person-bo"}));
    }
    const CalendarEvent standup =
        meeting("event-standup", "Standup", juneAt(11, 11), juneAt(11, 12), {invitee("bo@example.com")});
    const auto meetings = Awaits::meetingAwaits({standup}, awaits, people(), kNow, newYork());
    const MeetingAwaits& raised = meetings.at("event-standup");
    // The three oldest waits are shown; the count in more is what is left, 5 - 3 = 2.
    EXPECT_EQ(ids({raised.items[0].todo, raised.items[1].todo, raised.items[2].todo}),
              (Ids{"todo-1", "todo-2", "todo-3"}));
    EXPECT_EQ(raised.more, 2);
}

TEST(AwaitsToday, MeetingAwaitsPlaceEachAwaitUnderTheFirstMeetingOnly) {
    const std::vector<Todo> awaits = {awaitOn("todo-1", juneAt(9), {"person-bo"}),
                                      awaitOn("todo-2", juneAt(9), {"person-di"})};
    // Bo is in three meetings and Di in two. The first ended at 09:00 and the last ends exactly at
    // kNow, which counts as over, so neither may take an await. The one going on still can.
    const std::vector<CalendarEvent> day = {
        meeting("event-over", "Earlier", juneAt(11, 8), juneAt(11, 9), {invitee("bo@example.com")}),
        meeting("event-now", "Going on", juneAt(11, 9, 30), juneAt(11, 10, 30), {invitee("bo@example.com")}),
        meeting("event-later", "Later", juneAt(11, 15), juneAt(11, 16),
                {invitee("bo@example.com"), invitee("di@example.com")}),
        meeting("event-just-ended", "Ended", juneAt(11, 9), kNow, {invitee("di@example.com")}),
    };
    const auto meetings = Awaits::meetingAwaits(day, awaits, people(), kNow, newYork());
    // An await already placed is not repeated: Bo's goes under the meeting going on, and the later
    // one, to which Bo is also invited, holds only Di's.
    ASSERT_EQ(meetings.size(), 2U);
    EXPECT_EQ(ids({meetings.at("event-now").items[0].todo}), Ids{"todo-1"});
    EXPECT_EQ(ids({meetings.at("event-later").items[0].todo}), Ids{"todo-2"});
    // A meeting with nothing to raise gets no entry in the map, rather than an entry without
    // items.
    EXPECT_TRUE(Awaits::meetingAwaits(day, {activeAwait("todo-3", juneAt(9))}, people(), kNow, newYork()).empty());
}

TEST(AwaitsToday, TodayLeavesOutAwaitsOfArchivedThoughts) {
    Note archived = fixtures::blankNote("note-archived");
    // A set archivedAt is what makes the note archived; the live note is left without one.
    archived.archivedAt = juneAt(10);
    Note live = fixtures::blankNote("note-live");

    Todo overdue = awaitOn("todo-overdue", juneAt(1), {"person-bo"});
    overdue.followUpAt = juneAt(9, 8);
    overdue.noteId = "note-live";
    // A copy that differs only in its id and note, so if it is missing from the result, the
    // archived note is the reason. The undated pair below works the same way.
    Todo hidden = overdue;
    hidden.id = "todo-hidden";
    hidden.noteId = "note-archived";
    Todo undated = awaitOn("todo-undated", juneAt(2), {"person-di"});
    Todo undatedHidden = undated;
    undatedHidden.id = "todo-undated-hidden";
    undatedHidden.noteId = "note-archived";
    Todo later = activeAwait("todo-later", juneAt(2));
    // Neither due nor undated, and it names no person, so it belongs to none of the three results.
    later.followUpAt = juneAt(20);

    // Di is invited on both days, but only the meeting of today may raise her await.
    const std::vector<CalendarEvent> events = {
        meeting("event-today", "Review", juneAt(11, 13), juneAt(11, 14),
                {invitee("bo@example.com"), invitee("di@example.com")}),
        meeting("event-tomorrow", "Planning", juneAt(12, 13), juneAt(12, 14), {invitee("di@example.com")}),
    };
    // kNow is a Wednesday. With the default Monday the sweep would be empty and the check on it
    // would show nothing.
    const SnapshotSettings wednesdaySweep = sweepSettings(std::nullopt, 3, std::nullopt);
    const AwaitsToday today = Awaits::today({undatedHidden, later, undated, hidden, overdue}, {archived, live}, events,
                                            people(), wednesdaySweep, kNow, newYork());
    EXPECT_EQ(ids(today.checkOn), Ids{"todo-overdue"});
    EXPECT_EQ(ids(today.sweep), Ids{"todo-undated"});
    ASSERT_EQ(today.meetingAwaits.size(), 1U);
    const MeetingAwaits& raised = today.meetingAwaits.at("event-today");
    // The three results may overlap: each of these awaits is in one of the lists above and is
    // raised here as well. The wait from 1 June comes before the one from 2 June.
    EXPECT_EQ(ids({raised.items[0].todo, raised.items[1].todo}), (Ids{"todo-overdue", "todo-undated"}));
}

}  // namespace
}  // namespace vevu
