// The await change and the nudge-id write, each checked on the snapshot as
// it reads back after being written as JSON.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/JSONErrors.hpp"
#include "model/VaultWriteError.hpp"
#include "reminders/AwaitChange.hpp"
#include "reminders/ReminderIds.hpp"
#include "support/ErrorFixtures.hpp"
#include "support/VaultWriteFixtures.hpp"

namespace vevu {
namespace {

using namespace fixtures::vault;
using fixtures::errorOf;
using Chase = AwaitReminderPlan::Chase;

constexpr double kDay = 86'400'000;

// A todo of the thought "note-1" with a due nudge posted to the service.
Todo nudgedTodo() {
    Todo todo = linkedTodo("todo-1", "note-1", "Ask Sam for the lease");
    todo.dueAt = kNowMs + 2 * kDay;
    todo.nudgeText = "Lease?";
    todo.nudgeAt = kNowMs + kDay;
    todo.nudgeStatus = "pending";
    todo.ingestId = "nudge-due";
    return todo;
}

// The same todo waited on, its due nudge put aside and its chase posted.
Todo waitedOn() {
    Todo todo = nudgedTodo();
    todo.kind = "await";
    todo.status = TodoStatus::waiting();
    todo.followUpAt = kNowMs + 3 * kDay;
    todo.nudgeStatus = "cancelled";
    todo.chaseIngestId = "nudge-chase";
    return todo;
}

VaultSnapshot vaultWith(const Todo& todo) { return received({titleOnlyNote("note-1", "Lease")}, {todo}); }

std::optional<AwaitChange> change(const VaultSnapshot& vault, const VaultWrites::AwaitEdit& edit, double now = kNow) {
    return VaultWrites::changeAwait("todo-1", vault, key(), now, edit);
}

TEST(AwaitChange, AppliesThePlanOfTheChangeToTheWrittenAwait) {
    struct Case {
        const char* name;
        Todo before;
        std::function<void(Todo&)> edit;
        AwaitReminderPlan plan;
        std::optional<std::string> nudgeStatus;
        std::optional<double> nudgeAt;
    };
    Todo delivered = nudgedTodo();
    delivered.nudgeStatus = "sent";
    Todo unposted = nudgedTodo();
    unposted.nudgeStatus.reset();
    unposted.ingestId.reset();
    Todo pastDue = waitedOn();
    pastDue.dueAt = kNowMs;
    const auto startWaiting = [](Todo& t) {
        t.kind = "await";
        t.status = TodoStatus::waiting();
        t.followUpAt = kNowMs + 3 * kDay;
    };
    const auto backToTodo = [](Todo& t) {
        t.kind.reset();
        t.status = TodoStatus::open();
    };
    const Case cases[] = {
        {"waiting puts the due nudge aside and chases",
         nudgedTodo(),
         startWaiting,
         {true, false, Chase::schedule},
         "cancelled",
         kNowMs + kDay},
        {"a delivered nudge stays sent",
         delivered,
         startWaiting,
         {true, false, Chase::schedule},
         "sent",
         kNowMs + kDay},
        {"a nudge never posted keeps no status",
         unposted,
         startWaiting,
         {true, false, Chase::schedule},
         std::nullopt,
         kNowMs + kDay},
        {"back to a todo restores the due nudge at the due time",
         waitedOn(),
         backToTodo,
         {false, true, Chase::cancel},
         "pending",
         kNowMs + 2 * kDay},
        {"a due time no longer ahead is not restored",
         pastDue,
         backToTodo,
         {false, false, Chase::cancel},
         "cancelled",
         kNowMs + kDay},
        {"got it withdraws the chase",
         waitedOn(),
         [](Todo& t) { t.status = TodoStatus::done(); },
         {false, false, Chase::cancel},
         "cancelled",
         kNowMs + kDay},
    };
    for (const Case& c : cases) {
        const std::optional<AwaitChange> changed = change(vaultWith(c.before), [&](const Todo& todo, double) {
            Todo edited = todo;
            c.edit(edited);
            return std::optional<Todo>(edited);
        });
        ASSERT_TRUE(changed.has_value()) << c.name;
        EXPECT_EQ(changed->plan, c.plan) << c.name;
        EXPECT_EQ(changed->before, c.before) << c.name;
        EXPECT_EQ(changed->after.nudgeStatus, c.nudgeStatus) << c.name;
        EXPECT_EQ(changed->after.nudgeAt, c.nudgeAt) << c.name;
        EXPECT_EQ(todoIn(roundTrip(changed->snapshot), "todo-1"), changed->after) << c.name;
    }
}

TEST(AwaitChange, StampsTheThoughtWithTheTruncatedTimeTheEditReceived) {
    const VaultSnapshot vault = vaultWith(nudgedTodo());
    std::optional<double> editTime;
    const std::optional<AwaitChange> changed = change(vault, [&](const Todo& todo, double now) {
        editTime = now;
        Todo edited = todo;
        edited.status = TodoStatus::done();
        edited.updatedAt = now;
        return std::optional<Todo>(edited);
    });

    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(editTime, kNowMs);
    const VaultSnapshot written = roundTrip(changed->snapshot);
    EXPECT_EQ(noteIn(written, "note-1").updatedAt, kNowMs);
    EXPECT_EQ(todoIn(written, "todo-1").updatedAt, kNowMs);
    expectUnknownsKept(written, "todos", {"todo-1"});
    expectUnknownsKept(written, "notes", {"note-1"});
}

TEST(AwaitChange, AnAwaitWithoutAThoughtChangesItsOwnRowOnly) {
    Todo alone = waitedOn();
    alone.noteId.reset();
    Todo orphan = waitedOn();
    orphan.noteId = "note-gone";
    for (const Todo& todo : {alone, orphan}) {
        const VaultSnapshot vault = vaultWith(todo);
        const std::optional<AwaitChange> changed = change(vault, [](const Todo& t, double) {
            Todo edited = t;
            edited.status = TodoStatus::dismissed();
            return std::optional<Todo>(edited);
        });

        ASSERT_TRUE(changed.has_value()) << todo.noteId.value_or("none");
        EXPECT_EQ(changed->snapshot.notes, vault.notes);
        EXPECT_EQ(changed->snapshot.rawNotes, vault.rawNotes);
        EXPECT_EQ(todoIn(changed->snapshot, "todo-1").status, TodoStatus::dismissed());
    }
}

TEST(AwaitChange, AnEditThatChangesNothingLeavesTheVaultAlone) {
    const VaultSnapshot vault = vaultWith(waitedOn());
    int calls = 0;
    const std::optional<AwaitChange> changed = change(vault, [&](const Todo&, double) {
        ++calls;
        return std::optional<Todo>();
    });
    EXPECT_FALSE(changed.has_value());
    EXPECT_EQ(calls, 1);
}

TEST(AwaitChange, RefusesWhatItCannotWriteWithoutCallingTheEditForAMissingTodo) {
    int calls = 0;
    const VaultWrites::AwaitEdit anyEdit = [&](const Todo& t, double) {
        ++calls;
        Todo edited = t;
        edited.status = TodoStatus::done();
        return std::optional<Todo>(edited);
    };
    Todo inSharedBrain = waitedOn();
    inSharedBrain.noteId.reset();
    inSharedBrain.brainId = kSharedBrain;
    const VaultSnapshot sharedThought = received({titleOnlyNote("note-1", "Lease", kSharedBrain)}, {waitedOn()});

    EXPECT_EQ(errorOf<VaultWriteError>(
                  [&] { (void)VaultWrites::changeAwait("todo-9", vaultWith(waitedOn()), key(), kNow, anyEdit); }),
              VaultWriteError::missing());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)change(vaultWith(inSharedBrain), anyEdit); }),
              VaultWriteError::sharedBrain());
    EXPECT_EQ(errorOf<VaultWriteError>([&] { (void)change(sharedThought, anyEdit); }), VaultWriteError::sharedBrain());
    EXPECT_EQ(errorOf<JSONEncodeError>([&] {
                  (void)change(vaultWith(waitedOn()), anyEdit, std::numeric_limits<double>::infinity());
              })->kind(),
              JSONEncodeError::Kind::nonFiniteNumber);
}

