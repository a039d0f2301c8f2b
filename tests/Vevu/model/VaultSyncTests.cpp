// The vault sync against the fake identity service over loopback: the three
// outcomes of its round, the adoption of a whole snapshot, and the flags the
// sign-in and unlock screens decide by.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityClientError.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;
using fixtures::wholeSnapshot;
using fixtures::wholeSnapshotValue;

// Runs single rounds of syncVaultNow and checks what each does to the lookup flags, the message,
// the snapshot in the model and the local store. A test first shapes the service's answer and
// presets the model fields it expects to change or to survive, then runs the round to its end. The
// result is true when the service answered, even if the account has no vault, and false when the
// exchange failed or the session was refused. Loops make a new device per case, but the service
// and its switches carry over unless they are reset.
class VaultSyncTest : public fixtures::LegacyVaultTest {
protected:
    // The account keeps its vault as records again.
    void useRecords() { fake().setFlag("records.legacy", JSONValue(false)); }

    bool sync(SyncedDevice& device, bool save = true) { return device.parts->rt.run(device.model->syncVaultNow(save)); }
};

// The message is cleared only if vaultSyncFailed was set, since only then can it come from an
// earlier lookup. With the flag down, the sentence belongs to something else and must survive the
// round.
TEST_F(VaultSyncTest, ASyncedRoundWithoutAnyVaultClearsTheMessageOnlyAfterAFailedLookup) {
    useRecords();
    struct Case {
        bool failedBefore;
        std::optional<std::string> messageAfter;
    };
    for (const Case& c : {Case{false, "an earlier sentence"}, Case{true, std::nullopt}}) {
        SCOPED_TRACE(c.failedBefore);
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        model.vaultSyncFailed.set(c.failedBefore);
        model.errorMessage.set("an earlier sentence");

        EXPECT_TRUE(sync(device));
        EXPECT_FALSE(model.vaultConfig->has_value());
        EXPECT_EQ(model.errorMessage.get(), c.messageAfter);
        EXPECT_FALSE(model.vaultSyncFailed.get());
        EXPECT_TRUE(model.vaultLookupSettled.get());
        EXPECT_FALSE(model.isBusy.get());
    }
}

// With a configuration here the vault can be used without the service, so the failure stays silent
// and the flag even drops from true to false. Without one, the user has to be told.
TEST_F(VaultSyncTest, AnUnreachableServiceFailsTheLookupOnlyWhileNoConfigurationIsHere) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    // A failed exchange carries no sentence of its own.
    const std::string unreachable(AppModel::vaultLoadFailedText);
    struct Case {
        bool configured;
        bool failedAfter;
        std::optional<std::string> messageAfter;
    };
    for (const Case& c : {Case{false, true, unreachable}, Case{true, false, std::nullopt}}) {
        SCOPED_TRACE(c.configured);
        // The drops added for the first case would otherwise also hit the setup of the second
        // device.
        fake().clearSwitches();
        SyncedDevice device = c.configured ? startLegacyDevice() : signedInDevice();
        AppModel& model = *device.model;
        // Preset to true so that the configured case shows the flag being cleared and not merely
        // left alone.
        model.vaultSyncFailed.set(true);
        model.errorMessage.set(std::nullopt);
        // The high count makes repeated requests within the round fail too. It is added after the
        // device has started, so setup is not affected.
        fake().addSwitch(FakeSwitchPlan("/v1/sync").count(1000).dropBefore());

        EXPECT_FALSE(sync(device));
        EXPECT_EQ(model.vaultSyncFailed.get(), c.failedAfter);
        EXPECT_EQ(model.errorMessage.get(), c.messageAfter);
        EXPECT_TRUE(model.vaultLookupSettled.get());
        EXPECT_FALSE(model.isBusy.get());
    }
}

TEST_F(VaultSyncTest, ABrokenWholeSnapshotFetchFailsLikeABrokenRound) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    fake().addSwitch(FakeSwitchPlan("/v1/sync?").method("GET").status(500).body(R"({"error":"Try later."})"));
    SyncedDevice device = signedInDevice();

    EXPECT_FALSE(sync(device));
    EXPECT_TRUE(device.model->vaultSyncFailed.get());
    // The service sent a sentence of its own, and that is what is shown, where a dropped
    // connection gets the general text.
    EXPECT_EQ(device.model->errorMessage.get(), "Try later.");
    EXPECT_EQ(rowIds(device.model->remoteSnapshot.get(), "notes"), "");
}

// needsPush decides between merging and replacing. With a change waiting, note-here is kept beside
// note-web; without one, the service's snapshot replaces the local one and note-here is gone.
TEST_F(VaultSyncTest, AFetchedWholeSnapshotIsMergedOnlyWhileChangesWaitToBePushed) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    struct Case {
        bool waiting;
        std::string notesAfter;
    };
    for (const Case& c : {Case{true, "note-here note-web"}, Case{false, "note-web"}}) {
        SCOPED_TRACE(c.waiting);
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        // The local snapshot is older than the service's, revision 2 against 3, so the service has
        // something newer to bring in both cases.
        model.remoteSnapshot.set(wholeSnapshotValue(2, 900, {"note-here"}));
        model.needsPush.set(c.waiting);

        EXPECT_TRUE(sync(device));
        EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), c.notesAfter);
        EXPECT_TRUE(model.vaultConfig->has_value());
        EXPECT_TRUE(model.vaultExists.get());
        // A sync never pushes: the merged change still waits.
        EXPECT_EQ(model.needsPush.get(), c.waiting);
        EXPECT_EQ(storedNoteIds(), "note-web");
    }
}

