// The sentences shown about awaits, in New York and en_US on Wednesday 11
// June 2025.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "planning/AwaitTestSupport.hpp"
#include "planning/AwaitTexts.hpp"
#include "support/PersonFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::awaits;
using fixtures::localMs;
using fixtures::newYork;
using fixtures::personNamed;

AwaitTarget waitingOn(std::vector<VaultPerson> people) { return AwaitTarget{AwaitTarget::People{std::move(people)}}; }
AwaitTarget thing(std::string label) { return AwaitTarget{AwaitTarget::Thing{std::move(label)}}; }
// With std::nullopt this is still an event target, only with no event inside, and the texts then
// call it "an event".
AwaitTarget eventTarget(std::optional<CalendarEvent> event) {
    return AwaitTarget{AwaitTarget::Event{std::move(event)}};
}
// A parked await names nobody and nothing, so the sentences need a wording of their own for it,
// such as "Parked" or plain "Back".
const AwaitTarget kParked{AwaitTarget::Parked{}};
// The full name is given on purpose: each "Ann" expected below also shows that the first name was
// cut out of it.
const AwaitTarget kAnn = waitingOn({personNamed("person-ann", "Ann Lee")});

TEST(AwaitTexts, FormatDayIsTheShortDayInTheCalendarsZone) {
    // 23:30 at five hours behind UTC is 04:30 UTC on 5 March, and so 05:30 in Berlin. The same
    // instant has two dates, and the calendar passed in decides which is shown.
    const double lateInNewYork = localMs(2025, 3, 4, 23, 30, -5);
    EXPECT_EQ(Awaits::formatDay(lateInNewYork, newYork()), "Mar 4");
    EXPECT_EQ(Awaits::formatDay(lateInNewYork, time::Calendar("Europe/Berlin")), "Mar 5");
    EXPECT_EQ(Awaits::formatDay(localMs(2025, 12, 15, 9, 0, -5), newYork()), "Dec 15");
}

TEST(AwaitTexts, NamesLabel) {
    using Names = std::vector<std::string>;
    // No names give an empty text, not a placeholder, so a caller has to handle that case before
    // building a sentence around it.
    EXPECT_EQ(Awaits::namesLabel({}), "");
    EXPECT_EQ(Awaits::namesLabel(Names{"Ann"}), "Ann");
    EXPECT_EQ(Awaits::namesLabel(Names{"Ann", "Bo"}), "Ann and Bo");
    // From three names on, only the first is kept and the rest are counted: 3 names less the first
    // leaves 2 others.
    EXPECT_EQ(Awaits::namesLabel(Names{"Ann", "Bo", "Cy"}), "Ann and 2 others");
    EXPECT_EQ(Awaits::namesLabel(Names{"Ann", "Bo", "Cy", "Di"}), "Ann and 3 others");
}

struct NameCase {
    const char* name;
    const char* first;
};

// White space and quotes around the name go first, then the first word is taken. Only the outer
// quotes are removed: 'O'Brien Pat' loses its two ends, but the apostrophe inside O'Brien stays.
TEST(AwaitTexts, PeopleNamesTakesFirstNames) {
    const std::vector<NameCase> cases = {
        {"Ann Lee", "Ann"},
        {"  Ann \t Lee\n", "Ann"},
        {"\u201CAnn Lee\u201D", "Ann"},
        {"'O'Brien Pat'", "O'Brien"},
        {"Madonna", "Madonna"},
        // Nothing but quotes and spaces: the name trimmed.
        {" \"\" ", "\"\""},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(Awaits::peopleNames({personNamed("person-1", c.name)}), c.first) << c.name;
    }
    // Several people are joined in the same form as namesLabel gives, after each name is cut to
    // its first word.
    EXPECT_EQ(Awaits::peopleNames({personNamed("person-1", "Ann Lee"), personNamed("person-2", "Bo Chen"),
                                   personNamed("person-3", "Cy Diaz")}),
              "Ann and 2 others");
}