TEST(ReminderIds, SetsTheIdsGivenAndKeepsTheOthers) {
    struct Case {
        const char* name;
        std::optional<std::string> ingestId;
        std::optional<std::string> chaseIngestId;
        std::optional<std::string> expectedIngest;
        std::optional<std::string> expectedChase;
    };
    const Case cases[] = {
        {"both", "nudge-a", "nudge-b", "nudge-a", "nudge-b"},
        {"only the chase keeps the due id", std::nullopt, "nudge-b", "nudge-due", "nudge-b"},
        {"only the due id keeps the chase", "nudge-a", std::nullopt, "nudge-a", "nudge-chase"},
        {"neither", std::nullopt, std::nullopt, "nudge-due", "nudge-chase"},
    };
    const VaultSnapshot vault = vaultWith(waitedOn());
    for (const Case& c : cases) {
        const VaultSnapshot written =
            roundTrip(VaultWrites::setReminderIds("todo-1", c.ingestId, c.chaseIngestId, vault, key()));
        const Todo todo = todoIn(written, "todo-1");
        EXPECT_EQ(todo.ingestId, c.expectedIngest) << c.name;
        EXPECT_EQ(todo.chaseIngestId, c.expectedChase) << c.name;
        EXPECT_EQ(todo.updatedAt, waitedOn().updatedAt) << c.name;
        EXPECT_EQ(noteIn(written, "note-1").updatedAt, kBefore) << c.name;
        expectUnknownsKept(written, "todos", {"todo-1"});
    }
}

TEST(ReminderIds, IdsTheTodoHoldsAlreadyReturnTheSnapshotWithoutSealingAgain) {
    const VaultSnapshot vault = vaultWith(waitedOn());
    // Sealing the same todo again gives another envelope, so a write that
    // sealed would not compare equal.
    ASSERT_NE(VaultWrites::put(todoIn(vault, "todo-1"), vault, key()).todos, vault.todos);
    EXPECT_EQ(VaultWrites::setReminderIds("todo-1", "nudge-due", "nudge-chase", vault, key()), vault);
    EXPECT_EQ(VaultWrites::setReminderIds("todo-1", std::nullopt, "nudge-chase", vault, key()), vault);
}

TEST(ReminderIds, RefusesAMissingTodoAndOneInASharedBrain) {
    Todo shared = waitedOn();
    shared.noteId.reset();
    shared.brainId = kSharedBrain;
    EXPECT_EQ(errorOf<VaultWriteError>([&] {
                  (void)VaultWrites::setReminderIds("todo-9", "nudge-a", std::nullopt, vaultWith(waitedOn()), key());
              }),
              VaultWriteError::missing());
    EXPECT_EQ(errorOf<VaultWriteError>([&] {
                  (void)VaultWrites::setReminderIds("todo-1", "nudge-a", std::nullopt, vaultWith(shared), key());
              }),
              VaultWriteError::sharedBrain());
}

}  // namespace
}  // namespace vevu
