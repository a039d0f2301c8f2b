#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ReminderTestSupport.hpp"
#include "model/TipTapDoc.hpp"
#include "planning/AwaitLists.hpp"
#include "planning/AwaitTestSupport.hpp"
#include "planning/AwaitTexts.hpp"
#include "reminders/LocalReminderPlanner.hpp"
#include "support/NoteFixtures.hpp"
#include "support/PersonFixtures.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::awaits::juneAt;
using fixtures::awaits::kNow;  // Wednesday 11 June 2025, 10:00 in New York
using fixtures::reminders::kHour;

// Times are in milliseconds, so this is two minutes before now. The bound is exclusive: a time
// equal to it gives no reminder, one a millisecond later does.
constexpr double kCutOff = kNow - 120000;
const double kInf = std::numeric_limits<double>::infinity();

std::vector<LocalReminder> planAt(double now, const std::vector<Note>& notes, const std::vector<Todo>& todos,
                                  const std::vector<VaultPerson>& people = {}) {
    return LocalReminderPlanner::plan(notes, todos, people, {}, now, fixtures::newYork());
}

// More than one reminder fails the test without stopping it. An empty plan becomes nullopt, so a
// table can state the absence of a reminder as an expected value.
std::optional<LocalReminder> onlyReminder(const std::vector<LocalReminder>& reminders) {
    EXPECT_LE(reminders.size(), 1U);
    if (reminders.empty()) return std::nullopt;
    return reminders.front();
}

Todo dueTodo(std::optional<double> dueAt, std::string title = "Pay rent") {
    Todo todo = fixtures::openTodo("td-1", std::move(title));
    todo.dueAt = dueAt;
    return todo;
}

// The defaults describe the reminder of an otherwise unchanged dueTodo, so a case spells out just
// what differs.
LocalReminder todoReminder(double fireAt, std::string body = "Pay rent", bool timeSensitive = true,
                           std::optional<std::string> noteId = std::nullopt) {
    return LocalReminder{
        .id = "td-1",
        .noteId = std::move(noteId),
        .title = "Vevu",
        .body = std::move(body),
        .fireAt = fireAt,
        .completable = true,
        .timeSensitive = timeSensitive,
    };
}

Note datedNote(std::string id, std::optional<double> datedAt, std::string title = "Trip notes") {
    Note note = fixtures::blankNote(std::move(id));
    note.title = std::move(title);
    note.datedAt = datedAt;
    return note;
}

