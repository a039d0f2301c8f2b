// The lock and the three ways out of a session (the service's refusal, the
// reset of the local state, the sign-out) against the fake identity service
// over loopback: what each clears and keeps, the count of what a sign-out
// loses, the listener flush that runs once at a time, and the account's
// deletion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/vault/OpenedFiles.hpp"
#include "identity/AccountDeletion.hpp"
#include "identity/IdentityClientError.hpp"
#include "inlets/ingest/MailboxAttempts.hpp"
#include "reminders/NudgeRetryQueue.hpp"
#include "support/BrainFixtures.hpp"
#include "support/FakeMediaPorts.hpp"
#include "support/FakeMicCapture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/ScopedVariable.hpp"
#include "support/TempFolder.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace session_end_tests {

using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::SyncedDevice;

// Creates the parent folders first, since opening the stream does not. The stream is a temporary,
// so the file is written and closed by the end of the statement.
void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The cast is to a reference, so a model built with another hand-off throws std::bad_cast here
// instead of yielding a null pointer.
fixtures::FakeListenerHandOff& handOff(AppModel& model) {
    return dynamic_cast<fixtures::FakeListenerHandOff&>(*model.listenerHandOff);
}

class SessionEndTest : public fixtures::SyncedModelTest {
protected:
    void SetUp() override {
        SyncedModelTest::SetUp();
        seedVault();
    }

    // Declared before the variable below, whose initialiser reads this folder's path. Destruction
    // runs the other way round, so the folder outlasts the variable that points to it.
    fixtures::TempFolder runtimeFolder_{"vevu-runtime"};
    fixtures::ScopedVariable runtimeVariable_{"XDG_RUNTIME_DIR", runtimeFolder_.path().string()};

    [[nodiscard]] std::filesystem::path openedFiles() const { return openedfiles::folderIn(runtimeFolder_.path()); }

    // A device that holds something of every kind a way out may clear.
    [[nodiscard]] SyncedDevice filledDevice() {
        // Each row of heldItems() needs something here to find. When a way out learns to clear
        // another kind of state, fill it in here and add a row there.
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        (void)device.write(addNote("note-1"));
        VevuAccount held;
        held.id = account().accountId;
        held.email = account().email;
        model.account.set(held);
        model.persistVault();
        // The session item is not among these: startDevice() leaves the device signed in, and the
        // test asserts that the item is there before it goes on.
        for (const std::string_view item : {KeyStore::dekAccount, KeyStore::kekAccount, KeyStore::securityAccount})
            device.keys().hold(item, "held");
        model.security.modify([](DeviceSecurityState& state) { state.hasWrappedDek = true; });
        const std::filesystem::path data = model.local->folder();
        touch(data / "Files" / "att-1.sealed");
        touch(data / "Shared brains" / "brain-1.json");
        touch(openedFiles() / "copy" / "file.pdf");
        MailboxAttempts{.counts = {{"item-1", 2}}}.save(device.parts->settings);
        NudgeRetryQueue{.entries = {NudgeRetryQueue::Entry::cancel("nudge-1")}}.save(device.parts->settings);
        // From here on the in-memory state is set directly, with no sync round, so every value is
        // known to be non-empty before the way out runs.
        model.notice.set("Saved.");
        model.sharedScopes.set({SharedBrainScope{}});
        model.sharedKeys.set({{"brain-1", crypto::SymmetricKey::random()}});
        model.sharedRollIds.set({{"brain-1", "roll-1"}});
        model.sharedRollFailedAt.set({{"brain-1", 1.0}});
        model.sharedRollBusy.set({"brain-1"});
        model.waitingCaptures.set(3);
        model.syncFailures.set(2);
        model.lastMailboxPull.set(1.0);
        model.notes.set({fixtures::blankNote("note-1")});
        model.brains.set({fixtures::brainNamed("brain-1", "Work")});
        return device;
    }
};

