// Shown reminders against the fake identity service: where a tap leads, and
// the todos completed from a banner's Complete button, through the reminder
// centre the model is bound to.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/runtime/Reply.hpp"
#include "crypto/Seal.hpp"
#include "reminders/LocalReminder.hpp"
#include "reminders/NotificationCenter.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "tests/Vevu/model/TodoActionsFixture.hpp"

namespace vevu {
namespace reminder_taps_tests {

using fixtures::SyncedDevice;

// A click on a shown reminder of the todo: its Complete button, or the
// reminder itself.
NotificationResponse bannerClick(const std::string& todoId, bool complete) {
    NotificationRequest request{
        .identifier = std::string(LocalReminder::requestPrefix) + todoId, .content = {}, .trigger = std::nullopt};
    // The id travels both in the request's identifier and in its user info, under the keys that
    // LocalReminder defines.
    request.content.userInfo.set(std::string(LocalReminder::todoIdKey), JSONValue(todoId));
    return {complete ? std::string(LocalReminder::completeAction) : std::string(defaultNotificationAction),
            std::move(request)};
}

class ReminderTapsTest : public fixtures::TodoActionsTest {
protected:
    // todoDevice() with a todo of no thought, and a shared brain holding an
    // open and a proposed todo.
    SyncedDevice reminderDevice() {
        SyncedDevice device = todoDevice();
        AppModel::SnapshotEdit<bool> loose = [](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            Todo todo = fixtures::vault::linkedTodo("todo-loose", "");
            todo.noteId.reset();
            snapshot.todos.push_back(Seal::todo(todo, key));
            return std::pair{std::move(snapshot), true};
        };
        EXPECT_TRUE(device.write(std::move(loose)));
        // A shared brain's open todo goes to the shared check-off, tested
        // with the shared brains; a proposed one is dropped here.
        SharedBrainContents shared;
        shared.id = "shared-1";
        Todo proposed = fixtures::vault::linkedTodo("todo-shared-proposed", "note-shared");
        proposed.status = TodoStatus::proposed();
        shared.todos = {proposed};
        device.model->sharedBrains.set({shared});
        return device;
    }

    // Runs the device's turns until `done`, also while what it waits for
    // happens on the fake's thread; false after 20 seconds.
    static bool pumpReminders(SyncedDevice& device, const std::function<bool()>& done) {
        // Real time and not the device's test clock, because the fake answers from its own thread
        // and the test clock would not move while it does. Short turns of 5 ms let the deadline be
        // looked at in between.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            (void)device.parts->rt.main.runUntil(done, std::chrono::milliseconds(5));
        }
        return true;
    }
    static std::vector<std::string> recorded(SyncedDevice& device) {
        // Builds a new reader over the device's settings, so it shows what is stored and not what
        // another object remembers.
        return ReminderCompletions(device.parts->settings).ids();
    }
};

TEST_F(ReminderTapsTest, ATapOpensItsThoughtItsAwaitOrTheTodoList) {
    using Kind = WindowSection::Kind;
    struct Case {
        const char* name;
        std::optional<std::string> noteId;
        std::optional<std::string> requestId;
        Kind section;
        std::optional<std::string> todoOpen;
        bool front;
    };
    const Case cases[] = {
        {"the check-on of an await", std::nullopt, "vevu.local.todo-wait.check-on", Kind::awaits, "todo-wait", true},
        {"the check-on of a deleted await", std::nullopt, "vevu.local.todo-old.check-on", Kind::awaits, std::nullopt,
         true},
        {"a todo of no thought", std::nullopt, "vevu.local.todo-loose", Kind::todos, "todo-loose", true},
        {"an unknown todo", std::nullopt, "vevu.local.todo-old", Kind::todos, std::nullopt, true},
        {"no request", std::nullopt, std::nullopt, Kind::todos, std::nullopt, true},
        {"a thought", "note-1", "vevu.local.note-1", Kind::stream, std::nullopt, false},
    };
    SyncedDevice device = reminderDevice();
    AppModel& model = *device.model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setWindowSection(WindowSection::of(Kind::stream));
        model.setWindowTodoId(std::nullopt);
        device.parts->shell.calls.clear();
        model.openReminderTarget(c.noteId, c.requestId);
        EXPECT_EQ(model.windowSection->kind, c.section);
        EXPECT_EQ(model.windowTodoId.get(), c.todoOpen);
        // The whole call list is compared, so a second "front" would fail as well. For a thought
        // this call asks the shell for nothing.
        EXPECT_EQ(device.parts->shell.calls, c.front ? std::vector<std::string>{"front"} : std::vector<std::string>{});
    }
}

