// Status changes, reopening, moving to tomorrow, and the nudges of a
// thought's todos when the thought goes away.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TimeFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "writes/VaultEdits.hpp"

namespace vevu {
namespace {

using fixtures::kWednesday10;
using fixtures::localMs;
using fixtures::newYork;
using Due = TodoChange::Due;

Todo plainTodo(std::string id = "todo-1") { return fixtures::openTodoMadeAt(1000, std::move(id), "Call Bob"); }

// A todo of a thought, with its nudge in the given state.
Todo noteTodo(std::string id, std::optional<std::string> noteId, std::optional<std::string> nudgeStatus) {
    Todo t = plainTodo(std::move(id));
    t.noteId = std::move(noteId);
    t.nudgeStatus = std::move(nudgeStatus);
    return t;
}

struct StatusCase {
    TodoStatus status;
    std::optional<std::string> nudgeBefore;
    // Expected result: empty when cleared, kWednesday10 when stamped anew, kEarlier when left
    // alone.
    std::optional<double> completedAt;
    std::optional<std::string> nudgeAfter;
};

TEST(TodoStatusChange, CompletionAndNudgeFollowTheStatus) {
    constexpr double kEarlier = 500;
    const StatusCase cases[] = {
        {TodoStatus::open(), "pending", std::nullopt, "pending"},
        {TodoStatus::proposed(), "sent", std::nullopt, "sent"},
        {TodoStatus::waiting(), std::nullopt, std::nullopt, std::nullopt},
        {TodoStatus::done(), "pending", kWednesday10, "cancelled"},
        {TodoStatus::done(), "sent", kWednesday10, "sent"},
        {TodoStatus::done(), std::nullopt, kWednesday10, std::nullopt},
        {TodoStatus::dismissed(), "sent", std::nullopt, "cancelled"},
        {TodoStatus::dismissed(), "pending", std::nullopt, "cancelled"},
        {TodoStatus::dismissed(), std::nullopt, std::nullopt, std::nullopt},
        {TodoStatus::other("snoozed"), "pending", kEarlier, "pending"},
        // Known text read as another status still counts by its text.
        {TodoStatus::other("done"), "pending", kWednesday10, "cancelled"},
    };
    for (const StatusCase& c : cases) {
        Todo t = plainTodo();
        // Each case starts with a completion time, so clearing it (open), stamping it anew (done)
        // and leaving it alone (snoozed) give three different results.
        t.completedAt = kEarlier;
        t.nudgeStatus = c.nudgeBefore;
        // The extra half millisecond must be gone from updatedAt and completedAt. Done cancels a
        // pending nudge but leaves a sent one, while dismissed cancels both.
        const Todo changed = VaultEdits::setTodoStatus(t, c.status, kWednesday10 + 0.5);
        const std::string name = c.status.rawValue() + " from " + c.nudgeBefore.value_or("-");
        EXPECT_EQ(changed.status.rawValue(), c.status.rawValue()) << name;
        EXPECT_EQ(changed.updatedAt, kWednesday10) << name;
        EXPECT_EQ(changed.completedAt, c.completedAt) << name;
        EXPECT_EQ(changed.nudgeStatus, c.nudgeAfter) << name;
    }
}

TEST(TodoReopen, OnlyADoneTodoReopens) {
    Todo done = plainTodo();
    done.status = TodoStatus::done();
    done.completedAt = 900;
    Todo expected = done;
    expected.status = TodoStatus::open();
    expected.completedAt.reset();
    expected.updatedAt = kWednesday10;
    EXPECT_EQ(VaultEdits::reopenTodo(done, kWednesday10), expected);

    // Still has completedAt 900, yet comes back without even a new updatedAt: the status decides,
    // not the completion time.
    Todo dismissed = done;
    dismissed.status = TodoStatus::dismissed();
    EXPECT_EQ(VaultEdits::reopenTodo(dismissed, kWednesday10), dismissed);
    EXPECT_EQ(VaultEdits::reopenTodo(plainTodo(), kWednesday10), plainTodo());
}

TEST(TodoTomorrow, KeepsTheTimeOrTakesTheDefaultHour) {
    // In UTC this is already 03:59 on June 12, so counting days in UTC would give June 13 instead
    // of June 12.
    const double lateNight = localMs(2025, 6, 11, 23, 59, -4);
    Todo undated = plainTodo();
    Todo timed = plainTodo();
    timed.dueAt = localMs(2025, 6, 2, 14, 15, -4);
    Todo wholeDay = timed;
    // With the flag set, the stored 14:15 gives way to the default hour, 9 in this case.
    wholeDay.dateOnly = true;
    Todo winterTime = plainTodo();
    // Due at 14:15:42 in winter time. The clocks go forward on March 9, so keeping the old offset
    // of -5 would show 15:15 that day; the time on the clock has to stay 14:15.
    winterTime.dueAt = localMs(2025, 3, 1, 14, 15, -5, 42);

    const struct {
        const char* name;
        Todo todo;
        double now;
        int defaultHour;
        Due expected;
    } cases[] = {
        {"undated, late at night", undated, lateNight, 8, Due::at(localMs(2025, 6, 12, 8, 0, -4), true)},
        {"timed", timed, kWednesday10, 8, Due::at(localMs(2025, 6, 12, 14, 15, -4), false)},
        {"a whole day", wholeDay, kWednesday10, 9, Due::at(localMs(2025, 6, 12, 9, 0, -4), true)},
        {"seconds dropped, across the clock change", winterTime, localMs(2025, 3, 8, 23, 59, -5) + 0.5, 8,
         Due::at(localMs(2025, 3, 9, 14, 15, -4), false)},
        {"an hour out of range keeps the day's start", undated, kWednesday10, 25,
         Due::at(localMs(2025, 6, 12, 0, 0, -4), true)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VaultEdits::tomorrow(c.todo, c.now, c.defaultHour, newYork()), c.expected) << c.name;
    }
}

TEST(TodoCancelNudges, OnlyTheThoughtsTodosAndOnlyLiveNudges) {
    const Todo other = noteTodo("todo-other", "note-2", "pending");
    const Todo loose = noteTodo("todo-loose", std::nullopt, "pending");
    const Todo pending = noteTodo("todo-pending", "note-1", "pending");
    const Todo sent = noteTodo("todo-sent", "note-1", "sent");
    const Todo quiet = noteTodo("todo-quiet", "note-1", std::nullopt);
    Todo await = noteTodo("todo-await", "note-1", "pending");
    await.kind = "await";
    await.status = TodoStatus::waiting();
    await.waitingSince = 700;
    Todo endedAwait = await;
    endedAwait.id = "todo-ended";
    // Same thought and same kind as the await above, but already done, so neither its status nor
    // its sent nudge may change.
    endedAwait.status = TodoStatus::done();
    endedAwait.nudgeStatus = "sent";

    const std::vector<Todo> todos{other, loose, pending, sent, quiet, await, endedAwait};
    const std::vector<Todo> result = VaultEdits::cancelNudges(todos, "note-1", kWednesday10 + 0.25);
    ASSERT_EQ(fixtures::ids(result), fixtures::ids(todos));

    Todo cancelled = pending;
    cancelled.nudgeStatus = "cancelled";
    cancelled.updatedAt = kWednesday10;
    // An await still waiting is dismissed as well as silenced. Its waitingSince of 700 is copied
    // to awaitedSince and also stays where it was.
    Todo dropped = await;
    dropped.status = TodoStatus::dismissed();
    dropped.awaitedSince = 700;
    dropped.awaitEndedAt = kWednesday10;
    dropped.updatedAt = kWednesday10;
    dropped.nudgeStatus = "cancelled";
    EXPECT_EQ(result, (std::vector<Todo>{other, loose, cancelled, sent, quiet, dropped, endedAwait}));
}

}  // namespace
}  // namespace vevu