// One thing a way out may clear: whether the device still holds it.
struct HeldItem {
    std::string name;
    // Asked twice per device, before and after the way out, so it must only read state and look it
    // up afresh through the device it is given.
    std::function<bool(SyncedDevice&)> held;
    // Still held after the session end, the reset, the sign-out.
    bool afterEnd, afterReset, afterSignOut;
};

// Reminders are judged by the scheduler's generation: they count as held while it equals the
// number taken before the way out, and as cleared once it has moved.
std::vector<HeldItem> heldItems(const std::filesystem::path& openedFiles, const std::uint64_t remindersBefore) {
    // Captured by value in the rows below, because the returned functions outlive this call. The
    // folder itself is read from the model each time.
    const auto data = [](SyncedDevice& device) { return device.model->local->folder(); };
    // The three flags follow the order end, reset, sign-out. "signed in" with false, true, false
    // means that the session end and the sign-out end it while the reset keeps it. Only the
    // sign-out column is false in every row.
    return {
        {"signed in", [](SyncedDevice& d) { return d.model->signedIn.get(); }, false, true, false},
        {"account", [](SyncedDevice& d) { return d.model->account->has_value(); }, true, true, false},
        {"data key", [](SyncedDevice& d) { return d.model->dek->has_value(); }, false, false, false},
        {"decrypted notes", [](SyncedDevice& d) { return !d.model->notes->empty(); }, false, false, false},
        {"brains", [](SyncedDevice& d) { return !d.model->brains->empty(); }, true, false, false},
        {"snapshot in memory",
         [](SyncedDevice& d) { return !fixtures::rowIds(d.model->remoteSnapshot.get(), "notes").empty(); }, true, false,
         false},
        {"vault configuration", [](SyncedDevice& d) { return d.model->vaultConfig->has_value(); }, true, false, false},
        {"vault parts on disk", [](SyncedDevice& d) { return d.local().stored.has_value(); }, true, true, false},
        {"attachment files", [data](SyncedDevice& d) { return std::filesystem::exists(data(d) / "Files"); }, true,
         false, false},
        {"shared-brain files", [data](SyncedDevice& d) { return std::filesystem::exists(data(d) / "Shared brains"); },
         true, true, false},
        {"shared scopes", [](SyncedDevice& d) { return !d.model->sharedScopes->empty(); }, true, true, false},
        {"shared keys", [](SyncedDevice& d) { return !d.model->sharedKeys->empty(); }, false, false, false},
        {"key roll bookkeeping",
         [](SyncedDevice& d) {
             // One non-empty map or set is enough to count as held, so a row expected to be
             // cleared passes only when all three are empty.
             return !d.model->sharedRollIds->empty() || !d.model->sharedRollFailedAt->empty() ||
                    !d.model->sharedRollBusy->empty();
         },
         true, false, false},
        {"session item", [](SyncedDevice& d) { return d.keys().item(KeyStore::sessionAccount).has_value(); }, false,
         true, false},
        {"wrapped key items",
         [](SyncedDevice& d) {
             // Either key item left behind counts as held, so clearing only one of them fails the
             // row.
             return d.keys().item(KeyStore::dekAccount).has_value() || d.keys().item(KeyStore::kekAccount).has_value();
         },
         true, false, false},
        {"note of a wrapped key", [](SyncedDevice& d) { return d.model->security->hasWrappedDek; }, true, false, false},
        {"security policy item", [](SyncedDevice& d) { return d.keys().item(KeyStore::securityAccount).has_value(); },
         true, true, false},
        {"client's session token", [](SyncedDevice& d) { return d.model->identity->sessionToken().has_value(); }, true,
         true, false},
        {"local reminders",
         [remindersBefore](SyncedDevice& d) { return d.parts->scheduler.generation() == remindersBefore; }, true, false,
         false},
        {"mailbox attempts",
         [](SyncedDevice& d) { return d.parts->settings.value(MailboxAttempts::settingsKey).has_value(); }, true, false,
         false},
        {"nudge retry queue",
         [](SyncedDevice& d) { return d.parts->settings.value(NudgeRetryQueue::settingsKey).has_value(); }, true, true,
         false},
        {"listener queue not sent", [](SyncedDevice& d) { return handOff(*d.model).runs.empty(); }, true, true, false},
        {"sync clocks",
         [](SyncedDevice& d) {
             // Any one of the three still set counts as held. Cleared means both counters are zero
             // and the time of the last pull is absent.
             return d.model->waitingCaptures.get() != 0 || d.model->syncFailures.get() != 0 ||
                    d.model->lastMailboxPull->has_value();
         },
         false, false, false},
        {"notice", [](SyncedDevice& d) { return d.model->notice.get() == "Saved."; }, false, true, false},
        {"opened files", [openedFiles](SyncedDevice&) { return std::filesystem::exists(openedFiles); }, false, false,
         false},
    };
}