TEST_F(VaultSyncTest, AConfigurationKeptOnlyInTheSettingsIsTaken) {
    JSONValue snapshot = wholeSnapshot(3, 1000, {"note-web"}, false);
    // The settings object is replaced by one that holds nothing but the configuration, so the sync
    // must find it there.
    snapshot.objectValue()->set("settings", JSONValue(JSONObject{{"vault", fixtures::syncedVaultConfig()}}));
    storeSnapshot(snapshot);
    SyncedDevice device = signedInDevice();
    device.model->errorMessage.set("an earlier sentence");

    EXPECT_TRUE(sync(device));
    EXPECT_TRUE(device.model->vaultConfig->has_value());
    EXPECT_TRUE(device.model->vaultExists.get());
    // An arriving configuration clears the earlier sentence although this test never set
    // vaultSyncFailed, unlike a round that finds no vault.
    EXPECT_EQ(device.model->errorMessage.get(), std::nullopt);
}

// Nothing is stored on the service here. Without a configuration the local snapshot is emptied and
// vaultExists falls; with one, the missing snapshot does not cost the device its notes.
TEST_F(VaultSyncTest, AnAccountWithoutASnapshotLeavesNoVaultHereUnlessOneIsConfigured) {
    struct Case {
        bool configured;
        std::string notesAfter;
        bool existsAfter;
    };
    for (const Case& c : {Case{false, "", false}, Case{true, "note-here", true}}) {
        SCOPED_TRACE(c.configured);
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        model.remoteSnapshot.set(wholeSnapshotValue(2, 900, {"note-here"}));
        // Starts out true, so the false expected in the first case has to come from the round.
        model.vaultExists.set(true);
        // The configuration comes from the local snapshot itself, so the two agree as they would
        // on a device already in use.
        if (c.configured) model.vaultConfig.set(model.remoteSnapshot->resolvedVault());

        EXPECT_TRUE(sync(device));
        EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), c.notesAfter);
        EXPECT_EQ(model.vaultExists.get(), c.existsAfter);
        EXPECT_TRUE(model.vaultLookupSettled.get());
    }
}

TEST_F(VaultSyncTest, BusyIsClearedAtTheEndOnlyWhenTheSyncSetIt) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    for (const bool enclosingAction : {false, true}) {
        SCOPED_TRACE(enclosingAction);
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        // Set before the observer is attached, so the preset value does not appear among the
        // changes seen.
        model.isBusy.set(enclosingAction);
        std::vector<bool> seen;
        (void)model.isBusy.observe([&](const bool& busy) { seen.push_back(busy); });

        EXPECT_TRUE(sync(device));
        EXPECT_EQ(model.isBusy.get(), enclosingAction);
        // An enclosing action must see no change at all: a brief false would already show it as
        // finished. On its own, the sync raises the flag once and lowers it once.
        EXPECT_EQ(seen, enclosingAction ? std::vector<bool>{} : std::vector<bool>({true, false}));
    }
}

TEST_F(VaultSyncTest, TheSaveFlagDecidesWhetherTheAdoptedSnapshotIsSaved) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        SyncedDevice device = signedInDevice();
        EXPECT_TRUE(sync(device, save));

        const auto& stored = device.local().stored;
        // The local store holds nothing before the round, so having a value afterwards depends on
        // the save flag alone.
        EXPECT_EQ(stored.has_value(), save);
        if (stored) {
            EXPECT_EQ(rowIds(*stored->snapshot, "notes"), "note-web");
        }
    }
}

// A refused session is not a failed lookup. The round signs the model out and explains it in the
// notice, and vaultSyncFailed keeps whichever value it had.
TEST_F(VaultSyncTest, ARefusedSessionEndsItAndLeavesTheFailedFlagAsItWas) {
    for (const bool failedBefore : {false, true}) {
        SCOPED_TRACE(failedBefore);
        // The refusals of the first case would otherwise meet the second device while it is being
        // set up.
        fake().clearSwitches();
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        model.vaultSyncFailed.set(failedBefore);
        fake().addSwitch(FakeSwitchPlan("/v1/sync").count(1000).status(401));

        EXPECT_FALSE(sync(device));
        EXPECT_FALSE(model.signedIn.get());
        EXPECT_FALSE(model.dek->has_value());
        EXPECT_EQ(model.notice.get(), std::string(IdentityClientError::sessionEndedMessage));
        EXPECT_EQ(model.vaultSyncFailed.get(), failedBefore);
        // The lookup counts as settled even though it was refused, so nothing keeps waiting for
        // it.
        EXPECT_TRUE(model.vaultLookupSettled.get());
        EXPECT_FALSE(model.isBusy.get());
    }
}

}  // namespace
}  // namespace vevu
