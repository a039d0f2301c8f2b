#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/BrainFixtures.hpp"
#include "support/KeyFixtures.hpp"

namespace vevu {
namespace model_state_tests {

using fixtures::AppModelParts;

// How many times the field told its subscribers while `change` ran.
template <class T>
int notificationsOf(Observable<T>& field, const std::function<void()>& change) {
    // The count is read right after `change` returns, with no drain of the runtime, so it relies
    // on subscribers being called during the store itself.
    int told = 0;
    // Subscribing must not call back by itself, or the cases that expect 0 would count 1.
    const auto token = field.observe([&](const T&) { ++told; });
    change();
    // The subscriber holds a reference to the local `told`, so it has to be removed before this
    // function returns and that variable is gone.
    field.unobserve(token);
    return told;
}

// Fills a whole key with one byte value. Two calls with the same fill give separate objects with
// equal bytes, which lets the tests show that keys are compared by content.
crypto::SymmetricKey keyOf(std::uint8_t fill) {
    const std::vector<std::uint8_t> bytes(crypto::SymmetricKey::size, fill);
    return crypto::SymmetricKey(bytes);
}

// Derives the session text from the account id, so two calls with one id give equal content in
// both fields set here.
LoginResponse loginAs(const std::string& accountId) {
    LoginResponse response;
    response.session = crypto::SecretString("session-" + accountId);
    response.account.id = accountId;
    return response;
}

class AppModelState : public ::testing::Test {
protected:
    // Declared before the model because the model is made from it. Members are destroyed in
    // reverse order, so the parts also outlive the model.
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
};

TEST_F(AppModelState, AFreshModelHoldsEveryInitialValue) {
    // Reads through a const reference, so the checks cannot store into a field while they look at
    // it.
    const AppModel& m = *model;
    // Each condition is evaluated while this list is built, and the name beside it only labels a
    // failure. Most entries expect empty, none, false or zero; `online`, `pathOnline`,
    // `recentLimit` and `minimumRecordingBytes` are among those that start with something else.
    const std::vector<std::pair<const char*, bool>> initial = {
        {"bootstrapped", !m.bootstrapped.get()},
        {"signedIn", !m.signedIn.get()},
        {"vaultExists", !m.vaultExists.get()},
        {"vaultSyncFailed", !m.vaultSyncFailed.get()},
        {"vaultLookupSettled", !m.vaultLookupSettled.get()},
        {"isProvisioning", !m.isProvisioning.get()},
        {"isBusy", !m.isBusy.get()},
        {"holdsPanel", !m.holdsPanel.get()},
        {"errorMessage", !m.errorMessage.get()},
        {"notice", !m.notice.get()},
        {"mailboxNotice", !m.mailboxNotice.get()},
        {"waitingCaptures", m.waitingCaptures.get() == 0},
        {"online", m.online.get()},
        {"pathOnline", m.pathOnline},
        {"syncFailures", m.syncFailures.get() == 0},
        {"onBeatChange", !m.onBeatChange},
        {"isDeletingAccount", !m.isDeletingAccount.get()},
        {"deleteAccountError", !m.deleteAccountError.get()},
        {"accountSwitch", !m.accountSwitch.get()},
        {"linkSentTo", !m.linkSentTo.get()},
        {"account", !m.account.get()},
        {"recoveryKit", !m.recoveryKit.get()},
        {"security", m.security.get() == DeviceSecurityState{}},
        {"security policy", m.security->policy == BiometricPolicy::afterFiveMinutes},
        {"security unlock, key, gate", !m.security->lastUnlockAt && !m.security->hasWrappedDek && !m.security->gate},
        {"captureDraft", m.captureDraft->empty()},
        {"captureRich", !m.captureRich.get()},
        {"captureMode", m.captureMode.get() == CaptureMode::thought},
        {"captureCursor", m.captureCursor.get() == 0},
        {"pendingFiles", m.pendingFiles->empty()},
        {"isRecording", !m.isRecording.get()},
        {"recordingClock", !m.recordingClock.get()},
        {"ceilingWatch", !m.ceilingWatch.get()},
        {"captureDropActive", !m.captureDropActive.get()},
        {"mentionSelection", m.mentionSelection.get() == 0},
        {"brains", m.brains->empty()},
        {"tags", m.tags->empty()},
        {"mentionPeople", m.mentionPeople->empty()},
        {"notes", m.notes->empty()},
        {"sharedBrains", m.sharedBrains->empty()},
        {"sharedScopes", m.sharedScopes->empty()},
        {"sharedPullRunning", !m.sharedPullRunning.get()},
        {"sharedKeys", m.sharedKeys->empty()},
        {"sharedSyncAgain", !m.sharedSyncAgain.get()},
        {"openSharedBrainId", !m.openSharedBrainId.get()},
        {"sharedSeenMarked", m.sharedSeenMarked->empty()},
        {"sharedReadAt", m.sharedReadAt->empty()},
        {"sharedInvites", m.sharedInvites->empty()},
        {"sharedInviteBusy", m.sharedInviteBusy->empty()},
        {"sharedBrainNotes", m.sharedBrainNotes->empty()},
        {"sharedRollFailedAt", m.sharedRollFailedAt->empty()},
        {"sharedRollIds", m.sharedRollIds->empty()},
        {"sharedRollBusy", m.sharedRollBusy->empty()},
        {"todos", m.todos->empty()},
        {"people", m.people->empty()},
        {"todoTemplates", m.todoTemplates->empty()},
        {"todoItems", m.todoItems->empty()},
        {"calendarEvents", m.calendarEvents->empty()},
        {"referenceCalendarEvents", m.referenceCalendarEvents->empty()},
        {"calendarColors", m.calendarColors->empty()},
        {"searchFiles", m.searchFiles->empty()},
        {"captureFocusRequest", m.captureFocusRequest.get() == 0},
        {"recentLimit", m.recentLimit.get() == 10},
        {"captureBrainId", !m.captureBrainId.get()},
        {"selectedNoteId", !m.selectedNoteId.get()},
        {"windowNoteId", !m.windowNoteId.get()},
        {"windowFocus", !m.windowFocus.get()},
        {"windowTodoId", !m.windowTodoId.get()},
        {"windowSection", m.windowSection.get() == WindowSection::of(WindowSection::Kind::stream)},
        {"searchQuery", m.searchQuery->empty()},
        {"searchFocusRequest", m.searchFocusRequest.get() == 0},
        {"dek", !m.dek.get()},
        {"vaultKeyEpoch", m.vaultKeyEpoch == 0},
        {"vaultConfig", !m.vaultConfig.get()},
        {"remoteSnapshot", m.remoteSnapshot.get() == VaultSnapshot::empty()},
        {"recoveryAcknowledged", !m.recoveryAcknowledged.get()},
        {"needsPush", !m.needsPush.get()},
        {"conflictWipesVault", !m.conflictWipesVault.get()},
        {"recordSync", m.recordSync.get() == RecordSyncState{}},
        {"recordSync fields", !m.recordSync->syncedRows && m.recordSync->serverBlobIds.empty() &&
                                  m.recordSync->syncedAt == 0 && !m.recordSync->rebased},
        {"lastCloudPull", !m.lastCloudPull.get()},
        {"syncRetry", !m.syncRetry.get()},
        {"lastNudgeRetry", !m.lastNudgeRetry.get()},
        {"lastMailboxPull", !m.lastMailboxPull.get()},
        {"lastWaitingCheck", !m.lastWaitingCheck.get()},
        {"lastReminderPlan", !m.lastReminderPlan.get()},
        {"composerMenuDismissed", !m.composerMenuDismissed.get()},
        {"vevuInFlight", !m.vevuInFlight.get()},
        {"didStartBootstrap", !m.didStartBootstrap.get()},
        {"didWireRecording", !m.didWireRecording.get()},
        {"speechHoldsPanel", !m.speechHoldsPanel.get()},
        {"pasteboardDropAt", !m.pasteboardDropAt.get()},
        {"minimumRecordingBytes", m.minimumRecordingBytes == 200},
        {"identity without a session", !m.identity->sessionToken()},
        {"filesOnDevice", m.filesOnDevice->empty()},
        {"filesLoading", m.filesLoading->empty()},
        {"fileFetch", m.fileFetch.get() == BlobFetchBackoff{}},
        {"sharedFilesOnDevice", m.sharedFilesOnDevice->empty()},
        {"sharedFetch", m.sharedFetch.get() == BlobFetchBackoff{}},
        {"vaultWriteTail", !m.vaultWriteTail.get()},
        {"listenerFlush", !m.listenerFlush.get()},
        {"listenerError", !m.listenerError.get()},
        {"armVoiceVevu", !m.armVoiceVevu.get()},
        {"wantsImmediateVoice", !m.wantsImmediateVoice.get()},
        {"pendingNoteLink", !m.pendingNoteLink.get()},
        {"lastSyncedAt", !m.lastSyncedAt.get()},
        {"justStartedAwaitId", !m.justStartedAwaitId.get()},
        {"needsVaultSetup", !m.needsVaultSetup()},
    };
    // EXPECT rather than ASSERT, so one run names every field with a wrong start value.
    for (const auto& [field, holds] : initial) EXPECT_TRUE(holds) << field;
}

// Stores a value equal to, or different from, the one held and counts the calls. The `set` rows
// show that equality decides, while the `modify` rows at the end show that an in-place change is
// announced without such a comparison.
TEST_F(AppModelState, EqualValuesStaySilentAndChangedOnesNotify) {
    Brain blue = fixtures::brainNamed("brain-a", "A");
    // The two brains differ only in colour and keep the same id and name, so a comparison by id
    // alone would miss the change.
    Brain red = blue;
    red.color = "#FF0000";
    // These stores happen before anything is counted and give the rows below a known value to
    // compare with.
    model->brains.set({blue, fixtures::brainNamed("brain-b", "B")});
    model->filesOnDevice.set({"att-1", "att-2"});
    model->sharedKeys.set({{"shared-1", keyOf(1)}});
    model->sharedReadAt.set({{"shared-1", 1000.0}});
    model->lastCloudPull.set(std::nullopt);
    model->dek.set(keyOf(3));
    // Neither task does any work; only the handles matter. Two handles to identical, finished
    // tasks must still count as different values.
    const async::TaskHandle<> first = async::spawn(parts.rt.runtime, []() -> async::Task<void> { co_return; });
    const async::TaskHandle<> second = async::spawn(parts.rt.runtime, []() -> async::Task<void> { co_return; });
    model->syncRetry.set(first);
    // Lets both tasks finish first, so that the rows on `syncRetry` compare settled handles.
    parts.rt.drain();

    struct Case {
        const char* name;
        // A function, not a number, so that the change runs in the loop at its row's turn and not
        // while the table is built.
        std::function<int()> notifications;
        int expected;
    };
    AppModel& m = *model;
    // Rows on the same field form a chain. For `lastCloudPull` it goes none, 2000, 2000, none,
    // none, which gives 1, 0, 1, 0 calls.
    const std::vector<Case> cases = {
        {"an equal list of brains",
         [&] { return notificationsOf(m.brains, [&] {
                   // The list and its second brain are built anew, so silence here means that the
                   // contents were compared.
                   m.brains.set({blue, fixtures::brainNamed("brain-b", "B")});
               }); },
         0},
        {"one brain's colour changed",
         [&] { return notificationsOf(m.brains, [&] {
                   m.brains.set({red, fixtures::brainNamed("brain-b", "B")});
               }); },
         1},
        {"the same list in another order",
         [&] { return notificationsOf(m.brains, [&] {
                   // The row before stored the red brain first, so only the order differs now.
                   // Order is part of a list's value, and subscribers hear of it.
                   m.brains.set({fixtures::brainNamed("brain-b", "B"), red});
               }); },
         1},
        {"a set with the same members",
         [&] { return notificationsOf(m.filesOnDevice, [&] {
                   // The ids are given in the opposite order to the stored ones. A set has no such
                   // order in its value, so nothing is told.
                   m.filesOnDevice.set({"att-2", "att-1"});
               }); }, 0},
        {"a set with one more member",
         [&] { return notificationsOf(m.filesOnDevice, [&] {
                   m.filesOnDevice.set({"att-1", "att-2", "att-3"});
               }); },
         1},
        {"a map with a key of the same bytes",
         [&] { return notificationsOf(m.sharedKeys, [&] {
                   // A new key object with the same bytes under the same id: the comparison
                   // reaches the map's values and finds them equal.
                   m.sharedKeys.set({{"shared-1", keyOf(1)}});
               }); }, 0},
        {"a map with another key",
         [&] { return notificationsOf(m.sharedKeys, [&] {
                   // The id stays and only the key bytes go from 1 to 2, so comparing the map's
                   // ids alone would not be enough.
                   m.sharedKeys.set({{"shared-1", keyOf(2)}});
               }); }, 1},
        {"a map with the same instant",
         [&] { return notificationsOf(m.sharedReadAt, [&] {
                   m.sharedReadAt.set({{"shared-1", 1000.0}});
               }); }, 0},
        {"the data key of the same bytes", [&] { return notificationsOf(m.dek, [&] { m.dek.set(keyOf(3)); }); }, 0},
        {"a time over none", [&] { return notificationsOf(m.lastCloudPull, [&] { m.lastCloudPull.set(2000.0); }); }, 1},
        {"the same time again", [&] { return notificationsOf(m.lastCloudPull, [&] { m.lastCloudPull.set(2000.0); }); },
         0},
        {"none over a time",
         [&] { return notificationsOf(m.lastCloudPull, [&] { m.lastCloudPull.set(std::nullopt); }); }, 1},
        {"none over none", [&] { return notificationsOf(m.lastCloudPull, [&] { m.lastCloudPull.set(std::nullopt); }); },
         0},
        {"an empty snapshot over the empty one",
         [&] { return notificationsOf(m.remoteSnapshot, [&] { m.remoteSnapshot.set(VaultSnapshot::empty()); }); }, 0},
        {"a fresh sync state",
         [&] { return notificationsOf(m.recordSync, [&] { m.recordSync.set(RecordSyncState{}); }); }, 0},
        {"a fresh back-off", [&] { return notificationsOf(m.fileFetch, [&] { m.fileFetch.set(BlobFetchBackoff{}); }); },
         0},
        {"the same task", [&] { return notificationsOf(m.syncRetry, [&] { m.syncRetry.set(first); }); }, 0},
        {"another task", [&] { return notificationsOf(m.syncRetry, [&] { m.syncRetry.set(second); }); }, 1},
        {"a time that is not a number, twice",
         [&] {
             // A quiet NaN is not equal to itself, so a map that holds one never equals a copy of
             // itself.
             const double nan = std::numeric_limits<double>::quiet_NaN();
             return notificationsOf(m.sharedRollFailedAt, [&] {
                 // The field starts empty, so this first store is a plain change and accounts for
                 // one of the two calls.
                 m.sharedRollFailedAt.set({{"shared-1", nan}});
                 // The same content again, yet the comparison fails on the NaN and subscribers are
                 // told a second time.
                 m.sharedRollFailedAt.set({{"shared-1", nan}});
             });
         },
         2},
        {"an id already loading, in place",
         [&] {
             // Stored before counting begins, so the one expected call can come only from the
             // `modify` below.
             m.filesLoading.set({"att-1"});
             // The id is already in the set, so the insert changes nothing, and one call still
             // follows. Code that wants silence has to check before it calls `modify`.
             return notificationsOf(m.filesLoading,
                                    [&] { m.filesLoading.modify([](auto& ids) { ids.insert("att-1"); }); });
         },
         1},
        {"one entry of the seen marks, in place",
         [&] {
             // The map starts empty, and the subscript adds the entry and assigns it in one go.
             // The whole `modify` gives a single call, however many steps it takes inside.
             return notificationsOf(m.sharedSeenMarked,
                                    [&] { m.sharedSeenMarked.modify([](auto& marks) { marks["shared-1"] = 3; }); });
         },
         1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.notifications(), c.expected) << c.name;
}

// This field differs from the ones above: it tells its subscribers on each store without
// comparing, so four stores give four calls.
TEST_F(AppModelState, EveryStoreOfAnAccountSwitchNotifies) {
    int told = 0;
    const auto token = model->accountSwitch.observe([&](const auto&) { ++told; });
    // None over none, as a fresh model holds no switch. A comparing field would stay silent here.
    model->accountSwitch.set(std::nullopt);
    model->accountSwitch.set(AccountSwitch{loginAs("acct-1"), 2, true, false});
    // Same content as the store before it, built from a second login response, and still
    // announced.
    model->accountSwitch.set(AccountSwitch{loginAs("acct-1"), 2, true, false});
    model->accountSwitch.set(std::nullopt);
    model->accountSwitch.unobserve(token);
    EXPECT_EQ(told, 4);
}

// `onBeatChange` is a hook beside the field's own subscribers. The shared log records both, so it
// shows how often each ran and in which order.
TEST_F(AppModelState, TheFailureCountCallsTheBeatOnlyOnARealChange) {
    std::vector<std::string> calls;
    // The hook reads the count back from the model, so "beat 1" also proves that the new value is
    // in place before the hook runs.
    model->onBeatChange = [&] { calls.push_back("beat " + std::to_string(model->syncFailures.get())); };
    (void)model->syncFailures.observe([&](std::int64_t n) { calls.push_back("told " + std::to_string(n)); });
    // The count already is 0, so neither the hook nor the subscriber adds a line to the log.
    model->syncFailures.set(0);
    model->syncFailures.set(1);
    // Goes from 1 to 2 in place; the hook has to run for `modify` as well as for `set`.
    model->syncFailures.modify([](std::int64_t& n) { ++n; });
    model->syncFailures.set(0);
    // Calling an empty std::function throws, so the model has to look before it calls. The
    // subscriber is independent of the hook and still logs "told 1" for the next store.
    model->onBeatChange = nullptr;
    model->syncFailures.set(1);  // no beat to call: nothing fails
    // The property observer runs before the field's subscribers.
    EXPECT_EQ(calls, (std::vector<std::string>{"beat 1", "told 1", "beat 2", "told 2", "beat 0", "told 0", "told 1"}));
}

// Walks one model through a chain of steps and compares all four pane fields after each, so an
// unwanted side effect on a field the step did not name is caught too.
TEST_F(AppModelState, TheDetailPaneShowsOneNoteOrOneTodo) {
    struct Step {
        const char* name;
        std::function<void(AppModel&)> act;
        // The values expected after the step, not the ones it starts from.
        std::optional<std::string> note, todo, started;
        bool focus;
    };
    using std::nullopt;
    const std::vector<Step> steps = {
        {"a todo opens", [](AppModel& m) { m.setWindowTodoId("todo-1"); }, nullopt, "todo-1", nullopt, false},
        {"a note replaces it", [](AppModel& m) { m.setWindowNoteId("note-1"); }, "note-1", nullopt, nullopt, false},
        {"focus mode on the note", [](AppModel& m) { m.setWindowFocus(true); }, "note-1", nullopt, nullopt, true},
        {"a todo leaves focus mode", [](AppModel& m) { m.setWindowTodoId("todo-2"); }, nullopt, "todo-2", nullopt,
         false},
        {"no note leaves the todo", [](AppModel& m) { m.setWindowNoteId(nullopt); }, nullopt, "todo-2", nullopt, false},
        {"the same todo again leaves focus mode",
         [](AppModel& m) {
             m.setWindowFocus(true);
             m.storeWindowTodoId("todo-2");
         },
         nullopt, "todo-2", nullopt, false},
        {"a started await is kept on the switch to it",
         [](AppModel& m) {
             m.setWindowTodoId(nullopt);
             m.justStartedAwaitId.set("todo-3");
             m.setWindowTodoId("todo-3");
         },
         nullopt, "todo-3", "todo-3", false},
        {"and forgotten when the same id comes again", [](AppModel& m) { m.setWindowTodoId("todo-3"); }, nullopt,
         "todo-3", nullopt, false},
        {"and when another todo opens",
         [](AppModel& m) {
             m.setWindowTodoId(nullopt);
             m.justStartedAwaitId.set("todo-3");
             m.setWindowTodoId("todo-4");
         },
         nullopt, "todo-4", nullopt, false},
        {"and when the pane closes",
         [](AppModel& m) {
             m.justStartedAwaitId.set("todo-4");
             m.setWindowTodoId(nullopt);
         },
         nullopt, nullopt, nullopt, false},
    };
    for (const Step& step : steps) {
        step.act(*model);
        EXPECT_EQ(model->windowNoteId.get(), step.note) << step.name;
        EXPECT_EQ(model->windowTodoId.get(), step.todo) << step.name;
        EXPECT_EQ(model->justStartedAwaitId.get(), step.started) << step.name;
        EXPECT_EQ(model->windowFocus.get(), step.focus) << step.name;
    }
}

TEST_F(AppModelState, OpeningANoteTellsTheTodoPaneOnlyWhenItHeldATodo) {
    model->setWindowNoteId("note-1");
    EXPECT_EQ(notificationsOf(model->windowTodoId, [&] { model->setWindowNoteId("note-2"); }), 0);
    model->setWindowTodoId("todo-1");
    // The todo's subscribers hear of it before the note's subscribers.
    std::vector<std::string> calls;
    // Both subscribers write into one log, since two separate counters could not show which came
    // first. A dash stands for none.
    const auto todoToken =
        model->windowTodoId.observe([&](const auto& id) { calls.push_back("todo " + id.value_or("-")); });
    const auto noteToken =
        model->windowNoteId.observe([&](const auto& id) { calls.push_back("note " + id.value_or("-")); });
    model->setWindowNoteId("note-3");
    model->windowTodoId.unobserve(todoToken);
    model->windowNoteId.unobserve(noteToken);
    EXPECT_EQ(calls, (std::vector<std::string>{"todo -", "note note-3"}));
}

// Only the row signed in, with no vault and no failed sync is offered one. Turning any single one
// of its three flags gives a row that is refused.
TEST_F(AppModelState, AVaultIsOfferedOnlyWhenSignedInWithoutOneAndWithoutAFailedSync) {
    struct Case {
        bool signedIn, exists, failed, offered;
    };
    const std::vector<Case> cases = {
        {false, false, false, false}, {false, true, false, false}, {false, false, true, false},
        {true, false, false, true},   {true, true, false, false},  {true, false, true, false},
    };
    for (const Case& c : cases) {
        // All three flags are stored on each pass, so a row does not depend on the one before it,
        // and the answer is read only once they are all in place.
        model->signedIn.set(c.signedIn);
        model->vaultExists.set(c.exists);
        model->vaultSyncFailed.set(c.failed);
        // The message prints the flags as digits, so a failure in the offered row reads 100.
        EXPECT_EQ(model->needsVaultSetup(), c.offered) << c.signedIn << c.exists << c.failed;
    }
}

TEST_F(AppModelState, SubscriptionsCutAfterTheModelIsGoneDoNothing) {
    // These functions outlive the model on purpose: they are made while it exists and called after
    // it is destroyed.
    std::vector<std::function<void()>> cuts;
    int told = 0;
    // `unobserver` turns a token into a function that cuts the subscription later. Unlike
    // `unobserve`, which is called on the field, it has to cope with the field being gone.
    cuts.push_back(model->notice.unobserver(model->notice.observe([&](const auto&) { ++told; })));
    cuts.push_back(model->windowTodoId.unobserver(model->windowTodoId.observe([&](const auto&) { ++told; })));
    model->setNotice("Vevued.");
    model.reset();
    for (const auto& cut : cuts) cut();  // under the address sanitizer: no use of the freed model
    // Still 1: neither destroying the model nor cutting the subscriptions afterwards calls a
    // subscriber.
    EXPECT_EQ(told, 1);
}

}  // namespace model_state_tests
}  // namespace vevu