TEST(AwaitTexts, TargetName) {
    EXPECT_EQ(Awaits::targetName(waitingOn({personNamed("p1", "Ann Lee"), personNamed("p2", "Bo Chen")})),
              "Ann and Bo");
    // The times 0 and 1 are fillers, as targetName takes no clock. The title is trimmed before
    // use, the line break included.
    EXPECT_EQ(Awaits::targetName(eventTarget(meeting("event-1", "  Budget review \n", 0, 1))), "Budget review");
    // A title of white space alone counts as no title and reads the same as a target without an
    // event.
    EXPECT_EQ(Awaits::targetName(eventTarget(meeting("event-1", " \n", 0, 1))), "an event");
    EXPECT_EQ(Awaits::targetName(eventTarget(std::nullopt)), "an event");
    EXPECT_EQ(Awaits::targetName(thing("the deck")), "the deck");
    EXPECT_EQ(Awaits::targetName(kParked), "");
}

// Up to 13 days the span is given in days, from 14 on in weeks rounded to the nearest: 17 / 7 is
// 2.4 and gives 2 weeks, 18 / 7 is 2.6 and gives 3. A negative count keeps its sign and takes the
// plural.
TEST(AwaitTexts, SpanLabel) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0 days"},   {1, "1 day"},    {2, "2 days"},   {13, "13 days"},   {14, "2 weeks"}, {17, "2 weeks"},
        {18, "3 weeks"}, {24, "3 weeks"}, {25, "4 weeks"}, {365, "52 weeks"}, {-2, "-2 days"},
    };
    for (const auto& [days, label] : cases) EXPECT_EQ(Awaits::spanLabel(days), label) << days;
}

struct CheckOnLabelCase {
    const char* name;
    std::optional<double> checkOn;
    const char* label;
};

// The label compares local days, not hours. At 10:00 on Wednesday a time of 08:00 that day has
// passed but still reads "today", while one millisecond before midnight is already overdue.
// Tomorrow likewise runs up to, but not including, kDayAfter.
TEST(AwaitTexts, CheckOnLabel) {
    const std::vector<CheckOnLabelCase> cases = {
        {"no check-on time", std::nullopt, "No check date"},
        {"yesterday", juneAt(10, 8), "Check overdue since Jun 10"},
        {"a millisecond before today", kToday - 1, "Check overdue since Jun 10"},
        {"the start of today", kToday, "Check on today"},
        {"earlier today", juneAt(11, 8), "Check on today"},
        {"the start of tomorrow", kTomorrow, "Check on tomorrow"},
        {"late tomorrow", kDayAfter - 1, "Check on tomorrow"},
        {"the start of the day after", kDayAfter, "Check on Jun 13"},
        {"next month", localMs(2025, 7, 2, 8, 0, -4), "Check on Jul 2"},
    };
    for (const CheckOnLabelCase& c : cases) {
        Todo await = activeAwait("todo-1", juneAt(1));
        // Assigned in every case, the empty one too, so the first case runs with no check-on time
        // at all.
        await.followUpAt = c.checkOn;
        EXPECT_EQ(Awaits::checkOnLabel(await, kNow, newYork()), c.label) << c.name;
    }
}

TEST(AwaitTexts, CheckOnTomorrowAcrossTheClockChange) {
    // Saturday 8 March 2025: tomorrow is 23 hours long, and still runs to
    // midnight on the 9th.
    const double now = localMs(2025, 3, 8, 22, 0, -5);
    Todo await = activeAwait("todo-1", now);
    await.followUpAt = localMs(2025, 3, 9, 23, 30, -4);
    EXPECT_EQ(Awaits::checkOnLabel(await, now, newYork()), "Check on tomorrow");
    // Counting two days of 24 hours from midnight on the 8th would end tomorrow at 01:00 on the
    // 10th, and this midnight would wrongly read "tomorrow". The day limits must come from the
    // calendar.
    await.followUpAt = localMs(2025, 3, 10, 0, 0, -4);
    EXPECT_EQ(Awaits::checkOnLabel(await, now, newYork()), "Check on Mar 10");
}