TEST(LocalReminderPlannerTodos, FollowTheirNudgeOrDueTimeAfterTheCutOff) {
    struct Case {
        const char* name;
        double now;
        Todo todo;
        std::optional<LocalReminder> expected;
    };
    const auto with = [](Todo todo, auto change) {
        change(todo);
        return todo;
    };
    // A nudge time replaces the due time even when it is past: a nudge an hour ago with a due time
    // 24 hours ahead gives nothing. Nudge text is trimmed, no-break space included, and blank text
    // falls back to the title, which keeps its own spaces. The last two cases lie on either side
    // of 2^63 seconds, about 9.22e18: 9.3e21 ms is 9.3e18 s and is dropped, 9.2e21 ms is 9.2e18 s
    // and is kept.
    const Case cases[] = {
        {"due at the cut-off", kNow, dueTodo(kCutOff), std::nullopt},
        {"due a millisecond after it", kNow, dueTodo(kCutOff + 1), todoReminder(kCutOff + 1)},
        {"due ahead", kNow, dueTodo(kNow + kHour), todoReminder(kNow + kHour)},
        // The fraction of now is dropped: the cut-off stays at kCutOff.
        {"fraction of now dropped", kNow + 0.9, dueTodo(kCutOff + 0.5), todoReminder(kCutOff + 0.5)},
        {"no time", kNow, dueTodo(std::nullopt), std::nullopt},
        {"past nudge wins over a later due time", kNow,
         with(dueTodo(kNow + 24 * kHour), [](Todo& t) { t.nudgeAt = kNow - kHour; }), std::nullopt},
        {"nudge wins over due", kNow, with(dueTodo(kNow + 24 * kHour), [](Todo& t) { t.nudgeAt = kNow + kHour; }),
         todoReminder(kNow + kHour)},
        {"nudge without due", kNow, with(dueTodo(std::nullopt), [](Todo& t) { t.nudgeAt = kNow + kHour; }),
         todoReminder(kNow + kHour)},
        {"date-only due", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.dateOnly = true; }),
         todoReminder(kNow + kHour, "Pay rent", false)},
        {"date-only due with a nudge", kNow,
         with(dueTodo(kNow + kHour),
              [](Todo& t) {
                  // The nudge at two hours decides over the date-only due time at one hour, and
                  // the reminder is time-sensitive again: dateOnly weakens a reminder just when
                  // the due time supplies its moment.
                  t.dateOnly = true;
                  t.nudgeAt = kNow + 2 * kHour;
              }),
         todoReminder(kNow + 2 * kHour)},
        {"dateOnly false", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.dateOnly = false; }),
         todoReminder(kNow + kHour)},
        {"trimmed nudge text", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.nudgeText = "\n Call Ann\u00A0 "; }),
         todoReminder(kNow + kHour, "Call Ann")},
        {"blank nudge text", kNow, with(dueTodo(kNow + kHour, " Pay rent\n"), [](Todo& t) { t.nudgeText = " \n "; }),
         todoReminder(kNow + kHour, " Pay rent\n")},
        {"in a thought", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.noteId = "note-1"; }),
         todoReminder(kNow + kHour, "Pay rent", true, "note-1")},
        {"proposed", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.status = TodoStatus::proposed(); }),
         todoReminder(kNow + kHour)},
        {"waiting", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.status = TodoStatus::waiting(); }), std::nullopt},
        {"done", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.status = TodoStatus::done(); }), std::nullopt},
        {"dismissed", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.status = TodoStatus::dismissed(); }),
         std::nullopt},
        {"unknown status", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.status = TodoStatus::other("Open"); }),
         std::nullopt},
        {"nudge sent", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.nudgeStatus = "sent"; }), std::nullopt},
        {"nudge cancelled", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.nudgeStatus = "cancelled"; }),
         std::nullopt},
        {"nudge pending", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.nudgeStatus = "pending"; }),
         todoReminder(kNow + kHour)},
        {"nudge failed", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.nudgeStatus = "failed"; }),
         todoReminder(kNow + kHour)},
        {"an open await's due time", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.kind = "await"; }),
         std::nullopt},
        {"another kind", kNow, with(dueTodo(kNow + kHour), [](Todo& t) { t.kind = "Await"; }),
         todoReminder(kNow + kHour)},
        {"infinite due", kNow, dueTodo(kInf), std::nullopt},
        {"not-a-number due", kNow, dueTodo(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {"due beyond 2^63 seconds", kNow, dueTodo(9.3e21), std::nullopt},
        {"due at 9.2e18 seconds", kNow, dueTodo(9.2e21), todoReminder(9.2e21)},
    };
    for (const Case& c : cases) EXPECT_EQ(onlyReminder(planAt(c.now, {}, {c.todo})), c.expected) << c.name;
}