TEST_F(ReminderTapsTest, ATappedThoughtWaitsForTheUnlockAndNothingHappensSignedOut) {
    SyncedDevice device = reminderDevice();
    AppModel& model = *device.model;
    // Taking the key away locks the vault while the session goes on. The thought cannot be opened
    // yet, so its id is kept as the pending link.
    model.dek.set(std::nullopt);
    model.openReminderTarget(std::string("note-1"), std::string("vevu.local.note-1"));
    EXPECT_EQ(model.pendingNoteLink.get(), std::optional<std::string>("note-1"));

    // Cleared first, so that a link found at the end could only come from the signed-out taps.
    model.pendingNoteLink.set(std::nullopt);
    model.signedIn.set(false);
    model.openReminderTarget(std::string("note-1"), std::string("vevu.local.note-1"));
    model.openReminderTarget(std::nullopt, std::string("vevu.local.todo-wait.check-on"));
    EXPECT_EQ(model.pendingNoteLink.get(), std::nullopt);
    EXPECT_EQ(model.windowSection->kind, WindowSection::Kind::stream);
    // Covers the tap made while locked too, since the calls are not cleared in between.
    EXPECT_EQ(device.parts->shell.calls, std::vector<std::string>{});
}

TEST_F(ReminderTapsTest, ACompletionTicksOffOnlyOpenOrProposedOwnTodosAndIsClearedEitherWay) {
    SyncedDevice device = reminderDevice();
    AppModel& model = *device.model;
    ReminderCompletions completions(device.parts->settings);
    for (const char* id :
         {"todo-wait", "todo-a", "todo-done", "todo-got", "todo-shared-proposed", "todo-old", "todo-proposed"}) {
        completions.add(id);
    }
    run(device, model.applyReminderCompletions());

    // Ids that were passed over leave the list as well. If they stayed, each later unlock would
    // take them up again to no effect.
    EXPECT_EQ(recorded(device), std::vector<std::string>{});
    EXPECT_EQ(stored(device, "todo-a").status, TodoStatus::done());
    EXPECT_EQ(stored(device, "todo-proposed").status, TodoStatus::done());
    EXPECT_TRUE(stored(device, "todo-wait").isActiveAwait());
    EXPECT_EQ(stored(device, "todo-done").completedAt, std::optional(1'600'000'000'000.0));
    EXPECT_EQ(stored(device, "todo-got").status, TodoStatus::done());
    EXPECT_EQ(stored(device, "todo-got").completedAt, std::optional(1'600'000'000'000.0));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // Locked: the completions wait, unread.
    completions.add("todo-loose");
    model.dek.set(std::nullopt);
    run(device, model.applyReminderCompletions());
    EXPECT_EQ(recorded(device), std::vector<std::string>{"todo-loose"});
}

