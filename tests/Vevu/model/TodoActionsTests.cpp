// The todo actions through the write pipeline against the fake identity
// service over loopback: what each decides on the catalog, what it stores
// and pushes, that an action queued behind another write keeps that
// write's change, and what a locked vault leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "model/VaultWriteError.hpp"
#include "support/VaultWriteFixtures.hpp"
#include "tests/Vevu/model/TodoActionsFixture.hpp"
#include "writes/WritePrimitives.hpp"

namespace vevu {
namespace {

using fixtures::SyncedDevice;
using TodoActionsTest = fixtures::TodoActionsTest;

TEST_F(TodoActionsTest, TickingOffAnActiveAwaitAnswersItAndClearsOnlyItsMarker) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    // The fraction shows how a stamp becomes a whole millisecond. 1'700'000'000'000.75 is stored
    // below as 1'700'000'000'000, so it is cut down, where rounding would have given ...001.
    device.parts->rt.clock.setWallMillis(1'700'000'000'000.75);

    model.justStartedAwaitId.set("todo-a");
    run(device, model.setTodoDone("todo-a", true));
    EXPECT_EQ(model.justStartedAwaitId.get(), std::optional<std::string>("todo-a")) << "another todo's marker stays";
    EXPECT_EQ(stored(device, "todo-a").completedAt, std::optional(1'700'000'000'000.0));

    model.justStartedAwaitId.set("todo-wait");
    run(device, model.setTodoDone("todo-wait", true));
    const Todo answered = stored(device, "todo-wait");
    EXPECT_EQ(answered.status, TodoStatus::done());
    EXPECT_EQ(answered.kind, std::optional<std::string>(Todo::awaitKind));
    EXPECT_EQ(answered.awaitEndedAt, std::optional(1'700'000'000'000.0));
    EXPECT_EQ(answered.awaitedSince, std::optional(1'600'000'000'000.0));
    EXPECT_EQ(model.justStartedAwaitId.get(), std::nullopt);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_FALSE(model.needsPush.get());
}

TEST_F(TodoActionsTest, UntickingReopensADoneTodoAndLeavesADoneAwaitToItsOwnChanges) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;

    // Reopening has to undo both halves of a tick, the status and the completion time. A
    // completedAt left behind would contradict the open status.
    run(device, model.setTodoDone("todo-done", false));
    EXPECT_EQ(stored(device, "todo-done").status, TodoStatus::open());
    EXPECT_EQ(stored(device, "todo-done").completedAt, std::nullopt);

    // Nothing to write: neither saved nor sent.
    const std::size_t saves = device.local().saved.size();
    // Taken after the first untick has run, so that one's save and requests do not count against
    // the two calls below.
    const std::uint64_t marker = lastRequest();
    run(device, model.setTodoDone("todo-got", false));
    run(device, model.setTodoDone("todo-a", false));
    EXPECT_EQ(stored(device, "todo-got").status, TodoStatus::done());
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
}

TEST_F(TodoActionsTest, ADeleteClosesTheDetailPaneFirstAndAnUnknownIdShowsTheGoneSentence) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    model.setWindowTodoId("todo-a");

    run(device, model.deleteTodo("todo-a"));
    EXPECT_EQ(model.windowTodoId.get(), std::nullopt);
    EXPECT_EQ(serviceIds("todos"), "todo-done todo-got todo-proposed todo-wait");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // Deleting an unknown id sets the error message, while a status, brain or date change for an
    // unknown id stays silent, as a later test checks.
    run(device, model.deleteTodo("todo-gone"));
    EXPECT_EQ(model.errorMessage.get(), std::optional<std::string>(VaultWriteError::missing().what()));
}

// The answer means "the vault holds this change now", not "a write took place". A caller may
// therefore treat true as done even when nothing was saved.
TEST_F(TodoActionsTest, UpdateTodoAnswersWhetherTheChangeIsStored) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    TodoChange retitled;
    retitled.title = "Call Bob tomorrow";

    const std::size_t saves = device.local().saved.size();
    TodoChange same;
    same.title = "Call Bob";
    EXPECT_TRUE(run(device, model.updateTodo("todo-a", same)));
    EXPECT_EQ(device.local().saved.size(), saves) << "stored already: nothing written";

    EXPECT_TRUE(run(device, model.updateTodo("todo-a", retitled)));
    EXPECT_EQ(stored(device, "todo-a").title, "Call Bob tomorrow");

    EXPECT_FALSE(run(device, model.updateTodo("todo-gone", retitled)));
    // The stored title is "Call Bob tomorrow" by now, so `same` with "Call Bob" is a real change
    // again. Without the key it cannot be stored, and the answer is false.
    model.dek.set(std::nullopt);
    EXPECT_FALSE(run(device, model.updateTodo("todo-a", same)));
}

