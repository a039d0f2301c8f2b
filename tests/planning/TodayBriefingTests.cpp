// The Today briefing: commitments and their reasons and sources, the day's
// events, thoughts to remember and the pressure line; in New York and en_US
// on Wednesday 11 June 2025.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planning/AwaitTestSupport.hpp"
#include "planning/CalendarTestSupport.hpp"
#include "planning/TodayBriefing.hpp"
#include "planning/TodayBriefingSteps.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using fixtures::ids;
using fixtures::localMs;
using fixtures::newYork;
using Ids = std::vector<std::string>;

Todo due(std::string id, std::optional<double> dueAt, std::string title = "Task") {
    Todo todo = fixtures::openTodo(std::move(id), std::move(title));
    todo.dueAt = dueAt;
    return todo;
}

Todo proposal(std::string id, std::string title = "Maybe") {
    Todo todo = fixtures::openTodo(std::move(id), std::move(title));
    todo.status = TodoStatus::proposed();
    return todo;
}

// Title and text are set apart because the briefing compares lines of the text with the title. A
// test that wants the title line passed over has to repeat the title in plainText.
Note noteTitled(std::string id, std::string title, std::string plainText = "") {
    Note n = fixtures::blankNote(std::move(id));
    n.title = std::move(title);
    n.plainText = std::move(plainText);
    return n;
}

Ids memoryIds(const std::vector<TodayMemory>& memories) {
    Ids out;
    for (const TodayMemory& memory : memories) out.push_back(memory.noteId);
    return out;
}

Ids commitmentIds(const TodayBriefing& briefing) {
    Ids out;
    for (const TodayCommitment& c : briefing.commitments) out.push_back(c.todo.id + (c.suggested ? "?" : ""));
    return out;
}

TEST(TodayBriefingQuery, OverdueAndDueTodayAreOpenTodosByDay) {
    const auto check = [](const Todo& todo, bool overdue, bool today, const char* name) {
        EXPECT_EQ(TodayBriefingQuery::isOverdue(todo, kNow, newYork()), overdue) << name;
        EXPECT_EQ(TodayBriefingQuery::isDueToday(todo, kNow, newYork()), today) << name;
    };
    check(due("t", kToday - 1), true, false, "a millisecond before today");
    check(due("t", kToday), false, true, "at the start of today");
    check(due("t", kTomorrow - 1), false, true, "late tonight");
    check(due("t", kTomorrow), false, false, "tomorrow");
    check(due("t", std::nullopt), false, false, "no date");
    Todo proposed = due("t", juneAt(1));
    proposed.status = TodoStatus::proposed();
    check(proposed, false, false, "proposed");
    Todo otherOpen = due("t", juneAt(1));
    otherOpen.status = TodoStatus::other("open");
    check(otherOpen, true, false, "open under another name");
}

struct BriefingReasonCase {
    const char* name;
    Todo todo;
    std::string reason;
};