TEST_F(SessionEndTest, EachWayOutClearsWhatItOwnsAndKeepsTheRest) {
    enum class Way { end, reset, signOut };
    for (const Way way : {Way::end, Way::reset, Way::signOut}) {
        // A new device for each way, so that what one way clears cannot make the next one look
        // right.
        SyncedDevice device = filledDevice();
        AppModel& model = *device.model;
        // Taken once the device is filled, so that scheduling done during the filling is not
        // mistaken for clearing by the way out.
        const std::vector<HeldItem> items = heldItems(openedFiles(), device.parts->scheduler.generation());
        // Without this check a row expected to be false would pass even if its item had never been
        // there.
        for (const HeldItem& item : items) ASSERT_TRUE(item.held(device)) << item.name << " is there before";
        const std::int64_t epoch = model.vaultKeyEpoch;
        const std::uint64_t generation = model.accountGeneration();

        switch (way) {
            case Way::end: model.endSession(); break;
            case Way::reset: model.resetLocalState(); break;
            // The sign-out is a task and needs the runtime to drive it; the other two are plain
            // calls that do their clearing directly.
            case Way::signOut: device.parts->rt.run(model.signOut()); break;
        }
        // Lets work queued by the way out finish before the state is read, which matters for the
        // two that return at once.
        device.parts->rt.drain();

        for (const HeldItem& item : items) {
            const bool expected = way == Way::end     ? item.afterEnd
                                  : way == Way::reset ? item.afterReset
                                                      : item.afterSignOut;
            EXPECT_EQ(item.held(device), expected) << item.name << " after way " << static_cast<int>(way);
        }
        // All three ways advance the key epoch, but the account generation moves only on the reset
        // and the sign-out. A session end keeps the same account, so its generation must stay as
        // it was.
        EXPECT_GT(model.vaultKeyEpoch, epoch);
        EXPECT_EQ(model.accountGeneration() > generation, way != Way::end);
    }
}

TEST_F(SessionEndTest, TheSessionEndSaysSoOnceAndDoesNothingWhenSignedOut) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    // An older error is put up first, to show that the session end replaces it with its own notice
    // instead of leaving both.
    model.errorMessage.set("Could not sync.");
    model.endSession();
    EXPECT_EQ(model.notice.get(), std::string(IdentityClientError::sessionEndedMessage));
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);

    // The notice is emptied so that a second one would be seen. The model is signed out by now,
    // and the repeated call must neither set a notice nor advance the epoch.
    model.notice.set(std::nullopt);
    const std::int64_t epoch = model.vaultKeyEpoch;
    model.endSession();
    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_EQ(model.vaultKeyEpoch, epoch);
}

