// The Today page's derive on a pinned clock: the date and greeting, the
// panels' meta texts, which panels show, where commitments and awaits come
// from, the "Now" rule and the schedule's reference rows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/screens/today/TodayContent.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;

// Times in these tests are doubles counting milliseconds, so offsets can be added to monday9
// directly.
constexpr double hourMs = 3'600'000;
// A fixed 24 hours, which matches a local day only where no clock change falls in between. That
// holds around monday9; the spring test spells out each local time instead.
constexpr double dayMs = 24 * hourMs;
// 09:00 on Monday 14 December 2026 in New York (the sweep's default day).
constexpr double monday9 = localMs(2026, 12, 14, 9, 0, -5);

// Built on the first call and then shared by every derive. The offsets handed to localMs have to
// agree with this zone: -5 in winter and -4 once the clocks have gone forward.
const time::Calendar& calendar() {
    static const time::Calendar newYork("America/New_York", 1, "en_US");
    return newYork;
}

Todo dueTodo(std::string id, std::string title, double dueAt) {
    Todo todo = fixtures::openTodoMadeAt(monday9 - 3 * dayMs, std::move(id), std::move(title));
    todo.dueAt = dueAt;
    return todo;
}

Todo proposedTodo(std::string id, std::string title) {
    Todo todo = fixtures::openTodoMadeAt(monday9 - dayMs, std::move(id), std::move(title));
    todo.status = TodoStatus::proposed();
    return todo;
}

// The check date decides the panel. One already past puts the await in the check-on list, while
// nullopt puts it in the sweep. An empty personIds leaves the field as the fixture made it.
Todo waitingAwait(std::string id, std::string title, std::optional<double> checkOnAt,
                  std::vector<std::string> personIds = {}) {
    Todo todo = fixtures::openTodoMadeAt(monday9 - 3 * dayMs, std::move(id), std::move(title));
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::waiting();
    todo.waitingSince = monday9 - 3 * dayMs;
    todo.followUpAt = checkOnAt;
    if (!personIds.empty()) todo.personIds = std::move(personIds);
    return todo;
}

// The start and end are stored as given, without a check of their order; the "Broken" case needs
// that to build an event that ends before it starts.
CalendarEvent event(std::string id, std::string title, double start, double end, bool allDay = false) {
    CalendarEvent made;
    made.id = std::move(id);
    made.accountId = "account-1";
    made.title = std::move(title);
    made.startAt = start;
    made.endAt = end;
    made.allDay = allDay;
    return made;
}

TodayCommitment commitment(bool suggested) {
    return {.todo = fixtures::openTodo("t"), .reason = "", .sourceLabel = "", .suggested = suggested};
}

// The vault a test fills in, derived at `now`.
struct Vault {
    std::vector<Note> notes;
    std::vector<Todo> todos;
    std::vector<CalendarEvent> events;
    // Kept apart from events because derive merges both into one schedule and marks the rows that
    // came from here as reference.
    std::vector<CalendarEvent> reference;
    std::vector<VaultPerson> people;
    std::vector<Brain> brains;
    // Filled by default, so a test can write through settings-> straight away; doing that on an
    // empty optional would be undefined behaviour.
    std::optional<SnapshotSettings> settings = SnapshotSettings{};
    std::optional<std::string> name;

    // Time enters only through now, and the vault is not changed, so one vault can be derived at
    // several moments and the results compared.
    [[nodiscard]] TodayContent derive(double now) const {
        std::vector<Todo> awaits;
        for (const Todo& todo : todos) {
            if (todo.isAwait()) awaits.push_back(todo);
        }
        // Designated initializers must follow the order in which the input type declares its
        // fields, so a new field has to go in at its own place. The web domain is fixed because
        // the empty schedule line quotes it.
        return today_page::derive({.notes = notes,
                                   .todos = todos,
                                   .awaits = awaits,
                                   .events = events,
                                   .referenceEvents = reference,
                                   .people = people,
                                   .brains = brains,
                                   .settings = settings,
                                   .preferredName = name,
                                   .now = now,
                                   .calendar = calendar(),
                                   .webDomain = "app.vevu.test"});
    }
};