TEST(AwaitTexts, StartedLine) {
    Todo await = activeAwait("todo-1", kNow);
    await.followUpAt = juneAt(14, 8);
    EXPECT_EQ(Awaits::startedLine(await, kAnn, kNow, newYork()),
              "Waiting on Ann. It's on Awaits now. Check on Jun 14.");
    // A target that already ends in a question mark or a full stop gets no second one; "Ann"
    // above, with neither, has a full stop added.
    EXPECT_EQ(Awaits::startedLine(await, thing("a yes or no?"), kNow, newYork()),
              "Waiting on a yes or no? It's on Awaits now. Check on Jun 14.");
    EXPECT_EQ(Awaits::startedLine(await, thing("Acme Inc."), kNow, newYork()),
              "Waiting on Acme Inc. It's on Awaits now. Check on Jun 14.");
    EXPECT_EQ(Awaits::startedLine(await, eventTarget(std::nullopt), kNow, newYork()),
              "Waiting on an event. It's on Awaits now. Check on Jun 14.");
    // Without a check-on time the last sentence changes to "No check date.", and the parked target
    // replaces the whole "Waiting on" sentence.
    await.followUpAt.reset();
    EXPECT_EQ(Awaits::startedLine(await, kParked, kNow, newYork()), "Parked. It's on Awaits now. No check date.");
}

// In chased, an empty value and 0 are different inputs that must give the same text: no mention of
// chasing.
struct SummaryCase {
    const char* name;
    double since;
    std::optional<std::int64_t> chased;
    AwaitTarget target;
    const char* summary;
};

// The parts are joined by a middle dot, and the chase part appears from one chase on: once, twice,
// then a number. Days are midnights passed: 23:59 on the 10th to 10:00 on the 11th is about ten
// hours but reads "1 day". From 20 May to 11 June is 22 days, which rounds to 3 weeks.
TEST(AwaitTexts, Summary) {
    const std::vector<SummaryCase> cases = {
        {"started today, never chased", juneAt(11, 8), std::nullopt, kAnn, "Waiting on Ann \u00B7 since today"},
        {"started late yesterday", juneAt(10, 23, 59), std::nullopt, kAnn, "Waiting on Ann \u00B7 1 day"},
        {"chased zero times", juneAt(8), 0, kAnn, "Waiting on Ann \u00B7 3 days"},
        {"chased once", juneAt(8), 1, thing("the deck"), "Waiting on the deck \u00B7 3 days \u00B7 chased once"},
        {"chased twice", juneAt(8), 2, kAnn, "Waiting on Ann \u00B7 3 days \u00B7 chased twice"},
        {"chased three times", juneAt(8), 3, kAnn, "Waiting on Ann \u00B7 3 days \u00B7 chased 3 times"},
        {"parked for weeks", localMs(2025, 5, 20, 9, 0, -4), std::nullopt, kParked, "Parked \u00B7 3 weeks"},
    };
    for (const SummaryCase& c : cases) {
        Todo await = activeAwait("todo-1", c.since);
        await.followUpCount = c.chased;
        EXPECT_EQ(Awaits::summary(await, c.target, kNow, newYork()), c.summary) << c.name;
    }
}