TEST_F(SessionEndTest, SignOutRevokesTheSessionAtTheServiceAndLeavesTheModelEmpty) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    const std::string session = *device.keys().item(KeyStore::sessionAccount);
    // Marks the place in the service's request log; the comparison below then covers only what the
    // sign-out sent, which must be a single logout.
    const std::uint64_t before = lastRequest();
    device.parts->rt.run(model.signOut());
    EXPECT_EQ(requestLines(before), std::vector<std::string>{"POST /v1/logout"});
    EXPECT_EQ(model.identity->vaultAccountId(), std::nullopt);
    EXPECT_EQ(model.security.get(), DeviceSecurityState{});
    EXPECT_EQ(device.local().clears, 1);
    // The sign-out flushes the listener queue without a time bound, unlike
    // flushListenerQueue(true), which a later test sees recorded as "run bounded".
    EXPECT_EQ(handOff(model).runs, std::vector<std::string>{"run unbounded"});
    EXPECT_EQ(model.captureBrainId.get(), std::nullopt);
    EXPECT_EQ(model.lastSyncedAt.get(), std::nullopt);
}

TEST_F(SessionEndTest, SignOutOfflineStillClearsEverythingWithoutAMessage) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    // The logout request fails, yet the local clearing must go through, and the failure must not
    // surface as an error or a notice.
    fake().addSwitch(FakeSwitchPlan("/v1/logout").dropBefore());
    device.parts->rt.run(model.signOut());
    EXPECT_FALSE(model.signedIn.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(model.notice.get(), std::nullopt);
    // Counts the whole key store, so an item of any name left behind fails, not just those that
    // filledDevice() puts in.
    EXPECT_EQ(device.keys().size(), 0u);
    EXPECT_FALSE(model.identity->sessionToken().has_value());
}

TEST_F(SessionEndTest, TheLockDropsTheKeyAndClearsButKeepsTheAccountsSealedState) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    auto& player = dynamic_cast<fixtures::FakeAttachmentPlayer&>(*model.player);
    // These values are not part of filledDevice(). They are set here so that the lock has
    // something to clear in each field checked below.
    model.recoveryKit.set("kit");
    model.composerMenuDismissed.set("tag:1");
    model.lastWaitingCheck.set(1.0);
    model.sharedInvites.set({PendingSharedBrainInvite{}});
    model.sharedBrainNotes.set({{"brain-1", "note"}});
    model.setCaptureDraft("half a thought");
    // A copy taken before the lock, to compare the whole snapshot afterwards and not merely check
    // that it is non-empty.
    const VaultSnapshot sealed = model.remoteSnapshot.get();
    const std::int64_t epoch = model.vaultKeyEpoch;

    // Locking twice is deliberate. The second call is not skipped on a vault that is already
    // locked: it advances the epoch and stops the player again, hence epoch + 2 and two stops.
    model.lockVault();
    model.lockVault();
    device.parts->rt.drain();

    EXPECT_EQ(model.vaultKeyEpoch, epoch + 2);
    EXPECT_EQ(player.stops, 2);
    EXPECT_FALSE(model.dek->has_value());
    EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
    EXPECT_EQ(model.composerMenuDismissed.get(), std::nullopt);
    EXPECT_EQ(model.lastWaitingCheck.get(), std::nullopt);
    EXPECT_TRUE(model.sharedInvites->empty());
    EXPECT_TRUE(model.sharedBrainNotes->empty());
    EXPECT_TRUE(model.sharedKeys->empty());
    EXPECT_TRUE(model.notes->empty());
    EXPECT_FALSE(std::filesystem::exists(openedFiles()));
    // Kept: the sealed vault, the account, the session, the brains, the draft.
    EXPECT_EQ(model.remoteSnapshot.get(), sealed);
    EXPECT_TRUE(model.signedIn.get());
    EXPECT_TRUE(model.account->has_value());
    EXPECT_FALSE(model.brains->empty());
    EXPECT_FALSE(model.sharedScopes->empty());
    EXPECT_EQ(model.captureDraft.get(), "half a thought");
    // Only the key in memory is gone; the stored key item survives a lock, as does the session.
    EXPECT_TRUE(device.keys().item(KeyStore::dekAccount).has_value());
}