TEST_F(ReminderTapsTest, ALockWhileACompletionIsWrittenKeepsItAndTheRestForTheNextUnlock) {
    SyncedDevice device = reminderDevice();
    AppModel& model = *device.model;
    async::Runtime& runtime = device.parts->rt.runtime;
    ReminderCompletions completions(device.parts->settings);
    for (const char* id : {"todo-a", "todo-wait", "todo-proposed"}) completions.add(id);

    // An earlier write holds the queue until the vault is locked.
    std::function<void(bool)> release;
    // Stores the answer callback in `release` by reference, so the waiting write ends when the
    // test calls it. `release` has to outlive that write.
    std::function<void(std::function<void(bool)>)> keep = [&release](std::function<void(bool)> answer) {
        release = std::move(answer);
    };
    // A coroutine lambda keeps its captures in the function object and not in the coroutine's
    // frame, so that object must live until the write has finished.
    std::function<async::Task<bool>()> holder = [keep]() -> async::Task<bool> {
        co_return co_await async::reply<bool>(keep);
    };
    // Spawned first, so it stands at the head of the write queue and the completion's write has to
    // line up behind it.
    const auto held = async::spawn(runtime, model.serialVaultWrite(std::move(holder)));
    const auto applying = async::spawn(runtime, model.applyReminderCompletions());
    device.parts->rt.drain();
    // Calling an empty std::function would throw, so the test stops here if the holding write
    // never started.
    ASSERT_TRUE(release);
    // The ids leave the settings before their writes have run. That is why a lock in between has
    // to put them back.
    EXPECT_EQ(recorded(device), std::vector<std::string>{}) << "taken";

    // Locks before the queue is released, so the waiting completion gets its turn when there is no
    // key.
    model.lockVault();
    release(true);
    ASSERT_TRUE(device.parts->rt.runUntilDone(applying));
    ASSERT_TRUE(device.parts->rt.runUntilDone(held));

    // All three are back in their first order: the one whose write was waiting and the two not yet
    // begun.
    EXPECT_EQ(recorded(device), (std::vector<std::string>{"todo-a", "todo-wait", "todo-proposed"}));
}

TEST_F(ReminderTapsTest, TheCentreHandsItsClicksToTheModel) {
    SyncedDevice device = reminderDevice();
    AppModel& model = *device.model;

    device.parts->reminders.didReceive(bannerClick("todo-loose", false));
    EXPECT_EQ(model.windowSection->kind, WindowSection::Kind::todos);
    EXPECT_EQ(model.windowTodoId.get(), std::optional<std::string>("todo-loose"));

    device.parts->reminders.didReceive(bannerClick("todo-loose", true));
    // A tick-off is written through the service, so its result comes later and has to be pumped
    // for. The plain click above changes the window at once.
    ASSERT_TRUE(pumpReminders(device, [&] { return stored(device, "todo-loose").status == TodoStatus::done(); }));
    EXPECT_EQ(recorded(device), std::vector<std::string>{});
}

TEST_F(ReminderTapsTest, TwoComputersTickingOffOneTodoEndWithOneCompletion) {
    SyncedDevice here = reminderDevice();
    SyncedDevice there = signedInDevice();
    there.model->dek.set(fixtures::vault::key());
    ASSERT_EQ(there.round(false).kind, RecordSyncOutcome::Kind::synced);
    ASSERT_EQ(there.model->todos->size(), here.model->todos->size());
    // The two clocks lie 60 000 ms apart, so the completion time that survives tells whose it was.
    here.parts->rt.clock.setWallMillis(1'700'000'000'000);
    there.parts->rt.clock.setWallMillis(1'700'000'060'000);

    // Both tick it off before either has seen the other's.
    run(here, here.model->setTodoDone("todo-a", true));
    run(there, there.model->setTodoDone("todo-a", true));
    // The first computer has not seen the second tick-off yet. This pull brings it, and both then
    // show the later time, 1'700'000'060'000.
    here.round(false);

    for (SyncedDevice* device : {&here, &there}) {
        const Todo todo = stored(*device, "todo-a");
        EXPECT_EQ(todo.status, TodoStatus::done());
        EXPECT_EQ(todo.completedAt, std::optional(1'700'000'060'000.0));
        EXPECT_FALSE(device->model->needsPush.get());
    }
    EXPECT_EQ(serviceIds("todos"), "todo-a todo-done todo-got todo-loose todo-proposed todo-wait");
}

}  // namespace reminder_taps_tests
}  // namespace vevu