TEST(TodayContentTest, CommitmentsMetaCountsTheChosenAndTheSuggested) {
    struct Case {
        int chosen;
        int suggested;
        std::string meta;
    };
    // Without suggestions the second half is dropped, but without chosen ones the first half stays
    // as "0 selected". Only when both are zero does the text change to "None due".
    const std::vector<Case> cases{{0, 0, "None due"},
                                  {2, 0, "2 selected"},
                                  {2, 1, "2 selected \u00B7 1 suggested"},
                                  {0, 3, "0 selected \u00B7 3 suggested"}};
    for (const Case& c : cases) {
        std::vector<TodayCommitment> commitments;
        // The suggested ones go in first, so the counts must come from the flag and not from the
        // position in the list.
        for (int i = 0; i < c.suggested; ++i) commitments.push_back(commitment(true));
        for (int i = 0; i < c.chosen; ++i) commitments.push_back(commitment(false));
        EXPECT_EQ(today_page::commitmentsMeta(commitments), c.meta) << c.chosen << " + " << c.suggested;
    }
}

TEST(TodayContentTest, NowMarksOnlyATimedEventGoingOn) {
    const double start = monday9;
    const double end = monday9 + hourMs;
    struct Case {
        const char* what;
        CalendarEvent event;
        double now;
        bool shows;
    };
    // The start belongs to the event and the end does not: a 09:00 to 10:00 standup shows at 09:00
    // but no longer at 10:00. The offsite runs from midnight to midnight around 09:00, so only its
    // all-day flag keeps it out. The broken event starts at 10:00 and ends at 09:00, and is tried
    // at 09:01.
    const std::vector<Case> cases{
        {"at its start", event("e", "Standup", start, end), start, true},
        {"inside", event("e", "Standup", start, end), start + 60'000, true},
        {"at its end", event("e", "Standup", start, end), end, false},
        {"before", event("e", "Standup", start, end), start - 60'000, false},
        {"all day", event("e", "Offsite", start - 9 * hourMs, start + 15 * hourMs, true), start, false},
        {"start after its end", event("e", "Broken", end, start), start + 60'000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(today_page::showsNow(c.event, c.now), c.shows) << c.what;
}

TEST(TodayContentTest, TheHeaderTurnsToTheNewDayWithItsFirstMinute) {
    // This is 23:59:50, and minuteStart cuts it back to 23:59:00. Ten seconds more is exactly
    // 00:00:00 on Tuesday, where both the date and the greeting must turn.
    const double beforeMidnight = localMs(2026, 12, 14, 23, 59, -5) + 50'000;
    EXPECT_EQ(today_page::minuteStart(beforeMidnight), localMs(2026, 12, 14, 23, 59, -5));
    Vault vault;
    const TodayContent late = vault.derive(today_page::minuteStart(beforeMidnight));
    EXPECT_EQ(late.dateHeader, "MONDAY, DECEMBER 14");
    EXPECT_EQ(late.greeting, "Good evening.");
    const TodayContent next = vault.derive(today_page::minuteStart(beforeMidnight + 10'000));
    EXPECT_EQ(next.dateHeader, "TUESDAY, DECEMBER 15");
    EXPECT_EQ(next.greeting, "Good morning.");
}

TEST(TodayContentTest, TheGreetingLeavesOutABlankName) {
    Vault vault;
    vault.name = std::nullopt;
    // With no name the comma goes too, and the full stop follows the greeting directly.
    EXPECT_EQ(vault.derive(localMs(2026, 12, 14, 13, 0, -5)).greeting, "Good afternoon.");
    vault.name = "Ann";
    EXPECT_EQ(vault.derive(localMs(2026, 12, 14, 13, 0, -5)).greeting, "Good afternoon, Ann.");
}

TEST(TodayContentTest, AnEmptyVaultShowsEveryEmptyLineAndHidesTheAwaitPanels) {
    const TodayContent content = Vault{}.derive(monday9);
    EXPECT_EQ(content.commitmentsMeta, "None due");
    EXPECT_TRUE(content.commitments.empty());
    EXPECT_FALSE(content.showsCheckOn());
    EXPECT_FALSE(content.showsSweep());
    // This text needs both event lists to be empty; a single reference event is enough to replace
    // it.
    EXPECT_EQ(content.scheduleMeta, "No calendar yet");
    EXPECT_TRUE(content.schedule.empty());
    EXPECT_EQ(content.scheduleEmpty, "Connect a calendar in Settings on app.vevu.test and meetings land here.");
    EXPECT_TRUE(content.remembering.empty());
    EXPECT_EQ(content.pressure.kind, TodayPressure::Kind::calm);
    EXPECT_FALSE(content.pressureTodo.has_value());
}

TEST(TodayContentTest, CommitmentsComeFromTheVisibleTodosAndTheAwaitListsFromEveryAwait) {
    Vault vault;
    Note archived = fixtures::blankNote("note-archived");
    archived.archivedAt = monday9 - dayMs;
    vault.notes.push_back(archived);
    vault.todos.push_back(dueTodo("todo-late", "Send invoice", monday9 - 2 * dayMs));
    vault.todos.push_back(dueTodo("todo-today", "Call the bank", monday9 + 3 * hourMs));
    // Due at 10:00 the same day, so by its date it would be a commitment just like the call to the
    // bank; only its archived note keeps it out.
    Todo hidden = dueTodo("todo-hidden", "Of an archived thought", monday9 + hourMs);
    hidden.noteId = archived.id;
    vault.todos.push_back(hidden);
    vault.todos.push_back(proposedTodo("todo-proposed", "Book the venue"));
    vault.todos.push_back(waitingAwait("await-due", "Contract", monday9 - dayMs));
    vault.todos.push_back(waitingAwait("await-undated", "Photos", std::nullopt));

    const TodayContent content = vault.derive(monday9);
    std::vector<std::string> ids;
    for (const TodayCommitment& c : content.commitments) ids.push_back(c.todo.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"todo-late", "todo-today", "todo-proposed"}));
    EXPECT_EQ(content.commitmentsMeta, "2 selected \u00B7 1 suggested");
    EXPECT_EQ(fixtures::ids(content.checkOn), (std::vector<std::string>{"await-due"}));
    EXPECT_EQ(content.checkOnMeta, "1 waiting");
    EXPECT_EQ(fixtures::ids(content.sweep), (std::vector<std::string>{"await-undated"}));
    // The title uses the singular for one await.
    EXPECT_EQ(content.sweepTitle, "1 Await has no check date");
}

TEST(TodayContentTest, TheSweepIsGoneOnceDismissedToday) {
    Vault vault;
    vault.todos.push_back(waitingAwait("await-undated", "Photos", std::nullopt));
    // Dismissed at 08:00 and derived at 09:00 on the same day. The same undated await does show in
    // the sweep when no dismissal is set, as the test above has it.
    vault.settings->awaitSweepDismissedAt = monday9 - hourMs;
    EXPECT_FALSE(vault.derive(monday9).showsSweep());
}

TEST(TodayContentTest, TheScheduleMarksReferenceRowsAndGivesOnlyOwnMeetingsTheirAwaits) {
    Vault vault;
    // The address is the link between a meeting and an await: the attendee's email leads to this
    // person, and the person's id is in the await's personIds.
    vault.people.push_back(fixtures::personNamed("person-mia", "Mia Chen", {"mia@example.com"}));
    // The check date is five days ahead, so the await is not yet due but must still be listed
    // under the meeting with that person.
    vault.todos.push_back(waitingAwait("await-mia", "Contract", monday9 + 5 * dayMs, {"person-mia"}));
    CalendarEvent review = event("event-review", "Review", monday9 + 2 * hourMs, monday9 + 3 * hourMs);
    review.attendees.push_back({.email = "mia@example.com"});
    CalendarEvent standup = event("event-standup", "Standup", monday9, monday9 + hourMs / 2);
    vault.events = {standup, review};
    CalendarEvent holiday =
        event("event-holiday", "Holiday", localMs(2026, 12, 14, 0, 0, 0), localMs(2026, 12, 15, 0, 0, 0), true);
    CalendarEvent teamReview = event("event-team", "Team review", monday9 + 2 * hourMs, monday9 + 3 * hourMs);
    // The same attendee and the same hours as the own review, so the missing awaits on this row
    // can come only from its being a reference event.
    teamReview.attendees.push_back({.email = "mia@example.com"});
    vault.reference = {teamReview, holiday};

    const TodayContent content = vault.derive(monday9);
    std::vector<std::string> order;
    for (const ScheduleEntry& entry : content.schedule) order.push_back(entry.event.id);
    // The all-day row leads and the rest follow by start. Both reviews start at 11:00, and there
    // the own meeting stands before the reference one.
    EXPECT_EQ(order, (std::vector<std::string>{"event-holiday", "event-standup", "event-review", "event-team"}));
    EXPECT_TRUE(content.schedule[0].reference);
    EXPECT_FALSE(content.schedule[0].happening) << "an all-day event is never now";
    EXPECT_TRUE(content.schedule[1].happening);
    EXPECT_FALSE(content.schedule[1].reference);
    // Stops the test here if there are no awaits, since the next line reads through the optional.
    ASSERT_TRUE(content.schedule[2].awaits.has_value());
    EXPECT_EQ(content.schedule[2].awaits->items.front().todo.id, "await-mia");
    EXPECT_TRUE(content.schedule[3].reference);
    EXPECT_FALSE(content.schedule[3].awaits.has_value()) << "a reference row lists no awaits";
    // Only the date at the front and the word at the end are pinned; the text between them may
    // change without failing this test.
    EXPECT_TRUE(content.scheduleMeta.starts_with("Mon, Dec 14 \u00B7 ")) << content.scheduleMeta;
    EXPECT_TRUE(content.scheduleMeta.ends_with(" open")) << content.scheduleMeta;
}

TEST(TodayContentTest, TheThoughtsRememberedAreThoseOfTheDayOrItsMeetingsAndLive) {
    const auto note = [](std::string id, std::string title) {
        Note made = fixtures::blankNote(std::move(id));
        made.title = std::move(title);
        // Copied from made.title because the title parameter has already been moved from and no
        // longer holds the text.
        made.plainText = made.title;
        return made;
    };
    Vault vault;
    // The meeting shares the word "Budget" with two notes. The undated "Budget figures" is
    // remembered through it, while "Budget draft" matches as well but is archived.
    vault.events = {event("event-review", "Budget review", monday9 + 2 * hourMs, monday9 + 3 * hourMs)};
    Note dated = note("note-dated", "Dentist at four");
    dated.datedAt = monday9 + hourMs;
    Note archived = note("note-archived", "Budget draft");
    archived.archivedAt = monday9 - dayMs;
    Note yesterday = note("note-yesterday", "Gym");
    // Set on a note that shares no word with the meeting, so its date is the only thing that could
    // bring it in, and that date is a day too early.
    yesterday.datedAt = monday9 - dayMs;
    vault.notes = {note("note-budget", "Budget figures"), archived, yesterday, dated, note("note-other", "Recipes")};

    const TodayContent content = vault.derive(monday9);
    std::vector<std::string> remembered;
    for (const TodayMemory& memory : content.remembering) remembered.push_back(memory.noteId);
    EXPECT_EQ(remembered, (std::vector<std::string>{"note-budget", "note-dated"}));
    // front() on an empty vector is undefined behaviour, so the test must stop before it.
    ASSERT_FALSE(content.remembering.empty());
    EXPECT_EQ(content.remembering.front().title, "Budget figures");
}

TEST(TodayContentTest, OnlyReferenceEventsStillGiveTheDatedMeta) {
    Vault vault;
    vault.reference = {event("event-team", "Team review", monday9 + hourMs, monday9 + 2 * hourMs)};
    const TodayContent content = vault.derive(monday9);
    ASSERT_EQ(content.schedule.size(), 1U);
    EXPECT_TRUE(content.schedule.front().reference);
    // Checks only that the no-calendar text is gone, so the wording of the dated meta is free to
    // change here.
    EXPECT_NE(content.scheduleMeta, "No calendar yet");
}

TEST(TodayContentTest, AnAllDayEventAcrossTheSpringChangeShowsOnEachOfItsDaysOnly) {
    // Clocks go forward at 02:00 on Sunday 8 March 2026 in New York.
    Vault vault;
    // The end is exclusive, so the trip covers 7 and 8 March. Taken as a moment, midnight of the
    // 9th at offset 0 is 20:00 on the 8th in New York, yet the row must still show at 23:30 that
    // evening. The days have to be compared as dates, not as moments.
    vault.events = {event("event-trip", "Trip", localMs(2026, 3, 7, 0, 0, 0), localMs(2026, 3, 9, 0, 0, 0), true)};
    // The offset changes from -5 to -4 between the two times on 8 March, a day of only 23 hours.
    // Half past midnight on the 9th checks that the trip does not spill over.
    for (const auto& [now, shows] : std::vector<std::pair<double, bool>>{{localMs(2026, 3, 7, 23, 30, -5), true},
                                                                         {localMs(2026, 3, 8, 1, 30, -5), true},
                                                                         {localMs(2026, 3, 8, 23, 30, -4), true},
                                                                         {localMs(2026, 3, 9, 0, 30, -4), false}}) {
        const TodayContent content = vault.derive(now);
        EXPECT_EQ(content.schedule.size(), shows ? 1U : 0U) << content.dateHeader;
        for (const ScheduleEntry& entry : content.schedule) EXPECT_FALSE(entry.happening);
    }
}

}  // namespace
}  // namespace vevu