TEST_F(SessionEndTest, TheUnsyncedCountAddsChangedRowsQueuedNudgesAndADraft) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    EXPECT_EQ(model.unsyncedItemCount(), 0);
    // No row has changed yet, but a waiting push counts as one item by itself.
    model.needsPush.set(true);
    EXPECT_EQ(model.unsyncedItemCount(), 1);

    // Refuses the record uploads, so that the five notes written next stay on the device and
    // remain counted as changed.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("PUT").count(100).status(503));
    for (const std::string id : {"note-1", "note-2", "note-3", "note-4", "note-5"}) (void)device.write(addNote(id));
    ASSERT_TRUE(model.needsPush.get());
    NudgeRetryQueue{.entries = {NudgeRetryQueue::Entry::cancel("n-1"), NudgeRetryQueue::Entry::cancel("n-2")}}.save(
        device.parts->settings);
    // A draft of spaces alone adds nothing: five changed rows and two queued nudges make 7. The
    // waiting push adds no eighth, because the rows already stand for it.
    model.setCaptureDraft("   ");
    EXPECT_EQ(model.unsyncedItemCount(), 7);
    // A draft with words in it counts as one more item: 5 + 2 + 1 = 8.
    model.setCaptureDraft("a thought");
    EXPECT_EQ(model.unsyncedItemCount(), 8);
    fake().clearSwitches();
}

TEST(UnsyncedTotalTest, AWaitingPushCountsAtLeastOneAndTheSumNeverWraps) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t rows;
        bool pushWaits;
        std::int64_t kept;
        std::int64_t total;
    };
    // The push sets a floor of one on the rows and is not added to them: (0, true, 0) gives 1,
    // while (3, true, 2) gives 5, not 6. At the top end, most - 1 plus 1 is exactly the largest
    // value, and anything beyond that stays there; a plain signed addition would overflow.
    const std::vector<Case> cases{
        {0, false, 0, 0},          {0, true, 0, 1},        {3, true, 2, 5},          {most, false, 1, most},
        {most - 1, true, 1, most}, {1, false, most, most}, {most, true, most, most}, {0, true, most, most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AppModel::unsyncedTotal(c.rows, c.pushWaits, c.kept), c.total)
            << c.rows << " " << c.pushWaits << " " << c.kept;
    }
}

TEST_F(SessionEndTest, ASignOutDuringAFlushWaitsForItAndStartsNoSecond) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    // The hand-off now takes five seconds of the test clock, which keeps the first flush running
    // while the sign-out starts.
    handOff(model).seconds = 5;
    // Order matters: the bounded flush is spawned first, so the sign-out finds it under way and
    // has to join it.
    const auto quitFlush = async::spawn(device.parts->rt.runtime, model.flushListenerQueue(true));
    const auto signOut = async::spawn(device.parts->rt.runtime, model.signOut());
    device.parts->rt.drain();
    // Everything that can run has run, and the model is still signed in: the sign-out is waiting
    // for the flush and has not begun to clear.
    EXPECT_TRUE(model.signedIn.get());

    device.parts->rt.advance(5);
    ASSERT_TRUE(device.parts->rt.runUntilDone(signOut));
    EXPECT_TRUE(quitFlush.done());
    // A single run, and the bounded one: the sign-out did not add its usual unbounded run after
    // waiting.
    EXPECT_EQ(handOff(model).runs, std::vector<std::string>{"run bounded"});
    EXPECT_EQ(handOff(model).finished, 1);
    EXPECT_FALSE(model.signedIn.get());
    // The record of the running flush must be emptied at the end, or a later flush would take it
    // for one still in progress.
    EXPECT_EQ(model.listenerFlush.get(), std::nullopt);
}