TEST_F(TodoActionsTest, ActionsQueuedBehindAnEditKeepItsChange) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    async::Runtime& runtime = device.parts->rt.runtime;
    // 16 December 2026, 09:00 in New York: the model's clock.
    device.parts->rt.clock.setWallMillis(fixtures::AppModelParts::startMs);
    TodoChange retitled;
    retitled.title = "Call Bob about the trip";

    // All asked for while the catalog still shows the old title.
    const auto edit = async::spawn(runtime, model.updateTodo("todo-proposed", retitled));
    const auto tomorrow = async::spawn(runtime, model.moveTodoToTomorrow("todo-proposed"));
    const auto refile = async::spawn(
        runtime, model.setTodoBrain("todo-proposed", std::string("brain-work"), std::vector<std::string>{"tag-1"}));
    const auto accept = async::spawn(runtime, model.setTodoStatus("todo-proposed", true));
    // Only the last action is waited for. The queue runs in the order asked, so the other three
    // must be finished by then, which the next line asserts.
    ASSERT_TRUE(device.parts->rt.runUntilDone(accept));
    ASSERT_TRUE(edit.done() && tomorrow.done() && refile.done());

    const Todo after = stored(device, "todo-proposed");
    EXPECT_EQ(after.title, "Call Bob about the trip");
    // The clock stands at 16 December, 09:00, so tomorrow is the 17th. The due time is 08:00 at
    // five hours behind UTC, and dateOnly marks that the day is what counts.
    EXPECT_EQ(after.dueAt, std::optional(fixtures::localMs(2026, 12, 17, 8, 0, -5)));
    EXPECT_EQ(after.dateOnly, std::optional(true));
    EXPECT_EQ(after.brainId, "brain-work");
    EXPECT_EQ(after.tagIds, std::optional(std::vector<std::string>{"tag-1"}));
    EXPECT_EQ(after.status, TodoStatus::open());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(TodoActionsTest, WhatTheCatalogRulesOutWritesNothing) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();

    run(device, model.setTodoStatus("todo-a", true));  // open, not proposed
    run(device, model.setTodoStatus("todo-done", false));
    run(device, model.moveTodoToTomorrow("todo-gone"));
    run(device, model.setTodoBrain("todo-gone", std::nullopt, std::nullopt));
    run(device, model.setTodoStatus("todo-gone", true));

    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(TodoActionsTest, RefilingIntoASharedBrainIsRefusedAndNeitherValueStillStamps) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    run(device, model.setTodoBrain("todo-a", std::string("brain-team"), std::nullopt));
    EXPECT_EQ(model.errorMessage.get(), std::optional<std::string>(AppModel::sharedBrainEditText));
    EXPECT_EQ(stored(device, "todo-a").brainId, fixtures::vault::kPersonalBrain);

    device.parts->rt.clock.setWallMillis(1'700'000'000'000.5);
    // With neither a brain nor tags the call still writes: updatedAt moves to the clock's time,
    // cut from ...000.5 to the whole millisecond. It must not be taken for a call without effect.
    run(device, model.setTodoBrain("todo-a", std::nullopt, std::nullopt));
    EXPECT_EQ(stored(device, "todo-a").updatedAt, 1'700'000'000'000.0);
}

TEST_F(TodoActionsTest, LockedEveryActionWritesAndShowsNothing) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    model.dek.set(std::nullopt);  // the catalog stays as a screen still shows it
    const std::size_t saves = device.local().saved.size();
    const std::uint64_t marker = lastRequest();

    run(device, model.setTodoDone("todo-a", true));
    run(device, model.setTodoDone("todo-wait", true));
    run(device, model.deleteTodo("todo-a"));
    run(device, model.moveTodoToTomorrow("todo-a"));
    run(device, model.setTodoBrain("todo-a", std::string("brain-work"), std::nullopt));
    run(device, model.setTodoStatus("todo-proposed", true));
    run(device, model.dismissAwaitSweep());

    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(requestLines(marker), std::vector<std::string>{});
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(TodoActionsTest, BlankTextAddsNoTodosAndTouchesNothing) {
    SyncedDevice device = todoDevice();
    AppModel& model = *device.model;
    const std::size_t saves = device.local().saved.size();
    for (const char* blank : {"", " \n\t", "\u00A0\u2028 \u3000"}) {
        SCOPED_TRACE(blank);
        // The result holds a value, false, and is not empty. Callers must tell "nothing added"
        // from an answer without a value.
        EXPECT_EQ(run(device, model.addTodos(blank)), std::optional(false));
    }
    EXPECT_EQ(device.local().saved.size(), saves);
    EXPECT_EQ(model.notes->size(), 1U);
}

}  // namespace
}  // namespace vevu
