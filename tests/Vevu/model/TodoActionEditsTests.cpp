// The todo actions' edits on their own: each looks its todo up in the
// snapshot it is given, so a change another write left on the row survives,
// and decides there whether anything is to be written.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/edits/TodoActionEdits.hpp"
#include "model/VaultWriteError.hpp"
#include "platform/time/Calendar.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"

namespace vevu {
namespace {

namespace todoVault = fixtures::vault;

// Builds a snapshot from a few rows, hands it to one edit with a fixed key and time, and reads the
// touched row back by id. Edits that may find nothing to do return an optional, empty when there
// is nothing to write; the others return a snapshot or a result that holds one. The input snapshot
// is const and shared by the cases of a test, so each case starts from the same state. The
// expected stamps all come from the one fixed time, and the calendar supplies the time zone where
// an edit depends on the local day.
const time::Calendar& todoEditsCalendar() {
    static const time::Calendar calendar("America/New_York");
    return calendar;
}

// A todo as another write left it after the catalog was read: retitled.
Todo todoEditsRow(std::string id) {
    Todo todo = todoVault::linkedTodo(std::move(id), "note-1", "Call Bob back");
    // A value the edits are not asked to touch, so that a test can see it survive.
    todo.tagIds = std::vector<std::string>{"tag-old"};
    return todo;
}

// The status comes as its raw text, so one helper makes both waiting and ended awaits; an empty
// chase leaves the row without one.
Todo todoEditsAwait(std::string id, std::string status, std::optional<std::string> chase) {
    Todo todo = todoEditsRow(std::move(id));
    todo.kind = std::string(Todo::awaitKind);
    todo.status = TodoStatus::fromRawValue(std::move(status));
    todo.waitingSince = todoVault::kBefore;
    todo.chaseIngestId = std::move(chase);
    return todo;
}

VaultSnapshot todoEditsVault(std::vector<Todo> todos) {
    VaultSnapshot snapshot = todoVault::received({todoVault::textNote("note-1", "Plan the trip")}, todos);
    snapshot.brains.push_back(fixtures::brainNamed("brain-work", "Work"));
    return snapshot;
}

TEST(TodoActionEditsTest, TickingOffAndOnWritesOnlyWhatChangesTheTodo) {
    Todo open = todoEditsRow("todo-open");
    Todo done = todoEditsRow("todo-done");
    done.status = TodoStatus::done();
    done.completedAt = todoVault::kBefore;
    const VaultSnapshot snapshot = todoEditsVault(
        {open, done, todoEditsAwait("todo-got", "done", std::nullopt), todoEditsAwait("todo-wait", "waiting", "c-1")});

    struct Case {
        const char* todo;
        bool done;
        std::optional<std::string> statusAfter;  // none: nothing to write
    };
    const Case cases[] = {
        {"todo-open", true, "done"},       {"todo-open", false, std::nullopt}, {"todo-done", false, "open"},
        {"todo-done", true, std::nullopt}, {"todo-got", false, std::nullopt},  // a done await opens only through its own changes
        {"todo-wait", true, "done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.todo) + (c.done ? " done" : " open"));
        const std::optional<VaultSnapshot> written =
            TodoActionEdits::setDone(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(), c.todo, c.done);
        // A mismatch ends the test here, so the expected status is not read below when there is
        // none.
        ASSERT_EQ(written.has_value(), c.statusAfter.has_value());
        if (!written) continue;
        const Todo after = todoVault::todoIn(*written, c.todo);
        EXPECT_EQ(after.status.rawValue(), *c.statusAfter);
        // The edit works on the row in the snapshot, so the title left by the other write must
        // still be there.
        EXPECT_EQ(after.title, "Call Bob back");
        EXPECT_EQ(after.updatedAt, todoVault::kNowMs);
        // The done row starts with an older completion time, so reopening it has to clear the
        // field, not just change the status.
        EXPECT_EQ(after.completedAt, c.done ? std::optional(todoVault::kNowMs) : std::nullopt);
    }
}

TEST(TodoActionEditsTest, ADeleteNamesTheChaseOfTheActiveAwaitItRemoved) {
    Todo plainWithChase = todoEditsRow("todo-plain");
    plainWithChase.chaseIngestId = "c-stale";
    const VaultSnapshot snapshot = todoEditsVault(
        {plainWithChase, todoEditsAwait("todo-wait", "waiting", "c-1"), todoEditsAwait("todo-ended", "done", "c-2")});
    struct Case {
        const char* todo;
        std::optional<std::string> chase;
    };
    const Case cases[] = {{"todo-wait", "c-1"}, {"todo-ended", std::nullopt}, {"todo-plain", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo);
        const TodoActionEdits::DeletedTodo deleted =
            TodoActionEdits::deleteTodo(snapshot, todoVault::key(), todoVault::kNow, c.todo);
        EXPECT_EQ(deleted.chaseIngestId, c.chase);
        // The row itself leaves the list; what remains of it is the tombstone checked next.
        EXPECT_EQ(VaultWrites::storedTodo(c.todo, deleted.snapshot), nullptr);
        // Exactly one tombstone is expected, since the deletes of earlier cases went into their
        // own results and not into the shared snapshot.
        const std::vector<std::pair<std::string, double>> expected{{c.todo, todoVault::kNowMs}};
        EXPECT_EQ(todoVault::tombstones(deleted.snapshot.deletedTodos), expected);
    }
}

TEST(TodoActionEditsTest, TomorrowKeepsATimeOfDayAndGivesAWholeDayEightOClock) {
    Todo timed = todoEditsRow("todo-timed");
    // The last argument is the offset from UTC in hours; -4 is New York's daylight time in June,
    // matching the calendar the edit gets.
    timed.dueAt = fixtures::localMs(2025, 6, 10, 14, 30, -4);
    Todo dateOnly = todoEditsRow("todo-day");
    dateOnly.dueAt = fixtures::localMs(2025, 6, 9, 0, 0, -4);
    dateOnly.dateOnly = true;
    Todo undated = todoEditsRow("todo-undated");
    // This row already looks the way the move leaves one: due at eight on 11 June, marked as a
    // whole day, with a pending nudge at that time that carries the title.
    Todo tomorrowAlready = todoEditsRow("todo-there");
    tomorrowAlready.dueAt = fixtures::localMs(2025, 6, 11, 8, 0, -4);
    tomorrowAlready.dateOnly = true;
    tomorrowAlready.nudgeAt = tomorrowAlready.dueAt;  // as moving it there armed it
    tomorrowAlready.nudgeText = "Call Bob back";
    tomorrowAlready.nudgeStatus = "pending";
    const VaultSnapshot snapshot = todoEditsVault({timed, dateOnly, undated, tomorrowAlready});

    struct Case {
        const char* todo;
        std::optional<double> due;  // none: nothing to write
        bool dateOnly;
    };
    // 14:30 on the 10th stays 14:30 on the 11th. A whole day and a missing date both become 8:00
    // on the 11th and count as date-only, although the due value now has an hour.
    const Case cases[] = {
        {"todo-timed", fixtures::localMs(2025, 6, 11, 14, 30, -4), false},
        {"todo-day", fixtures::localMs(2025, 6, 11, 8, 0, -4), true},
        {"todo-undated", fixtures::localMs(2025, 6, 11, 8, 0, -4), true},
        {"todo-there", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todo);
        const std::optional<VaultSnapshot> moved =
            TodoActionEdits::moveToTomorrow(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(), c.todo);
        ASSERT_EQ(moved.has_value(), c.due.has_value());
        if (!moved) continue;
        const Todo after = todoVault::todoIn(*moved, c.todo);
        EXPECT_EQ(after.dueAt, c.due);
        EXPECT_EQ(after.dateOnly.value_or(false), c.dateOnly);
        EXPECT_EQ(after.title, "Call Bob back");
        EXPECT_EQ(after.updatedAt, todoVault::kNowMs);
    }
}

// Unlike ticking or moving, a refile gives a snapshot even if nothing was asked for, and the row's
// update time moves with it.
TEST(TodoActionEditsTest, RefilingSetsWhatIsGivenStampsAlwaysAndRefusesASharedBrain) {
    const VaultSnapshot snapshot = todoEditsVault({todoEditsRow("todo-a")});
    // An absent list leaves the tags as they are, which is different from giving an empty list of
    // tags.
    const std::optional<std::vector<std::string>> noTags;

    const VaultSnapshot moved = TodoActionEdits::refile(snapshot, todoVault::key(), todoVault::kNow, "todo-a",
                                                        "brain-work", std::vector<std::string>{"tag-new"});
    EXPECT_EQ(todoVault::todoIn(moved, "todo-a").brainId, "brain-work");
    EXPECT_EQ(todoVault::todoIn(moved, "todo-a").tagIds, std::optional(std::vector<std::string>{"tag-new"}));
    EXPECT_EQ(todoVault::todoIn(moved, "todo-a").title, "Call Bob back");

    // Neither a brain nor tags are given, so the row keeps its brain and tag-old and gets just the
    // new time.
    const VaultSnapshot stamped =
        TodoActionEdits::refile(snapshot, todoVault::key(), todoVault::kNow, "todo-a", std::nullopt, noTags);
    const Todo after = todoVault::todoIn(stamped, "todo-a");
    EXPECT_EQ(after.brainId, todoVault::kPersonalBrain);
    EXPECT_EQ(after.tagIds, std::optional(std::vector<std::string>{"tag-old"}));
    EXPECT_EQ(after.updatedAt, todoVault::kNowMs);
    // Fields the model does not know must still be on the row after the edit and a pass through
    // the document form.
    todoVault::expectUnknownsKept(todoVault::roundTrip(stamped), "todos", {"todo-a"});

    // The refusal is an exception, so no snapshot comes back that a caller could write by mistake.
    EXPECT_EQ(fixtures::errorOf<VaultWriteError>([&] {
                  (void)TodoActionEdits::refile(snapshot, todoVault::key(), todoVault::kNow, "todo-a",
                                                todoVault::kSharedBrain, noTags);
              })->kind(),
              VaultWriteError::Kind::sharedBrain);
}

TEST(TodoActionEditsTest, OnlyAProposedTodoIsAcceptedOrDismissed) {
    Todo proposed = todoEditsRow("todo-proposed");
    proposed.status = TodoStatus::proposed();
    const VaultSnapshot snapshot = todoEditsVault({proposed, todoEditsRow("todo-open")});

    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        const std::optional<VaultSnapshot> settled =
            TodoActionEdits::settleProposed(snapshot, todoVault::key(), todoVault::kNow, "todo-proposed", accept);
        ASSERT_TRUE(settled);
        EXPECT_EQ(todoVault::todoIn(*settled, "todo-proposed").status,
                  accept ? TodoStatus::open() : TodoStatus::dismissed());
        EXPECT_EQ(todoVault::todoIn(*settled, "todo-proposed").updatedAt, todoVault::kNowMs);
        EXPECT_FALSE(TodoActionEdits::settleProposed(snapshot, todoVault::key(), todoVault::kNow, "todo-open", accept));
    }
}

// The change is compared with the stored row: the title it sets is the one the row already has, so
// there is nothing to write.
TEST(TodoActionEditsTest, APatchThatChangesNothingWritesNothing) {
    const VaultSnapshot snapshot = todoEditsVault({todoEditsRow("todo-a")});
    TodoChange same;
    same.title = "Call Bob back";
    EXPECT_FALSE(
        TodoActionEdits::update(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(), "todo-a", same));
    // Only the title is set in this change; the unset fields mean no change, so tag-old has to
    // remain.
    TodoChange retitled;
    retitled.title = "Call Bob tomorrow";
    const std::optional<VaultSnapshot> written =
        TodoActionEdits::update(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(), "todo-a", retitled);
    ASSERT_TRUE(written);
    EXPECT_EQ(todoVault::todoIn(*written, "todo-a").title, "Call Bob tomorrow");
    EXPECT_EQ(todoVault::todoIn(*written, "todo-a").tagIds, std::optional(std::vector<std::string>{"tag-old"}));
}

TEST(TodoActionEditsTest, EachEditOfATodoGoneMeanwhileFailsWithTheMissingError) {
    const VaultSnapshot snapshot = todoEditsVault({todoEditsRow("todo-a")});
    const std::vector<std::function<void()>> edits = {
        [&] {
            (void)TodoActionEdits::setDone(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(),
                                           "todo-gone", true);
        },
        [&] { (void)TodoActionEdits::deleteTodo(snapshot, todoVault::key(), todoVault::kNow, "todo-gone"); },
        [&] {
            (void)TodoActionEdits::moveToTomorrow(snapshot, todoVault::key(), todoVault::kNow, todoEditsCalendar(),
                                                  "todo-gone");
        },
        [&] {
            (void)TodoActionEdits::refile(snapshot, todoVault::key(), todoVault::kNow, "todo-gone", "brain-work",
                                          std::nullopt);
        },
        [&] { (void)TodoActionEdits::settleProposed(snapshot, todoVault::key(), todoVault::kNow, "todo-gone", true); },
    };
    // The traced index follows the list above: 0 ticks, 1 deletes, 2 moves, 3 refiles and 4
    // settles a proposal.
    for (std::size_t index = 0; index < edits.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(fixtures::errorOf<VaultWriteError>(edits[index])->kind(), VaultWriteError::Kind::missing);
    }
}

// The revision and the update time get values of their own first, so that a change to either would
// show.
TEST(TodoActionEditsTest, TheSweepDismissalStampsItsKeyAndNothingElse) {
    VaultSnapshot snapshot = todoEditsVault({});
    snapshot.revision = 7;
    snapshot.updatedAt = todoVault::kBefore;
    // With no stamps beforehand, the map expected below holds exactly the one key this edit adds.
    ASSERT_FALSE(snapshot.settings.prefsUpdatedAt);

    const VaultSnapshot dismissed = TodoActionEdits::awaitSweepDismissed(snapshot, todoVault::kNow);
    EXPECT_EQ(dismissed.settings.awaitSweepDismissedAt, std::optional(todoVault::kNowMs));
    const std::map<std::string, double> stamps{{"awaitSweepDismissedAt", todoVault::kNowMs}};
    EXPECT_EQ(dismissed.settings.prefsUpdatedAt, std::optional(stamps));
    EXPECT_EQ(dismissed.revision, 7);
    EXPECT_EQ(dismissed.updatedAt, todoVault::kBefore);
    // Puts the old settings back into the result and compares the whole, so any difference outside
    // the settings fails the test without naming every field.
    VaultSnapshot rest = dismissed;
    rest.settings = snapshot.settings;
    EXPECT_EQ(rest, snapshot);
}

}  // namespace
}  // namespace vevu