TEST_F(SessionEndTest, DeletingTheAccountSignsOutWithTheDeletionNoticeAndSendsOneRequest) {
    SyncedDevice device = filledDevice();
    AppModel& model = *device.model;
    const std::uint64_t before = lastRequest();
    // Both deletions are spawned before either is driven, so the second call meets the first one
    // still unfinished. Both tasks must complete, yet only one request may reach the service.
    const auto first = async::spawn(device.parts->rt.runtime, model.deleteAccount());
    const auto second = async::spawn(device.parts->rt.runtime, model.deleteAccount());
    ASSERT_TRUE(device.parts->rt.runUntilDone(first));
    ASSERT_TRUE(device.parts->rt.runUntilDone(second));
    const std::vector<std::string> lines = requestLines(before);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POST /v1/me/delete"), 1);
    // The sign-out that follows a deletion would otherwise leave no notice; here the deletion's
    // closing text must be the one that remains.
    EXPECT_EQ(model.notice.get(), std::string(AccountDeletion::finishedMessage));
    EXPECT_FALSE(model.signedIn.get());
    EXPECT_FALSE(model.isDeletingAccount.get());
    EXPECT_EQ(model.deleteAccountError.get(), std::nullopt);
}

TEST_F(SessionEndTest, AFailedDeletionKeepsEverythingAndShowsTheServicesText) {
    struct Case {
        FakeSwitchPlan plan;
        std::string message;
    };
    // The first case has the service answer with a text of its own, which must be shown word for
    // word. The second drops the connection, so there is no such text, and the empty message means
    // that any error will do.
    const std::vector<Case> cases{
        {FakeSwitchPlan("/v1/me/delete").status(500).json(JSONValue(JSONObject{{"error", "Deletion is paused."}})),
         "Deletion is paused."},
        {FakeSwitchPlan("/v1/me/delete").count(10).dropBefore(), ""},
    };
    for (const Case& c : cases) {
        SyncedDevice device = filledDevice();
        AppModel& model = *device.model;
        // Removes the previous case's plan before adding this one, since both cases share the same
        // fake service.
        fake().clearSwitches();
        fake().addSwitch(c.plan);
        device.parts->rt.run(model.deleteAccount());
        ASSERT_TRUE(model.deleteAccountError->has_value());
        if (!c.message.empty()) {
            EXPECT_EQ(*model.deleteAccountError.get(), c.message);
        }
        // A refused or unanswered deletion must not start the sign-out: the session and the vault
        // configuration stay, and the busy flag is released so that the user can try again.
        EXPECT_TRUE(model.signedIn.get());
        EXPECT_TRUE(model.vaultConfig->has_value());
        EXPECT_TRUE(device.keys().item(KeyStore::sessionAccount).has_value());
        EXPECT_FALSE(model.isDeletingAccount.get());
    }
    fake().clearSwitches();
}