TEST(AwaitTexts, CheckOnLineNamesAMeetingThatIsOver) {
    const std::vector<VaultPerson> people = {personNamed("person-ann", "Ann Lee")};
    Todo await = awaitOn("todo-1", juneAt(1), {"person-ann"});
    await.followUpAt = juneAt(20, 8);
    await.eventId = "event-1";
    const CalendarEvent standup = meeting("event-1", " Standup ", juneAt(11, 8), juneAt(11, 9));
    // The meeting ended at 09:00, an hour before kNow. That alone switches the line to the
    // follow-up text, although the await names Ann and its check-on day, 20 June, is still ahead.
    EXPECT_EQ(Awaits::checkOnLine(await, people, {standup}, kNow, newYork()), "Standup is over. Time to follow up.");
    CalendarEvent untitled = standup;
    untitled.title = "";
    EXPECT_EQ(Awaits::checkOnLine(await, people, {untitled}, kNow, newYork()), "The event is over. Time to follow up.");

    // Still to come: the summary and the label, all in lower case.
    const CalendarEvent later = meeting("event-1", "Review", juneAt(11, 15), juneAt(11, 16));
    // The event is still linked, but since it ends at 16:00 the line goes back to the person.
    // Ann's name keeps its capital; it is the check-on label that is lowered, month included.
    EXPECT_EQ(Awaits::checkOnLine(await, people, {later}, kNow, newYork()),
              "Waiting on Ann \u00B7 10 days \u00B7 check on jun 20");
    await.followUpAt = juneAt(9, 8);
    // With no linked event the line rests on the person and the check-on time alone, here two days
    // past.
    await.eventId.reset();
    EXPECT_EQ(Awaits::checkOnLine(await, people, {}, kNow, newYork()),
              "Waiting on Ann \u00B7 10 days \u00B7 check overdue since jun 9");
}

struct OutcomeCase {
    const char* name;
    std::optional<std::string> kind;
    TodoStatus status;
    double endedAt;  // the end of the wait; also the completion and last change
    std::optional<std::int64_t> chased;
    const char* outcome;
};

TEST(AwaitTexts, Outcome) {
    const double since = juneAt(1);
    const std::vector<OutcomeCase> cases = {
        {"dropped the same day", "await", TodoStatus::dismissed(), juneAt(1, 18), std::nullopt, "Dropped"},
        {"dropped after weeks", "await", TodoStatus::dismissed(), localMs(2025, 6, 16, 9, 0, -4), 4,
         "Dropped \u00B7 after 2 weeks"},
        {"answered the same day, chased twice", "await", TodoStatus::done(), juneAt(1, 18), 2,
         "Got it \u00B7 same day, chased twice"},
        {"answered after days", "await", TodoStatus::done(), juneAt(4), std::nullopt, "Got it \u00B7 waited 3 days"},
        {"answered, chased once", "await", TodoStatus::done(), juneAt(2), 1, "Got it \u00B7 waited 1 day, chased once"},
        {"answered, chased 5 times", "await", TodoStatus::done(), juneAt(2), 5,
         "Got it \u00B7 waited 1 day, chased 5 times"},
        {"answered, chased 0 times", "await", TodoStatus::done(), juneAt(2), 0, "Got it \u00B7 waited 1 day"},
        {"some other status", "await", TodoStatus::other("archived"), juneAt(3), std::nullopt,
         "Got it \u00B7 waited 2 days"},
        {"turned back the same day", std::nullopt, TodoStatus::open(), juneAt(1, 12), std::nullopt, "Became a todo"},
        {"turned back after days", std::nullopt, TodoStatus::open(), juneAt(5), 2, "Became a todo \u00B7 after 4 days"},
    };
    for (const OutcomeCase& c : cases) {
        Todo todo = activeAwait("todo-1", since);
        // Replaces the "await" that activeAwait has set; waitingSince stays, as the span is still
        // counted from it.
        todo.kind = c.kind;
        todo.status = c.status;
        todo.awaitEndedAt = c.endedAt;
        todo.followUpCount = c.chased;
        EXPECT_EQ(Awaits::outcome(todo, newYork()), c.outcome) << c.name;
    }
}

