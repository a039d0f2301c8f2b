// Starting, editing, chasing, ending, reopening and converting awaits.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AwaitTestSupport.hpp"
#include "planning/Awaits.hpp"
#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"

namespace vevu {
namespace {

using fixtures::localMs;
using Ids = std::vector<std::string>;
using fixtures::awaits::kCheckOn;
using fixtures::awaits::kNow;

constexpr double kCreated = localMs(2025, 6, 1, 9, 0, -4);
// A day after the creation, so a start taken from waitingSince can be told from one that fell back
// to createdAt.
constexpr double kStarted = localMs(2025, 6, 2, 9, 0, -4);

// The title matters beyond display: a missing nudge text is made from it.
Todo plainTodo(std::string title = "Call Bob") {
    return fixtures::openTodoMadeAt(kCreated, "todo-1", std::move(title));
}

// Waiting since kStarted on Ann about the deck, check on kCheckOn, chased
// twice.
Todo chasedAwait() {
    Todo todo = plainTodo("Deck from Ann");
    todo.kind = "await";
    todo.status = TodoStatus::waiting();
    todo.personIds = Ids{"person-ann"};
    todo.eventId = "event-1";
    todo.waitingOnLabel = "the deck";
    todo.waitingSince = kStarted;
    todo.followUpAt = kCheckOn;
    todo.followUpCount = 2;
    // Differs from kNow, so a newly recorded chase shows up as a changed value.
    todo.lastFollowUpAt = kStarted + 1000;
    return todo;
}

// Starting replaces what the input names and clears the traces of an earlier wait: its chases, its
// recorded span and its completion.
TEST(AwaitStart, MakesAnActiveAwaitFromTheInput) {
    Todo todo = plainTodo();
    todo.dueAt = localMs(2025, 6, 20, 8, 0, -4);
    todo.nudgeAt = todo.dueAt;
    todo.nudgeText = "Don't forget to call Bob";
    // Left over from an earlier wait.
    todo.followUpCount = 4;
    todo.lastFollowUpAt = kStarted;
    todo.awaitedSince = kStarted;
    todo.awaitEndedAt = kStarted + 1;
    todo.completedAt = kStarted + 2;

    // The ids are trimmed, blanks are dropped and repeats merged with the first place kept, so
    // five entries become person-ann and person-bo. The label is trimmed as well.
    const WaitOnInput input(Ids{" person-ann ", "", "person-bo", "person-ann", "\n"}, " ", "  the deck \n", kCheckOn);
    const Todo await = Awaits::start(todo, input, kNow);

    Todo expected = todo;
    expected.personIds = Ids{"person-ann", "person-bo"};
    // Unlike the label and the people, the event id is not trimmed: a single space stays an id.
    expected.eventId = " ";
    expected.waitingOnLabel = "the deck";
    expected.followUpAt = kCheckOn;
    expected.status = TodoStatus::waiting();
    expected.kind = "await";
    expected.waitingSince = kNow;
    expected.updatedAt = kNow;
    // The count belongs to one wait. Left at 4, the first chase of the new wait would be counted
    // as the fifth.
    expected.followUpCount.reset();
    expected.lastFollowUpAt.reset();
    expected.awaitedSince.reset();
    expected.awaitEndedAt.reset();
    expected.completedAt.reset();
    // The due date and its nudge stay: the input names no needed-by date.
    EXPECT_EQ(await, expected);
    EXPECT_TRUE(await.isActiveAwait());
}

// The input marks these four fields even when it holds no value for them, so the old values are
// cleared and not kept. Blank people and labels, an empty event id, and a check-on time of zero or
// less are stored as absent.
TEST(AwaitStart, EmptyValuesLeaveTheFieldsAbsent) {
    Todo todo = plainTodo();
    // Old values in all four fields, so that a field start merely skipped would be noticed.
    todo.personIds = Ids{"person-old"};
    todo.eventId = "event-old";
    todo.waitingOnLabel = "old";
    todo.followUpAt = kCheckOn;

    const struct {
        const char* name;
        WaitOnInput input;
    } cases[] = {
        {"nothing given", WaitOnInput(std::nullopt, std::nullopt, std::nullopt, std::nullopt)},
        {"blanks", WaitOnInput(Ids{" ", "\t", "\n"}, "", " \n ", 0.0)},
        {"a check-on time below zero", WaitOnInput(Ids{}, std::nullopt, std::nullopt, -5.0)},
    };
    for (const auto& c : cases) {
        const Todo await = Awaits::start(todo, c.input, kNow);
        EXPECT_EQ(await.personIds, std::nullopt) << c.name;
        EXPECT_EQ(await.eventId, std::nullopt) << c.name;
        EXPECT_EQ(await.waitingOnLabel, std::nullopt) << c.name;
        EXPECT_EQ(await.followUpAt, std::nullopt) << c.name;
    }
}

// One row: the title and nudge text before, the needed-by date given, then the due date and nudge
// text expected.
struct NeededByEditCase {
    const char* name;
    std::string title;
    std::optional<std::string> nudgeText;
    std::optional<double> neededBy;
    std::optional<double> dueAt;
    std::optional<std::string> expectedText;
};

// Needs no set-up of its own; it only carries the row to the test body.
class AwaitNeededBy : public ::testing::TestWithParam<NeededByEditCase> {};

TEST_P(AwaitNeededBy, SetsTheDueDateAndItsNudge) {
    const NeededByEditCase& c = GetParam();
    Todo todo = plainTodo(c.title);
    // Begins with another due date and dateOnly set to false, so clearing a date and replacing it
    // both leave a visible change.
    todo.dueAt = localMs(2025, 6, 30, 9, 0, -4);
    todo.dateOnly = false;
    todo.nudgeAt = todo.dueAt;
    todo.nudgeText = c.nudgeText;

    // withNeededBy marks the needed-by date as given, even when its value is absent. Without that
    // mark start leaves the due date alone.
    const Todo await = Awaits::start(todo, WaitOnInput::checkOn(kCheckOn).withNeededBy(c.neededBy), kNow);
    EXPECT_EQ(await.dueAt, c.dueAt) << c.name;
    // The nudge moves with the due date: both are set to the same moment or both are cleared.
    EXPECT_EQ(await.nudgeAt, c.dueAt) << c.name;
    // A needed-by date names a day, so dateOnly becomes true with it; without a date the flag is
    // absent, not false.
    EXPECT_EQ(await.dateOnly, c.dueAt ? std::optional<bool>(true) : std::nullopt) << c.name;
    EXPECT_EQ(await.nudgeText, c.expectedText) << c.name;
}

constexpr double kNeededBy = localMs(2025, 6, 25, 8, 0, -4);

// Zero and absent both clear the date, but a text already there survives. A missing or empty text
// is made from the title: "Call Bob tomorrow!" loses the day word and the mark, gets a small first
// letter and becomes "Don't forget to call Bob". Opening reminder phrases are taken off first, in
// capitals or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AwaitNeededBy,
    ::testing::Values(
        NeededByEditCase{"zero clears the date and keeps the text", "Call Bob", "keep me", 0.0, std::nullopt,
                         "keep me"},
        NeededByEditCase{"absent clears the date", "Call Bob", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        NeededByEditCase{"a date keeps a text it has", "Call Bob", "keep me", kNeededBy, kNeededBy, "keep me"},
        NeededByEditCase{"an empty text is made from the title", "Call Bob tomorrow!", "", kNeededBy, kNeededBy,
                         "Don't forget to call Bob"},
        NeededByEditCase{"an absent text is made from the title", "Send the contract", std::nullopt, kNeededBy,
                         kNeededBy, "Don't forget to send the contract"},
        NeededByEditCase{"a phrase that already reminds is not doubled", "Remind me to DON'T FORGET TO pay rent",
                         std::nullopt, kNeededBy, kNeededBy, "Don't forget to pay rent"}));

// The two short forms mark a single field each, so an edit made with one leaves the other values
// alone. The full constructor marks four fields, and withNeededBy adds the fifth.
TEST(AwaitInput, Constructors) {
    const WaitOnInput checkOn = WaitOnInput::checkOn(kCheckOn);
    EXPECT_EQ(checkOn.fields, std::set<WaitOnInput::Field>{WaitOnInput::Field::checkOn});
    EXPECT_EQ(checkOn.followUpAt, kCheckOn);

    const WaitOnInput neededBy = WaitOnInput::neededBy(kNeededBy);
    EXPECT_EQ(neededBy.fields, std::set<WaitOnInput::Field>{WaitOnInput::Field::neededBy});
    EXPECT_EQ(neededBy.dueAt, kNeededBy);
    EXPECT_EQ(neededBy.followUpAt, std::nullopt);

    const WaitOnInput full = WaitOnInput(Ids{"p"}, "e", "l", 1.0).withNeededBy(2.0);
    EXPECT_EQ(full.fields.size(), 5u);
    EXPECT_EQ(full.dueAt, 2.0);
}

TEST(AwaitEdit, ChangesOnlyTheMarkedValues) {
    WaitOnInput input = WaitOnInput::checkOn(std::nullopt);
    // Replaces the mark set by checkOn, so the absent check-on time in this input does not clear
    // the one on the await.
    input.fields = {WaitOnInput::Field::label};
    input.waitingOnLabel = " the signed deck ";
    input.personIds = Ids{"person-other"};  // not marked: ignored

    const Todo before = chasedAwait();
    Todo expected = before;
    expected.waitingOnLabel = "the signed deck";
    expected.updatedAt = kNow;
    // Neither the check-on time nor the meeting moved: no chase recorded.
    EXPECT_EQ(Awaits::edit(before, input, kNow), expected);
}

// Moving either one stamps lastFollowUpAt with the current time but leaves followUpCount as it
// was; checkAgain is what raises the count. Giving the same value again, or zero where there was
// no check-on time, is not a move.
TEST(AwaitEdit, MovingTheCheckOnTimeOrTheMeetingCountsAsAChase) {
    // One day later, in milliseconds.
    const double moved = kCheckOn + 86'400'000;
    Todo unchecked = chasedAwait();
    unchecked.followUpAt.reset();
    WaitOnInput otherEvent = WaitOnInput::checkOn(std::nullopt);
    // Only the meeting is marked, so the check-on time stays put and cannot be the cause of a
    // recorded chase.
    otherEvent.fields = {WaitOnInput::Field::event};
    otherEvent.eventId = "event-2";
    WaitOnInput sameEvent = otherEvent;
    sameEvent.eventId = "event-1";

    const struct {
        const char* name;
        Todo await;
        WaitOnInput input;
        bool chased;
    } cases[] = {
        {"check-on moved", chasedAwait(), WaitOnInput::checkOn(moved), true},
        {"check-on set where there was none", unchecked, WaitOnInput::checkOn(moved), true},
        {"check-on removed", chasedAwait(), WaitOnInput::checkOn(std::nullopt), true},
        {"check-on the same", chasedAwait(), WaitOnInput::checkOn(kCheckOn), false},
        {"still none", unchecked, WaitOnInput::checkOn(0.0), false},
        {"another meeting", chasedAwait(), otherEvent, true},
        {"the same meeting", chasedAwait(), sameEvent, false},
    };
    for (const auto& c : cases) {
        const Todo edited = Awaits::edit(c.await, c.input, kNow);
        // Rows without a chase keep their earlier value, here kStarted + 1000.
        EXPECT_EQ(edited.lastFollowUpAt, c.chased ? kNow : c.await.lastFollowUpAt) << c.name;
        EXPECT_EQ(edited.followUpCount, c.await.followUpCount) << c.name;
        EXPECT_EQ(edited.updatedAt, kNow) << c.name;
    }
}

// An absent count is taken as zero, so the first chase gives 1 and the chased await goes from 2 to
// 3. The count rises even when the check-on time given is the one it already has.
TEST(AwaitCheckAgain, CountsTheChase) {
    Todo neverChased = chasedAwait();
    neverChased.followUpCount.reset();
    neverChased.lastFollowUpAt.reset();

    const Todo first = Awaits::checkAgain(neverChased, kCheckOn + 1, kNow);
    Todo expected = neverChased;
    expected.followUpAt = kCheckOn + 1;
    expected.followUpCount = 1;
    expected.lastFollowUpAt = kNow;
    expected.updatedAt = kNow;
    EXPECT_EQ(first, expected);

    EXPECT_EQ(Awaits::checkAgain(chasedAwait(), kCheckOn, kNow).followUpCount, 3);
    Todo worn = chasedAwait();
    // Adding one here would overflow a signed integer, which is undefined in C++, so the count
    // stays at its maximum.
    worn.followUpCount = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(Awaits::checkAgain(worn, kCheckOn, kNow).followUpCount, std::numeric_limits<std::int64_t>::max());
}

// Both endings copy the start of the wait to awaitedSince and stamp awaitEndedAt. They differ in
// the status and in completedAt. The chases, the check-on time and waitingSince stay, so the wait
// can be reopened later.
TEST(AwaitEnd, GotItAndDropKeepTheHistory) {
    Todo await = chasedAwait();
    await.completedAt = 42.0;  // kept by drop, replaced by got it

    Todo answered = await;
    answered.status = TodoStatus::done();
    answered.completedAt = kNow;
    answered.awaitedSince = kStarted;
    answered.awaitEndedAt = kNow;
    answered.updatedAt = kNow;
    EXPECT_EQ(Awaits::gotIt(await, kNow), answered);

    Todo dropped = await;
    dropped.status = TodoStatus::dismissed();
    dropped.awaitedSince = kStarted;
    dropped.awaitEndedAt = kNow;
    dropped.updatedAt = kNow;
    EXPECT_EQ(Awaits::drop(await, kNow), dropped);

    // The start of a wait falls back to the ended span, then the creation.
    Todo unstamped = chasedAwait();
    unstamped.waitingSince.reset();
    // The chased await has no awaitedSince, so with waitingSince gone the creation time is what
    // remains.
    EXPECT_EQ(Awaits::gotIt(unstamped, kNow).awaitedSince, kCreated);
    // Five milliseconds off kStarted and later than the creation, so the value can only have come
    // from this field.
    unstamped.awaitedSince = kStarted - 5;
    EXPECT_EQ(Awaits::drop(unstamped, kNow).awaitedSince, kStarted - 5);
}

TEST(AwaitWaitAgain, OnlyEndedAwaitsReopen) {
    const struct {
        const char* name;
        std::optional<std::string> kind;
        TodoStatus status;
        bool reopens;
    } cases[] = {
        {"answered", "await", TodoStatus::done(), true},
        {"dropped", "await", TodoStatus::dismissed(), true},
        {"still waiting", "await", TodoStatus::waiting(), false},
        {"turned into a todo", "await", TodoStatus::open(), false},
        {"an ordinary done todo", std::nullopt, TodoStatus::done(), false},
        {"another kind", "Await", TodoStatus::done(), false},
    };
    for (const auto& c : cases) {
        Todo todo = chasedAwait();
        todo.kind = c.kind;
        todo.status = c.status;
        EXPECT_EQ(Awaits::canWaitAgain(todo), c.reopens) << c.name;
    }
}

// Reopening takes up the old wait again: the recorded start returns to waitingSince, the stamps of
// the ending are cleared, and the chase count and last chase stay.
TEST(AwaitWaitAgain, KeepsTheFirstStartAndAFutureCheckOn) {
    const Todo ended = Awaits::gotIt(chasedAwait(), kNow);
    const double later = kNow + 3'600'000;

    Todo expected = ended;
    expected.status = TodoStatus::waiting();
    expected.completedAt.reset();
    expected.waitingSince = kStarted;
    expected.awaitedSince.reset();
    expected.awaitEndedAt.reset();
    expected.updatedAt = later;
    // Its own check-on time (kCheckOn) is still ahead: the one offered is ignored.
    EXPECT_EQ(Awaits::waitAgain(ended, later, kCheckOn + 5), expected);

    const double afterCheckOn = kCheckOn + 1;
    // A millisecond past its own check-on time, so the offered one takes its place.
    EXPECT_EQ(Awaits::waitAgain(ended, afterCheckOn, kCheckOn + 86'400'000).followUpAt, kCheckOn + 86'400'000);
    // A check-on time equal to now counts as passed. With nothing offered it is cleared, and the
    // stale time is not kept.
    EXPECT_EQ(Awaits::waitAgain(ended, kCheckOn, std::nullopt).followUpAt, std::nullopt);
    Todo unchecked = ended;
    unchecked.followUpAt.reset();
    EXPECT_EQ(Awaits::waitAgain(unchecked, later, kCheckOn).followUpAt, kCheckOn);
}

TEST(AwaitToTodo, BecomesAnOrdinaryTodoAgain) {
    Todo await = chasedAwait();
    await.dueAt = kNeededBy;
    await.nudgeText = "Don't forget to get the deck";
    await.nudgeAt = kNeededBy;
    await.chaseIngestId = "chase-1";

    Todo expected = await;
    expected.status = TodoStatus::open();
    expected.kind.reset();
    expected.waitingSince.reset();
    expected.followUpAt.reset();
    // Together with awaitEndedAt this keeps the former wait on record after the kind is gone.
    expected.awaitedSince = kStarted;
    expected.awaitEndedAt = kNow;
    expected.updatedAt = kNow;
    const Todo todo = Awaits::toTodo(await, kNow);
    EXPECT_EQ(todo, expected);
    EXPECT_FALSE(todo.isAwait());
    EXPECT_TRUE(todo.canBecomeAwait());
}

}  // namespace
}  // namespace vevu