// The rules are tried in order: overdue, then a word shared with an event, then the first line of
// the linked thought that is not its title, then plain "Due today."
TEST(TodayBriefingQuery, ReasonSaysWhyTheTodoIsOnTheList) {
    const std::vector<CalendarEvent> events = {meeting("event-1", "Standup", juneAt(11, 9), juneAt(11, 9, 15)),
                                               meeting("event-2", "Budget review", juneAt(11, 13), juneAt(11, 14))};
    const std::string longLine(150, 'x');
    // Two notes carry the id "note-call". The first one has to win, or the row that expects "Ask
    // about the lease" would get the text of the duplicate. That line also shows that the title
    // line and blank lines are skipped and that surrounding spaces are trimmed.
    const std::vector<Note> notes = {
        noteTitled("note-call", "Call Bob", "Call Bob\n\n   \n  Ask about the lease  \nAnd the keys"),
        noteTitled("note-title-only", "Call Bob", "Call Bob"),
        noteTitled("note-title-line", "Call Bob", "  Call Bob \t\nCall Bob"),
        noteTitled("note-long", "Call Bob", "Call Bob\n" + longLine),
        noteTitled("note-empty", "Call Bob", ""),
        noteTitled("note-call", "Duplicate", "A later note with the same id"),
    };
    const auto withNote = [](Todo todo, std::string noteId) {
        todo.noteId = std::move(noteId);
        return todo;
    };
    const std::vector<BriefingReasonCase> cases = {
        {"due yesterday", due("t", juneAt(10, 23)), "Overdue since yesterday."},
        {"due three days ago, next to an event", due("t", juneAt(8), "Budget"), "Overdue by 3 days."},
        {"shares a keyword with an event", due("t", juneAt(11, 17), "Review budget slides"),
         "Sits next to Budget review on the calendar."},
        {"no keyword shared with an event", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-call"),
         "Ask about the lease"},
        {"a thought that is only the title", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-title-only"),
         "Due today."},
        {"title lines are passed over", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-title-line"),
         "Due today."},
        {"a long line is cut", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-long"), std::string(140, 'x')},
        {"an empty thought", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-empty"), "Due today."},
        {"a thought that is gone", withNote(due("t", juneAt(11, 17), "Call Bob"), "note-gone"), "Due today."},
    };
    for (const BriefingReasonCase& c : cases) {
        EXPECT_EQ(TodayBriefingQuery::reason(c.todo, events, notes, kNow, newYork()), c.reason) << c.name;
    }
}

TEST(TodayBriefingQuery, SourceLabelNamesTheChannelElseTheBrain) {
    const std::vector<std::pair<NoteSource, const char*>> channels = {
        {NoteSource::sms, "SMS"},      {NoteSource::email, "Email"},          {NoteSource::api, "Ingest"},
        {NoteSource::mobile, "Phone"}, {NoteSource::pocket, "Pocket"},        {NoteSource::mcp, "MCP"},
        {NoteSource::web, "Work"},     {NoteSource::extensionSource, "Work"},
    };
    Brain work;
    work.id = "brain-work";
    work.name = "Work";
    Brain unnamed;
    unnamed.id = "brain-unnamed";
    unnamed.name = "";
    Todo todo = due("t", kNow);
    todo.brainId = "brain-work";
    todo.noteId = "note-1";
    for (const auto& [source, label] : channels) {
        Note from = noteTitled("note-1", "Thought");
        from.source = source;
        EXPECT_EQ(TodayBriefingQuery::sourceLabel(todo, {from}, {unnamed, work}), label) << rawValue(source);
    }
    EXPECT_EQ(TodayBriefingQuery::sourceLabel(todo, {}, {unnamed, work}), "Work");
    todo.brainId = "brain-unnamed";
    EXPECT_EQ(TodayBriefingQuery::sourceLabel(todo, {}, {unnamed, work}), "Task");
    // A brain id that matches nothing falls through to "Task" and is not an error.
    todo.brainId = "brain-gone";
    EXPECT_EQ(TodayBriefingQuery::sourceLabel(todo, {}, {unnamed, work}), "Task");
}

TEST(TodayBriefingQuery, BuildListsOverdueThenDueTodayThenTwoSuggestions) {
    Note archived = noteTitled("note-archived", "Old");
    archived.archivedAt = juneAt(10);
    Todo ofArchived = due("todo-of-archived", juneAt(9));
    ofArchived.noteId = "note-archived";
    Todo waiting = due("todo-waiting", juneAt(9));
    waiting.status = TodoStatus::waiting();
    Todo done = due("todo-done", juneAt(9));
    done.status = TodoStatus::done();
    // The due date would make this overdue, so only its kind can keep it off the list.
    Todo overdueAwait = activeAwait("todo-await", juneAt(1));
    overdueAwait.dueAt = juneAt(9);
    overdueAwait.status = TodoStatus::open();  // still an await by its kind
    const std::vector<Todo> todos = {due("todo-today", juneAt(11, 17)),
                                     proposal("todo-p1"),
                                     due("todo-late", juneAt(10)),
                                     ofArchived,
                                     waiting,
                                     done,
                                     overdueAwait,
                                     proposal("todo-p2"),
                                     due("todo-later", juneAt(12)),
                                     due("todo-undated", std::nullopt),
                                     proposal("todo-p3"),
                                     due("todo-oldest", juneAt(1))};
    const TodayBriefing briefing = TodayBriefingQuery::build({archived}, todos, {}, {}, {}, kNow, newYork());
    EXPECT_EQ(commitmentIds(briefing), (Ids{"todo-late", "todo-oldest", "todo-today", "todo-p1?", "todo-p2?"}));
    EXPECT_EQ(briefing.commitments[0].reason, "Overdue since yesterday.");
    EXPECT_EQ(briefing.commitments[0].sourceLabel, "Task");
    EXPECT_EQ(briefing.commitments[3].reason,
              "Vevu thinks this looks like work. Approve it if it belongs on the list.");
    // No events are passed, so the whole stretch from 10:00 to 18:00 is open: 8 hours, or 480
    // minutes.
    EXPECT_EQ(briefing.openMinutes, 480);
    EXPECT_EQ(briefing.pressure.title, "Task is overdue");
}

TEST(TodayBriefingQuery, BuildKeepsEightCommitmentsAndSkipsRepeatedSuggestions) {
    std::vector<Todo> todos;
    for (int i = 0; i < 10; ++i) todos.push_back(due("todo-" + std::to_string(i), juneAt(10)));
    todos.push_back(proposal("todo-p1"));
    EXPECT_EQ(commitmentIds(TodayBriefingQuery::build({}, todos, {}, {}, {}, kNow, newYork())),
              (Ids{"todo-0", "todo-1", "todo-2", "todo-3", "todo-4", "todo-5", "todo-6", "todo-7"}));

    // A proposal sharing an id with a listed todo is skipped, not replaced.
    const std::vector<Todo> repeated = {due("todo-1", juneAt(11, 12)), proposal("todo-1"), proposal("todo-p2"),
                                        proposal("todo-p3")};
    EXPECT_EQ(commitmentIds(TodayBriefingQuery::build({}, repeated, {}, {}, {}, kNow, newYork())),
              (Ids{"todo-1", "todo-p2?"}));
}

TEST(TodayBriefingQuery, BuildSplitsTheDaysEventsAndFindsTheFreeTime) {
    // The last argument of localMs is the offset from UTC in hours, so this holiday runs from
    // midnight to midnight in UTC. In New York that is 20:00 on the 10th to 20:00 on the 11th, yet
    // it has to count as an event of the 11th.
    CalendarEvent holiday =
        meeting("event-holiday", "Holiday", localMs(2025, 6, 11, 0, 0, 0), localMs(2025, 6, 12, 0, 0, 0));
    holiday.allDay = true;
    const std::vector<CalendarEvent> events = {
        meeting("event-tomorrow", "Tomorrow", juneAt(12, 9), juneAt(12, 10)),
        meeting("event-review", "Review", juneAt(11, 13), juneAt(11, 14)),
        holiday,
        meeting("event-early", "Early", juneAt(11, 8), juneAt(11, 10, 30)),
    };
    // Early has 30 minutes left, from 10:00 to 10:30, and Review takes 60, so 480 - 90 leaves 390.
    // The holiday takes nothing away; counted as busy time it would cover the rest of the day.
    const TodayBriefing briefing = TodayBriefingQuery::build({}, {}, events, {}, {}, kNow, newYork());
    // The input is out of order on purpose: the result is sorted, leaves out tomorrow's event and
    // puts the all-day event ahead of the timed ones.
    EXPECT_EQ(fixtures::calendar::eventIds(briefing.events), (Ids{"event-holiday", "event-early", "event-review"}));
    EXPECT_EQ(fixtures::calendar::eventIds(briefing.allDayEvents), Ids{"event-holiday"});
    EXPECT_EQ(fixtures::calendar::eventIds(briefing.timedEvents), (Ids{"event-early", "event-review"}));
    // 08:00-18:00 from 10:00, less what is still to come of the two meetings.
    EXPECT_EQ(briefing.openMinutes, 390);
    EXPECT_EQ(briefing.pressure, (TodayPressure{TodayPressure::Kind::calm, "The calendar is the plan",
                                                "Early is next, at 8:00\u202FAM. Nothing else is due today."}));
}

// A note is tied to today by a link to an event, by its own date, by a title word shared with an
// event, or by a person who is invited. The result keeps the order of the input and stops at five.
TEST(TodayBriefingQuery, RememberingPicksFiveNotesTiedToToday) {
    // The person's address and the invitee's differ only in letter case, so the match has to
    // ignore case.
    const std::vector<VaultPerson> people = {fixtures::personNamed("person-ann", "Ann", {"Ann@Example.com"})};
    const std::vector<CalendarEvent> events = {
        meeting("event-1", "Quarterly planning", juneAt(11, 13), juneAt(11, 14), {invitee("ANN@example.com")})};
    // The title carries Markdown while the first line of the text is plain. The markup must be
    // stripped before the two are compared, or that line would not be recognised as the title and
    // would be shown as the detail.
    Note linked = noteTitled("note-linked", "## [Plan](https://x.test) for **Q3**", "Plan for Q3\nAgenda first");
    linked.eventId = "event-1";
    Note dated = noteTitled("note-dated", "Diary", "Diary");
    dated.datedAt = juneAt(11, 12);
    Note datedYesterday = noteTitled("note-yesterday", "Diary");
    datedYesterday.datedAt = juneAt(10, 12);
    Note wordy = noteTitled("note-word", "Planning notes");
    Note person = noteTitled("note-person", "Lunch");
    person.personIds = {"person-ann"};
    // Shares "Planning" with the event, so only its habit keeps it out.
    Note habit = noteTitled("note-habit", "Planning habit");
    habit.habitId = "habit-1";
    Note committed = noteTitled("note-committed", "Planning todo");
    Note unrelated = noteTitled("note-unrelated", "Groceries");
    Note sixth = noteTitled("note-sixth", "Planning again");
    Note seventh = noteTitled("note-seventh", "Planning more");

    Todo commitment = due("todo-1", juneAt(11, 9));
    commitment.noteId = "note-committed";
    const std::vector<TodayMemory> memories = TodayBriefingQuery::remembering(
        {unrelated, habit, linked, datedYesterday, committed, dated, wordy, person, sixth, seventh}, events, people,
        {commitment}, kNow, newYork());
    // Six notes qualify, and "note-seventh" is the one cut because it comes last. The note dated
    // yesterday and the groceries note have no tie to today.
    EXPECT_EQ(memoryIds(memories), (Ids{"note-linked", "note-dated", "note-word", "note-person", "note-sixth"}));
    EXPECT_EQ(memories[0], (TodayMemory{"note-linked", "Plan for Q3", "Agenda first"}));
    // The text holds nothing but the title, and the detail then repeats "Diary". This differs from
    // reason, which passes over such a thought and says "Due today."
    EXPECT_EQ(memories[1], (TodayMemory{"note-dated", "Diary", "Diary"}));
}

// All three notes share "Design" with the event, so what separates them is archiving and the kind
// of commitment they belong to.
TEST(TodayBriefingQuery, BuildRemembersOnlyLiveNotesNotOfCommitments) {
    const std::vector<CalendarEvent> events = {meeting("event-1", "Design review", juneAt(11, 13), juneAt(11, 14))};
    Note archived = noteTitled("note-archived", "Design ideas");
    archived.archivedAt = juneAt(1);
    Note ofOverdue = noteTitled("note-overdue", "Design sketch");
    Todo overdue = due("todo-overdue", juneAt(10), "Sketch");
    overdue.noteId = "note-overdue";
    Note ofProposal = noteTitled("note-proposal", "Design proposal");
    Todo proposed = proposal("todo-proposed");
    proposed.noteId = "note-proposal";
    const TodayBriefing briefing = TodayBriefingQuery::build({archived, ofOverdue, ofProposal}, {overdue, proposed},
                                                             events, {}, {}, kNow, newYork());
    EXPECT_EQ(memoryIds(briefing.remembering), Ids{"note-proposal"});
}

// openMinutes is given by hand and need not agree with the events, so each row can set how tight
// the day is by itself.
struct PressureCase {
    const char* name;
    std::vector<Todo> overdue;
    std::vector<Todo> dueToday;
    std::vector<CalendarEvent> events;
    std::vector<Note> notes;
    std::int64_t openMinutes;
    TodayPressure pressure;
};

// The order is: something overdue, a tight day with something due, a meeting soon that has a prep
// note, something due, and last the two calm texts. A row often meets the conditions of later
// rules too, which is what proves the order.
TEST(TodayBriefingQuery, PressureTakesTheFirstRuleThatApplies) {
    // Ended before 10:00, so it is not counted as a meeting to come and cannot be named in a
    // sentence.
    const CalendarEvent over = meeting("event-over", "Breakfast", juneAt(11, 7), juneAt(11, 8));
    // Started at 9:30 and ends at 10:15, so at 10:00 it still counts among the meetings of the
    // day.
    const CalendarEvent underWay = meeting("event-now", "Standup", juneAt(11, 9, 30), juneAt(11, 10, 15));
    // This meeting and the next share an id and a title, so the same prep note fits both and only
    // the distance from 10:00 decides whether the prep rule applies: two hours is near enough,
    // four is not.
    const CalendarEvent inTwoHours = meeting("event-budget", "Budget review", juneAt(11, 12), juneAt(11, 13));
    const CalendarEvent inFourHours = meeting("event-budget", "Budget review", juneAt(11, 14), juneAt(11, 15));
    const CalendarEvent later = meeting("event-later", "Retro", juneAt(11, 16), juneAt(11, 17));
    Note prep = noteTitled("note-prep", "Q3 numbers");
    prep.eventId = "event-budget";
    // Has no link to the event and fits by the word "Budget" alone. It stands ahead of the linked
    // note in its row and is the one named, so list order counts and not the kind of tie.
    const Note prepByWord = noteTitled("note-word", "Budget draft");
    Note archivedPrep = noteTitled("note-archived", "Budget from last year");
    archivedPrep.archivedAt = juneAt(1);
    // The expected sentences say "Send invoice": the leading tag is dropped from the title before
    // it is shown.
    const std::vector<Todo> invoice = {due("todo-invoice", juneAt(9), "#work Send invoice")};
    const std::vector<Todo> memo = {due("todo-memo", juneAt(11, 17), "Draft memo")};
    using Kind = TodayPressure::Kind;
    const std::string calmBody =
        "Nothing is due, and nothing is on the calendar. Vevu what shows up; Today will surface it here.";

    const std::vector<PressureCase> cases = {
        {"overdue, two meetings to come",
         invoice,
         memo,
         {over, inTwoHours, later},
         {prep},
         10,
         {Kind::pressure, "Send invoice is overdue",
          "Clear it before new work piles on, or vevu a note about why it slipped."}},
        {"overdue, three meetings to come",
         invoice,
         {},
         {underWay, inTwoHours, later},
         {},
         300,
         {Kind::pressure, "Send invoice is overdue",
          "The calendar is already busy, and this is still open. Steal a gap before Standup."}},
        {"due today, tight, one meeting",
         {},
         memo,
         {over, later},
         {},
         30,
         {Kind::pressure, "Today is tight", "Draft memo is due, and only 30m is open around 1 meeting."}},
        {"due today, tight, two meetings",
         {},
         memo,
         {underWay, later},
         {},
         44,
         {Kind::pressure, "Today is tight", "Draft memo is due, and only 44m is open around 2 meetings."}},
        {"prep note linked to a meeting in two hours",
         {},
         memo,
         {inTwoHours, later},
         {prepByWord, prep},
         300,
         {Kind::pressure, "Prep for Budget review",
          "You already have \u201CBudget draft\u201D on this. The meeting starts at 12:00\u202FPM."}},
        {"an archived note is no prep note",
         {},
         memo,
         {inTwoHours, later},
         {archivedPrep, prep},
         300,
         {Kind::pressure, "Prep for Budget review",
          "You already have \u201CQ3 numbers\u201D on this. The meeting starts at 12:00\u202FPM."}},
        {"prep note of a meeting under way",
         {},
         {},
         {underWay},
         {noteTitled("note-standup", "Standup notes")},
         300,
         {Kind::pressure, "Prep for Standup",
          "You already have \u201CStandup notes\u201D on this. The meeting starts at 9:30\u202FAM."}},
        {"prep note of a meeting in four hours",
         {},
         memo,
         {inFourHours},
         {prep},
         300,
         {Kind::pressure, "Draft memo should be today\u2019s anchor", "You have space before Budget review."}},
        {"due today, not tight",
         {},
         memo,
         {over, later},
         {},
         45,
         {Kind::pressure, "Draft memo should be today\u2019s anchor", "You have space before Retro."}},
        {"due today, no calendar",
         {},
         memo,
         {over},
         {},
         0,
         {Kind::pressure, "Draft memo should be today\u2019s anchor",
          "There is no calendar on this device yet, so this is the day\u2019s anchor."}},
        {"due today, open time without meetings",
         {},
         memo,
         {},
         {},
         450,
         {Kind::pressure, "Draft memo should be today\u2019s anchor", "There is 7h 30m open on the calendar."}},
        {"nothing due, meetings over", {}, {}, {over}, {}, 480, {Kind::calm, "Your day has room", calmBody}},
        {"nothing due, a meeting to come",
         {},
         {},
         {inFourHours, later},
         {},
         300,
         {Kind::calm, "The calendar is the plan",
          "Budget review is next, at 2:00\u202FPM. Nothing else is due today."}},
    };
    for (const PressureCase& c : cases) {
        EXPECT_EQ(
            TodayBriefingQuery::pressure(c.overdue, c.dueToday, c.events, c.notes, c.openMinutes, kNow, newYork()),
            c.pressure)
            << c.name;
    }
}

TEST(TodayBriefingQuery, PressureTodoFindsTheTodoTheLineIsAbout) {
    TodayBriefing briefing;
    const Todo invoice = due("todo-invoice", juneAt(9), "#work Send invoice");
    const Todo memo = due("todo-memo", juneAt(11, 17), "Draft memo");
    // "Send" is also the start of the headline below and stands first in the list, so the invoice
    // is found only because suggestions are passed over.
    TodayCommitment suggested{proposal("todo-p", "Send"), "", "Task", true};
    briefing.commitments = {suggested, {memo, "", "Task", false}, {invoice, "", "Task", false}};

    briefing.pressure = {TodayPressure::Kind::pressure, "Send invoice is overdue", "Clear it"};
    // The stored title begins with "#work", so the search has to use the cleaned title, as the
    // line itself does.
    EXPECT_EQ(briefing.pressureTodo(), invoice);
    briefing.pressure = {TodayPressure::Kind::pressure, "Today is tight", "Draft memo is due, and only 30m is open"};
    EXPECT_EQ(briefing.pressureTodo(), memo);
    briefing.pressure = {TodayPressure::Kind::pressure, "Prep for Retro", "You already have"};
    EXPECT_EQ(briefing.pressureTodo(), std::nullopt);
    briefing.pressure = {TodayPressure::Kind::calm, "Send invoice", "Draft memo"};
    EXPECT_EQ(briefing.pressureTodo(), std::nullopt);
    EXPECT_EQ(rawValue(TodayPressure::Kind::pressure), "pressure");
    EXPECT_EQ(rawValue(TodayPressure::Kind::calm), "calm");
}

// A note is related through its eventId or through a word its title shares with the event's, and
// archived notes are left out even when a word fits.
TEST(TodayBriefingQuery, RelatedNotesOfAnEvent) {
    const CalendarEvent review = meeting("event-1", "Budget review", juneAt(11, 13), juneAt(11, 14));
    Note linked = noteTitled("note-linked", "Numbers");
    linked.eventId = "event-1";
    Note archived = noteTitled("note-archived", "Budget ideas");
    archived.archivedAt = juneAt(1);
    const std::vector<Note> related = TodayBriefingQuery::relatedNotes(
        review, {noteTitled("note-other", "Groceries"), archived, noteTitled("note-word", "Review notes"), linked});
    // The linked note comes second because the input order is kept; a direct link does not move it
    // ahead of a shared word.
    EXPECT_EQ(fixtures::ids(related), (Ids{"note-word", "note-linked"}));
}

}  // namespace
}  // namespace vevu