TEST(AwaitTexts, OutcomeEndsAtCompletionElseLastChange) {
    Todo todo = activeAwait("todo-1", juneAt(1));
    todo.status = TodoStatus::done();
    todo.updatedAt = juneAt(9);
    EXPECT_EQ(Awaits::outcome(todo, newYork()), "Got it \u00B7 waited 8 days");
    // The completion wins although the last change is later: the span drops from 9 - 1 = 8 days to
    // 3 - 1 = 2.
    todo.completedAt = juneAt(3);
    EXPECT_EQ(Awaits::outcome(todo, newYork()), "Got it \u00B7 waited 2 days");
}

TEST(AwaitTexts, BackFromLabel) {
    Todo former = activeAwait("todo-1", juneAt(1));
    EXPECT_EQ(Awaits::backFromLabel(former, kAnn, newYork()), std::nullopt);  // still an await
    former.kind.reset();
    former.status = TodoStatus::open();
    EXPECT_EQ(Awaits::backFromLabel(former, kAnn, newYork()), std::nullopt);  // never ended a wait
    former.awaitEndedAt = juneAt(4);
    EXPECT_EQ(Awaits::backFromLabel(former, kAnn, newYork()), "Back from Ann after 3 days");
    EXPECT_EQ(Awaits::backFromLabel(former, kParked, newYork()), "Back after 3 days");
    // An end on the day the wait began drops the "after" part, and a parked target drops the
    // "from" part, leaving "Back" when both apply.
    former.awaitEndedAt = juneAt(1, 20);
    EXPECT_EQ(Awaits::backFromLabel(former, thing("the deck"), newYork()), "Back from the deck");
    EXPECT_EQ(Awaits::backFromLabel(former, kParked, newYork()), "Back");
}

TEST(AwaitTexts, CheckOnReminderCopy) {
    // The capital and the full stop matter: the title is set inside a longer sentence, so the copy
    // lowers its first letter and removes the stop at its end.
    Todo await = activeAwait("todo-1", juneAt(8), "Send the signed contract.");
    const CalendarEvent review = meeting("event-1", " Review ", juneAt(11, 13), juneAt(11, 14));
    CalendarEvent untitled = review;
    untitled.title = "";
    const std::vector<std::pair<AwaitTarget, const char*>> cases = {
        {kAnn, "Still waiting on Ann: send the signed contract (3 days)"},
        {eventTarget(review), "Review is over. Follow up on send the signed contract"},
        {eventTarget(untitled), "The event is over. Follow up on send the signed contract"},
        {eventTarget(std::nullopt), "Check on: send the signed contract"},
        {thing("the deck"), "Check on: send the signed contract"},
        {kParked, "Parked: send the signed contract"},
    };
    for (const auto& [target, copy] : cases) {
        // The reminder fires at 14:00, exactly when the review ends, and that already counts as
        // over. Only the person's text carries the span, 3 days from the 8th to the 11th.
        EXPECT_EQ(Awaits::checkOnReminderCopy(await, target, juneAt(11, 14), newYork()), copy) << copy;
    }
    // Firing before the meeting ends, or on the day the wait began.
    EXPECT_EQ(Awaits::checkOnReminderCopy(await, eventTarget(review), juneAt(11, 13, 59), newYork()),
              "Check on: send the signed contract");
    EXPECT_EQ(Awaits::checkOnReminderCopy(await, kAnn, juneAt(8, 18), newYork()),
              "Still waiting on Ann: send the signed contract");
}

// Only 1 takes the singular, and the verb changes with the noun; 0 is worded like the larger
// counts.
TEST(AwaitTexts, SweepTitle) {
    EXPECT_EQ(Awaits::sweepTitle(0), "0 Awaits have no check date");
    EXPECT_EQ(Awaits::sweepTitle(1), "1 Await has no check date");
    EXPECT_EQ(Awaits::sweepTitle(12), "12 Awaits have no check date");
}

}  // namespace
}  // namespace vevu