TEST(LocalReminderPlannerAwaits, CheckOnAWaitingAwaitAtItsCheckOnTime) {
    const std::vector<VaultPerson> people{fixtures::personNamed("person-1", "Ann")};
    // Waiting on Ann since Friday 6 June, a check-on on Thursday 12 June.
    Todo await = fixtures::awaits::awaitOn("td-1", juneAt(6), {"person-1"}, "Contract");
    await.followUpAt = juneAt(12, 9);
    await.noteId = "note-1";
    await.dueAt = juneAt(13);  // the needed-by date gives no reminder of its own
    const LocalReminder expected{
        .id = "td-1.check-on",
        .noteId = std::nullopt,
        .title = "Vevu",
        .body = "Still waiting on Ann: contract (6 days)",
        .fireAt = juneAt(12, 9),
        .completable = false,
        .timeSensitive = true,
    };
    EXPECT_EQ(planAt(kNow, {}, {await}, people), std::vector<LocalReminder>{expected});

    const auto with = [&](auto change) {
        Todo changed = await;
        change(changed);
        return changed;
    };
    struct Case {
        const char* name;
        Todo todo;
        bool reminded;
    };
    // The due time on 13 June stays set throughout, so the cases that expect nothing also show
    // that it does not step in when the check-on is missing or the await is open again.
    const Case cases[] = {
        {"check-on at the cut-off", with([](Todo& t) { t.followUpAt = kCutOff; }), false},
        {"check-on just after it", with([](Todo& t) { t.followUpAt = kCutOff + 1; }), true},
        {"no check-on time", with([](Todo& t) { t.followUpAt.reset(); }), false},
        {"got it", with([](Todo& t) { t.status = TodoStatus::done(); }), false},
        {"open again", with([](Todo& t) { t.status = TodoStatus::open(); }), false},
        {"a todo, not an await", with([](Todo& t) { t.kind.reset(); }), false},
        {"infinite check-on", with([](Todo& t) { t.followUpAt = kInf; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(planAt(kNow, {}, {c.todo}, people).size(), c.reminded ? 1U : 0U) << c.name;

    // Without its people the body says it is parked.
    EXPECT_EQ(planAt(kNow, {}, {await}).at(0).body, "Parked: contract");
}

TEST(LocalReminderPlannerAwaits, NameThePeopleAsTheAwaitRulesDo) {
    // Two people share an id: the first counts, as everywhere.
    const std::vector<VaultPerson> people{fixtures::personNamed("p1", "Ann"), fixtures::personNamed("p2", "Bo"),
                                          fixtures::personNamed("p1", "Other"), fixtures::personNamed("p3", "Cy")};
    // Covers reversed order, a repeated id, an unknown id beside a known one, an unknown id alone,
    // no people, and a repeat among three.
    const std::vector<std::vector<std::string>> personIds = {{"p2", "p1"}, {"p1", "p1"}, {"missing", "p3"},
                                                             {"missing"},  {},           {"p3", "p2", "p1", "p2"}};
    for (const std::vector<std::string>& ids : personIds) {
        Todo await = fixtures::awaits::awaitOn("td-1", juneAt(6), ids, "Contract");
        await.followUpAt = juneAt(12, 9);
        // The expected text comes from the Awaits functions themselves, so the loop checks that
        // the planner agrees with them. The literal text after the loop pins the wording.
        const std::string expected =
            Awaits::checkOnReminderCopy(await, Awaits::target(await, people, {}), juneAt(12, 9), fixtures::newYork());
        EXPECT_EQ(planAt(kNow, {}, {await}, people).at(0).body, expected) << ids.size();
    }
    Todo await = fixtures::awaits::awaitOn("td-1", juneAt(6), {"p2", "p1"}, "Contract");
    await.followUpAt = juneAt(12, 9);
    // Bo comes first because the await lists p2 before p1, although Ann leads the list of people.
    EXPECT_EQ(planAt(kNow, {}, {await}, people).at(0).body, "Still waiting on Bo and Ann: contract (6 days)");
}

TEST(LocalReminderPlannerThoughts, RemindOfDatedThoughtsThatNoTodoBelongsTo) {
    const LocalReminder expected{
        .id = "note-1",
        .noteId = "note-1",
        .title = "Vevu",
        .body = "Trip notes",
        .fireAt = kNow + kHour,
        .completable = false,
        .timeSensitive = false,
    };
    EXPECT_EQ(planAt(kNow, {datedNote("note-1", kNow + kHour)}, {}), std::vector<LocalReminder>{expected});

    Note untitled = datedNote("note-1", kNow + kHour, "");
    EXPECT_EQ(planAt(kNow, {untitled}, {}).at(0).body, "");
    Note emptyHabit = datedNote("note-1", kNow + kHour);
    // An empty habit id counts as no habit, so the thought is still reminded of.
    emptyHabit.habitId = "";
    EXPECT_EQ(planAt(kNow, {emptyHabit}, {}).size(), 1U);

    Note archived = datedNote("note-1", kNow + kHour);
    archived.archivedAt = kNow;
    Note habit = datedNote("note-1", kNow + kHour);
    habit.habitId = "habit-1";
    Todo doneInIt = dueTodo(std::nullopt);
    doneInIt.status = TodoStatus::done();
    doneInIt.noteId = "note-1";
    EXPECT_TRUE(planAt(kNow, {archived}, {}).empty());
    EXPECT_TRUE(planAt(kNow, {habit}, {}).empty());
    EXPECT_TRUE(planAt(kNow, {datedNote("note-1", kCutOff)}, {}).empty());
    EXPECT_EQ(planAt(kNow, {datedNote("note-1", kCutOff + 1)}, {}).size(), 1U);
    EXPECT_TRUE(planAt(kNow, {datedNote("note-1", std::nullopt)}, {}).empty());
    // Any todo that belongs to the thought, even a finished one without a date.
    EXPECT_TRUE(planAt(kNow, {datedNote("note-1", kNow + kHour)}, {doneInIt}).empty());
    Todo composed = doneInIt;
    composed.noteId = "caf\u00E9";
    EXPECT_TRUE(planAt(kNow, {datedNote("cafe\u0301", kNow + kHour)}, {composed}).empty());
}

TEST(LocalReminderPlannerThoughts, ArchivedAndHabitThoughtsHideTheirTodosAndAwaits) {
    Note archived = datedNote("note-a", std::nullopt);
    archived.archivedAt = kNow;
    Note habit = datedNote("note-h", std::nullopt);
    habit.habitId = "habit-1";
    std::vector<Todo> todos;
    for (const char* noteId : {"note-a", "note-h", "note-open"}) {
        Todo todo = dueTodo(kNow + kHour);
        todo.id = std::string("td-") + noteId;
        todo.noteId = noteId;
        Todo await = fixtures::awaits::activeAwait(std::string("aw-") + noteId, juneAt(6));
        await.followUpAt = kNow + kHour;
        await.noteId = noteId;
        todos.push_back(todo);
        todos.push_back(await);
    }
    std::vector<std::string> ids;
    for (const LocalReminder& r : planAt(kNow, {archived, habit, datedNote("note-open", std::nullopt)}, todos)) {
        ids.push_back(r.id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"aw-note-open.check-on", "td-note-open"}));
}

TEST(LocalReminderPlannerOrder, SortsByFireTimeKeepingCheckOnsTodosThoughtsAtEqualTimes) {
    const double at = kNow + kHour;
    Todo await = fixtures::awaits::activeAwait("aw-1", juneAt(6));
    await.followUpAt = at;
    Todo early = dueTodo(at - 1);
    early.id = "td-early";
    Todo second = dueTodo(at);
    second.id = "td-2";
    std::vector<std::string> ids;
    const std::vector<Note> notes{datedNote("note-late", at + 1), datedNote("note-1", at)};
    // Time decides first: td-early, 1 ms before the shared time, leads, and note-late, 1 ms after
    // it, comes last. The four between are ordered by kind, so aw-1 overtakes td-1 although it is
    // passed later, while td-1 and td-2 stay in the order given.
    for (const LocalReminder& r : planAt(kNow, notes, {dueTodo(at), await, early, second})) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"td-early", "aw-1.check-on", "td-1", "td-2", "note-1", "note-late"}));
    EXPECT_TRUE(planAt(kNow, {}, {}).empty());
}

}  // namespace
}  // namespace vevu