TEST_F(SessionEndTest, WorkSuspendedAcrossAWipeResumesIntoNothing) {
    struct Case {
        std::string name;
        // Started first and left waiting on the service; the wipe then runs in the middle of it.
        std::function<async::Task<>(SyncedDevice&)> work;
        std::function<void(SyncedDevice&)> wipe;
        bool otherAccountSignsIn;
    };
    const std::vector<Case> cases{
        {"a pulling round across a reset",
         [](SyncedDevice& d) -> async::Task<> { (void)co_await d.model->syncVaultNow(true); },
         [](SyncedDevice& d) { d.model->resetLocalState(); }, false},
        {"a queued write across a sign-out",
         [](SyncedDevice& d) -> async::Task<> {
             AppModel::SnapshotEdit<std::string> edit = addNote("note-mine");
             (void)co_await d.queueWrite(std::move(edit));
         },
         [](SyncedDevice& d) { d.parts->rt.run(d.model->signOut()); }, true},
    };
    for (const Case& c : cases) {
        SyncedDevice device = filledDevice();
        AppModel& model = *device.model;
        // The case's index makes the id unique, note-late-0 and then note-late-1, and gives the
        // pull a record that must not land in the wiped model.
        noteFromAnotherDevice("note-late-" + std::to_string(&c - cases.data()));
        // The service holds every record answer back while the wipe runs.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records").count(100).delay(1.5));
        // Captures by reference, which holds because the task is run to its end below, before the
        // device and the case go out of scope.
        auto work = [&device, &c]() -> async::Task<> { co_await c.work(device); };
        const auto suspended = async::spawn(device.parts->rt.runtime, std::move(work));
        device.parts->rt.drain();
        // The case proves something only if the work is really waiting at this point.
        ASSERT_FALSE(suspended.done()) << c.name;

        c.wipe(device);
        // Checked again because the sign-out drives the same runtime and could have let the work
        // finish on the way.
        ASSERT_FALSE(suspended.done()) << c.name << ": the work ended before the wipe";
        // Another account may sign in before the old work resumes.
        const fixtures::FakeAccountSession other = fake().createAccount();
        if (c.otherAccountSignsIn) {
            // Puts a different account's session in the client, so that a write resumed from the
            // old account would be sent under the new one unless the model notices the change.
            model.identity->applySession(crypto::SecretString(fake().openSession(other.accountId)));
            model.identity->setVaultOwner(other.accountId);
        }
        // Counted after the wipe, which may save or clear by itself; from here on the resumed work
        // must not write to disk at all.
        const std::size_t savesAfterWipe = device.local().saved.size();
        ASSERT_TRUE(device.parts->rt.runUntilDone(suspended)) << c.name;
        device.parts->rt.drain();
        fake().clearSwitches();

        // The resumed work must leave no trace: no rows, no configuration, no push waiting, a
        // fresh sync state, no message and no busy flag left on.
        EXPECT_EQ(fixtures::rowIds(model.remoteSnapshot.get(), "notes"), "") << c.name;
        EXPECT_FALSE(model.vaultConfig->has_value()) << c.name;
        EXPECT_FALSE(model.needsPush.get()) << c.name;
        EXPECT_EQ(model.recordSync.get(), RecordSyncState{}) << c.name;
        EXPECT_EQ(model.errorMessage.get(), std::nullopt) << c.name;
        EXPECT_FALSE(model.isBusy.get()) << c.name;
        EXPECT_EQ(device.local().saved.size(), savesAfterWipe) << c.name;
        const std::string otherLog = toJSONText(fake().control("GET", "/_fake/records/" + other.accountId));
        // The prefix covers both the note queued on this device and the one from the other device;
        // neither may turn up among the other account's records.
        EXPECT_EQ(otherLog.find("note-"), std::string::npos) << c.name << ": " << otherLog;
    }
}

TEST_F(SessionEndTest, TheLockKeepsARecordingsClipSilentlyAndTheResetThrowsTheRecordingAway) {
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    auto& mic = dynamic_cast<fixtures::FakeMicCapture&>(*model.mic);
    auto& transcriber = dynamic_cast<fixtures::FakeRecordingTranscriber&>(*model.transcriber);

    device.parts->rt.run(model.startRecording());
    // Clears whatever starting the recording may have shown, so a message seen after the lock
    // could only come from the lock.
    model.setErrorMessage(std::nullopt);
    model.lockVault();
    EXPECT_FALSE(model.isRecording.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    // The lock ends the recording but keeps its result: the clip waits as a pending file and goes
    // to the transcriber.
    EXPECT_EQ(model.pendingFiles->size(), 1U);
    EXPECT_EQ(transcriber.clips.size(), 1U);

    device.parts->rt.run(model.startRecording());
    model.resetLocalState();
    EXPECT_FALSE(model.isRecording.get());
    EXPECT_EQ(model.ceilingWatch.get(), std::nullopt);
    EXPECT_EQ(mic.cancels, 1);
    // The one clip is that of the first recording. The reset cancels the microphone instead of
    // finishing it, so the count does not rise to 2.
    EXPECT_EQ(mic.clipFiles.size(), 1U) << "the reset takes no clip";
    // Empty also of the clip that the lock had kept, not only of anything from the second
    // recording.
    EXPECT_TRUE(model.pendingFiles->empty());
    EXPECT_EQ(transcriber.cancels, 1);
}

}  // namespace session_end_tests
}  // namespace vevu
