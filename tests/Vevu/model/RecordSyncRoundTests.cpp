// The record sync round against the fake identity service over loopback:
// which engine calls it makes, what it adopts and saves, the texts it shows,
// and how it ends a refused session and a lost vault conflict.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/clock/Clock.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/ServiceHosts.hpp"
#include "merge/VaultSetup.hpp"
#include "model/JSONValue.hpp"
#include "support/FakeServiceFixture.hpp"
#include "support/LogCapture.hpp"
#include "support/NoteFixtures.hpp"
#include "sync/HeldRecords.hpp"
#include "tests/Vevu/model/SyncedModelFixture.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;
using Kind = RecordSyncOutcome::Kind;

// Drives real rounds of a device's model against the fake service and reads the result from three
// sides: the model's observable values, the device's saved states and key store, and the fake's
// request log. The helpers here plant a raw record in the account's log, and count log reads so
// that a round that pulled can be told from one that just pushed.
class RecordSyncRoundTest : public fixtures::SyncedModelTest {
protected:
    // Posts through the fake's control route and not through a device's engine, so a model learns
    // of the record when it pulls. The payload is parsed before it is sent, so it has to be valid
    // JSON text.
    void appendRecord(const std::string& collection, const std::string& id, const std::string& payload) {
        const JSONValue record(JSONObject{
            {"collection", JSONValue(collection)}, {"id", JSONValue(id)}, {"payload", JSONValue::parse(payload)}});
        (void)fake().control("POST", "/_fake/records/" + account().accountId,
                             JSONValue(JSONObject{{"records", JSONValue(JSONArray{record})}}));
    }

    // Compares whole request lines, so a PUT on the same path is not counted. Take the marker
    // right before the step under test, or the reads made while the device started are counted
    // too.
    [[nodiscard]] std::ptrdiff_t logReadsSince(std::uint64_t marker) const {
        return std::ranges::count(requestLines(marker), std::string("GET /v1/sync/records"));
    }
};

// Rethrows the outcome's error so that a test can check its type.
void rethrowRoundError(const RecordSyncOutcome& outcome) {
    // A failed ASSERT_EQ returns from this helper alone, which keeps a possibly null error away
    // from rethrow_exception. The EXPECT_THROW around the call then fails as well, because nothing
    // was thrown.
    ASSERT_EQ(outcome.kind, Kind::failed);
    std::rethrow_exception(outcome.error);
}

// A note row whose record is longer than `bytes`.
std::string paddedNoteRow(const std::string& id, std::size_t bytes) {
    // The padding alone is `bytes` long and the other fields come on top, so the record is longer
    // than asked. The raw string ends just after the opening quote of the pad value, and the last
    // piece closes it.
    return fixtures::recordsync::noteRow(id, 1'700'000'000'000, R"("pad":")" + std::string(bytes, 'x') + "\"");
}

TEST_F(RecordSyncRoundTest, APullOnlyRoundAdoptsOnlyNewsAndAlwaysCountsAsSynced) {
    seedVault();
    for (const bool news : {false, true}) {
        SCOPED_TRACE(news ? "news from another device" : "nothing new");
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        // The note is added after the device has started, so the round is the first to see it. The
        // request count in the id keeps it apart from an id made earlier in the run.
        if (news) noteFromAnotherDevice("note-web-" + std::to_string(fake().requests().size()));
        // These three start at values the round has to change, so the checks at the end cannot
        // pass on what the device's start left behind.
        model.online.set(false);
        model.syncFailures.set(3);
        model.setLastSyncedAt(std::nullopt);
        const std::size_t saves = device.local().saved.size();
        const VaultSnapshot before = model.remoteSnapshot.get();
        fixtures::LogCapture log;

        EXPECT_EQ(device.round(false).kind, Kind::synced);

        // The log line, a changed snapshot and a further save go together: all three with news,
        // none without. An idle pull therefore costs no disk write, yet it still renews the sync
        // time, clears the failure count and sets the model online.
        EXPECT_EQ(log.contains("adopt pull took"), news);
        EXPECT_EQ(model.remoteSnapshot.get() != before, news);
        EXPECT_EQ(device.local().saved.size() > saves, news);
        EXPECT_EQ(model.lastSyncedAt.get(), device.parts->rt.clock.nowMillis());
        EXPECT_EQ(model.syncFailures.get(), 0);
        EXPECT_TRUE(model.online.get());
    }
}

TEST_F(RecordSyncRoundTest, APushingRoundSkipsThePullOnlyOnceTheVaultWasRebuiltFromTheLog) {
    seedVault();
    for (const bool rebased : {true, false}) {
        SCOPED_TRACE(rebased ? "rebased" : "not rebased yet");
        SyncedDevice device = rebased ? startDevice() : signedInDevice();
        // Checks the precondition of each pass: startDevice() leaves the engine rebased,
        // signedInDevice() does not. Without this the read counts below could pass for the wrong
        // reason.
        EXPECT_EQ(device.model->recordSync->rebased, rebased);
        // The mark is set by hand with no edit behind it, since just the choice between pulling
        // and pushing matters here.
        device.model->needsPush.set(true);
        const std::uint64_t marker = lastRequest();

        EXPECT_EQ(device.round(true).kind, Kind::synced);
        // The push reads the log's head once itself; a pull reads it too.
        if (rebased) {
            // Exactly one read means the pull was skipped. An engine that has not rebuilt its
            // vault from the log has to pull before it pushes, which shows as at least one more
            // read.
            EXPECT_EQ(logReadsSince(marker), 1);
        } else {
            EXPECT_GT(logReadsSince(marker), 1);
        }
        EXPECT_FALSE(device.model->needsPush.get());
    }
}

TEST_F(RecordSyncRoundTest, AWholeSnapshotVaultEndsTheRoundLegacyAfterTheUploadWasSaved) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // The flag is raised after the device started on a record vault, so the round itself has to
    // find out that the service now answers as a whole-snapshot vault.
    fake().setFlag("records.legacy", true);

    EXPECT_EQ(device.round(false).kind, Kind::legacy);

    model.needsPush.set(true);
    // Counted after the pull-only round, so the difference below belongs to the pushing round
    // alone.
    const std::size_t saves = device.local().saved.size();
    const VaultSnapshot before = model.remoteSnapshot.get();
    EXPECT_EQ(device.round(true).kind, Kind::legacy);
    EXPECT_EQ(device.local().saved.size(), saves + 1);  // the upload step's save, nothing after
    EXPECT_EQ(model.remoteSnapshot.get(), before);
    // The mark has to outlive a legacy outcome because the round did not deliver the change. The
    // write further down is what clears it.
    EXPECT_TRUE(model.needsPush.get());

    // A write on such a vault goes to the service whole and still answers.
    EXPECT_EQ(device.write(addNote("note-1")), "note-1");
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    // Reads the vault as the fake holds it. The note being inside its snapshot shows that the
    // write went up whole and not as a record.
    const JSONValue vault = fake().control("GET", "/_fake/records/" + account().accountId);
    EXPECT_EQ(fixtures::recordsync::idsOf(*vault.find("snapshot")->find("notes")->arrayValue()), "note-1");
}

TEST_F(RecordSyncRoundTest, APulledVaultWithItemsButNoConfigurationIsRefusedAndNothingAdopted) {
    // seedVault() is left out on purpose: the account's log then holds items but no vault
    // configuration, the state this test is about.
    appendRecord("brains", "brain-work", R"({"id":"brain-work","name":"Work","createdAt":1,"updatedAt":1})");
    {
        SCOPED_TRACE("only a brain: no content, so it passes");
        SyncedDevice device = signedInDevice();
        EXPECT_EQ(device.round(false).kind, Kind::synced);
        EXPECT_EQ(rowIds(device.model->remoteSnapshot.get(), "brains"), "brain-work");
    }
    noteFromAnotherDevice("note-web");
    {
        SCOPED_TRACE("a note without a configuration");
        // A second, fresh device, because the first one has already adopted the brain. Its model
        // must still be in its empty starting state after the refusal, including the time of the
        // last sync.
        SyncedDevice device = signedInDevice();
        const RecordSyncOutcome outcome = device.round(false);
        EXPECT_THROW(rethrowRoundError(outcome), VaultMissingFromPull);
        EXPECT_EQ(device.model->remoteSnapshot.get(), VaultSnapshot::empty());
        EXPECT_EQ(device.model->vaultConfig.get(), std::nullopt);
        EXPECT_FALSE(device.model->vaultExists.get());
        EXPECT_EQ(device.model->lastSyncedAt.get(), std::nullopt);
    }
}

TEST_F(RecordSyncRoundTest, FilesStillWaitingKeepTheChangeMarkedUntilTheyHaveGoneUp) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // The count is far above the number of attempts this test makes, so each blob upload fails
    // until the switches are cleared, retries included.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1000).status(500));
    // Adds the note and its attachment in a single edit, as plain JSON rows, so the key is not
    // needed. Setting "attachments" replaces that whole list, while the note is appended to the
    // existing one.
    const AppModel::SnapshotEdit<std::string> withFile = [](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
        JSONValue document = snapshot.toJSON();
        document.objectValue()->find("notes")->arrayValue()->push_back(
            JSONValue::parse(fixtures::recordsync::noteRow("note-1", 1'700'000'000'000)));
        document.objectValue()->set(
            "attachments",
            JSONValue(JSONArray{JSONValue::parse(fixtures::recordsync::attachmentRow("att-1", "note-1"))}));
        // The second half of the pair is what write() answers, here the id of the new note.
        return std::pair{VaultSnapshot::fromJSON(std::move(document)), std::string("note-1")};
    };

    EXPECT_EQ(device.write(withFile), "note-1");
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(model.notice.get(), "Some files have not uploaded yet. Vevu will try again.");
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
    EXPECT_EQ(serviceIds("notes"), "note-1");
    // The note's record has gone up, but the attachment's record waits for its file. Sent earlier,
    // it would point other devices at a file the service does not have.
    EXPECT_EQ(serviceIds("attachments"), "");

    fake().clearSwitches();
    // Moves the test clock past the engine's wait between blob attempts; the added 1 puts it
    // beyond the limit and not just on it. Without this step the round could pass over the waiting
    // file.
    device.parts->rt.advance(RecordSyncEngine::blobRetryAfter / 1000 + 1);
    EXPECT_EQ(device.round(model.needsPush.get()).kind, Kind::synced);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("attachments"), "att-1");
}

TEST_F(RecordSyncRoundTest, HeldRecordsAreNamedByTheFirstOneWithANameAndOutrankAFullStorage) {
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // The limit lies between the two kinds of note used below: 4000 bytes of padding put a held
    // note above 3000, and the small one stays under it.
    fake().setFlag("records.maxRecordBytes", 3000);
    JSONValue document = model.remoteSnapshot->toJSON();
    JSONArray& notes = *document.objectValue()->find("notes")->arrayValue();
    for (const char* id : {"held-1", "held-2", "held-3"}) notes.push_back(JSONValue::parse(paddedNoteRow(id, 4000)));
    notes.push_back(JSONValue::parse(fixtures::recordsync::noteRow("small", 1'700'000'000'000)));
    // Put straight into the model and not through write(), so nothing has been sent before the
    // round under test.
    model.remoteSnapshot.set(VaultSnapshot::fromJSON(std::move(document)));
    Note named = fixtures::blankNote("held-2");
    named.title = "Trip plans";
    // The name in the message comes from these opened notes. held-1 has no title to show, so the
    // message takes "Trip plans" from held-2, while its count still covers all three held notes.
    model.notes.set({fixtures::blankNote("held-1"), named, fixtures::blankNote("held-3")});
    model.needsPush.set(true);

    EXPECT_EQ(device.round(true).kind, Kind::synced);
    EXPECT_EQ(model.errorMessage.get(), HeldRecords::message(3, "Trip plans", "computer"));
    EXPECT_NE(model.errorMessage->value_or("").find("this computer"), std::string::npos);
    // Records that are too large stay behind without blocking the rest: the small note from the
    // same snapshot arrives and the round counts as synced.
    EXPECT_EQ(serviceIds("notes"), "small");
}

TEST_F(RecordSyncRoundTest, ASessionRefusedMidRoundSavesTheMarkBeforeTheSessionEnds) {
    seedVault();
    SyncedDevice device = signedInDevice();
    AppModel& model = *device.model;
    // The mark starts false while the round is asked to push, so a true mark in the saved state
    // can only come from the round itself.
    model.needsPush.set(false);
    // Refuses the first read of the log and nothing after it. The device has not rebased yet, so
    // its pushing round starts with a pull and meets this answer.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("GET").count(1).status(401));
    std::optional<bool> savedMarkWhenSignedOut;
    // Looks at the saved state at the very moment the model signs out. Checking after the round
    // would not show the order: a mark saved after the sign-out would look the same. The value
    // stays empty if no sign-out or no saved state was seen.
    const auto watch = model.signedIn.observe([&](bool signedIn) {
        if (!signedIn && device.local().stored) savedMarkWhenSignedOut = device.local().stored->needsPush;
    });

    const RecordSyncOutcome outcome = device.round(true);
    // The observer writes to a local that is destroyed before the device, so it must be gone
    // before the test ends.
    model.signedIn.unobserve(watch);

    EXPECT_THROW(rethrowRoundError(outcome), IdentityClientError);
    EXPECT_EQ(savedMarkWhenSignedOut, true);
    EXPECT_FALSE(model.signedIn.get());
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(model.dek.get(), std::nullopt);
    EXPECT_EQ(model.notice.get(), std::string(IdentityClientError::sessionEndedMessage));
    EXPECT_EQ(device.keys().item(KeyStore::sessionAccount), std::nullopt);
}

TEST_F(RecordSyncRoundTest, AVaultTheAccountAlreadyHasReplacesOursOnlyWhenAWipeIsPendingAndKeepsOursAside) {
    // wipePending decides whether our vault may be given up at all. serviceVaultUnreadable then
    // decides whether the service's vault can be taken in its place at once.
    struct Case {
        const char* name;
        bool wipePending;
        bool serviceVaultUnreadable;
    };
    const Case cases[] = {
        {"no wipe pending", false, false},
        {"wipe pending", true, false},
        {"wipe pending, the service's vault cannot be read", true, true},
    };
    seedVault();
    noteFromAnotherDevice("note-web");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        const fs::path data = model.local->folder();
        fs::create_directories(data / "Vault");
        // The temporary stream closes at the end of the statement, so the file is fully written
        // before the conflict moves it.
        std::ofstream(data / "Vault" / "head") << "sealed head";
        fs::create_directories(data / "Files");
        std::ofstream(data / "Files" / "att-local") << "sealed file";
        device.keys().hold(KeyStore::dekAccount, "wrapped key");
        device.keys().hold(KeyStore::kekAccount, "wrapping key");
        model.conflictWipesVault.set(c.wipePending);
        const std::int64_t epoch = model.vaultKeyEpoch;
        // Only the first PUT is refused, which makes this device the loser of the conflict. The
        // seeded vault on the service stays as it is and can be pulled afterwards.
        fake().addSwitch(
            FakeSwitchPlan("/v1/sync/records")
                .method("PUT")
                .count(1)
                .status(409)
                .json(JSONValue(JSONObject{{"error", "This account already has a vault."}, {"code", "vault_exists"}})));
        // The service's vault becomes unreadable as the wipe begins.
        const auto unreadable = model.conflictWipesVault.observe([&](bool pending) {
            if (!pending && c.serviceVaultUnreadable) {
                fake().addSwitch(FakeSwitchPlan("/v1/sync/records").method("GET").count(1).status(500));
            }
        });
        fixtures::LogCapture log;

        // The write answers with its id in all three cases. The lost conflict shows in the model's
        // message and state, not as a failed write.
        EXPECT_EQ(device.write(addNote("note-here")), "note-here");
        model.conflictWipesVault.unobserve(unreadable);

        // Without a pending wipe nothing is given up: the key, the change mark and the files stay,
        // and no backup folder is made. The user is told that this computer cannot sync.
        if (!c.wipePending) {
            EXPECT_EQ(model.errorMessage.get(),
                      "This account already has a vault, so this computer cannot sync. Email " +
                          std::string(hosts::supportEmail) + ".");
            EXPECT_TRUE(model.dek.get());
            EXPECT_TRUE(model.needsPush.get());
            EXPECT_TRUE(fs::exists(data / "Vault" / "head"));
            EXPECT_FALSE(fs::exists(model.vaultBackupsFolder()));
            continue;
        }
        EXPECT_EQ(model.errorMessage.get(), std::string(IdentityClientError::vaultExistsMessage));
        EXPECT_EQ(model.dek.get(), std::nullopt);
        // One step up for one wipe, so work begun under the old key can be told from work under
        // the new state.
        EXPECT_EQ(model.vaultKeyEpoch, epoch + 1);
        EXPECT_FALSE(model.needsPush.get());
        EXPECT_FALSE(model.conflictWipesVault.get());
        EXPECT_TRUE(model.vaultLookupSettled.get());
        // With an unreadable service vault the old one is still gone: the model ends with no
        // configuration and no notes, and marks the vault sync as failed. Otherwise it holds
        // note-web, and note-here is not carried over.
        EXPECT_EQ(model.vaultSyncFailed.get(), c.serviceVaultUnreadable);
        EXPECT_EQ(model.vaultConfig->has_value(), !c.serviceVaultUnreadable);
        EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), c.serviceVaultUnreadable ? "" : "note-web");
        EXPECT_EQ(device.keys().item(KeyStore::dekAccount), std::nullopt);
        EXPECT_EQ(device.keys().item(KeyStore::kekAccount), std::nullopt);
        // A missing item reads as empty text and passes too; what must not remain is a saved
        // record that still claims a wrapped key.
        EXPECT_EQ(device.keys().item(KeyStore::securityAccount).value_or("").find("\"hasWrappedDek\":true"),
                  std::string::npos);
        EXPECT_FALSE(model.security->hasWrappedDek);
        EXPECT_FALSE(device.local().stored->needsPush);

        // What this computer held is kept, sealed, in one dated folder that
        // the log names.
        std::vector<fs::path> backups;
        for (const auto& entry : fs::directory_iterator(model.vaultBackupsFolder())) backups.push_back(entry.path());
        // An ASSERT, because backups[0] is used from here on and an empty list would be read out
        // of bounds.
        ASSERT_EQ(backups.size(), 1u);
        std::string head;
        std::getline(std::ifstream(backups[0] / "Vault" / "head"), head);
        EXPECT_EQ(head, "sealed head");
        EXPECT_TRUE(fs::exists(backups[0] / "Files" / "att-local"));
        // The vault was moved, not copied, so the sealed head exists in one place only.
        EXPECT_FALSE(fs::exists(data / "Vault" / "head"));
        // The mask drops special bits such as setgid, which a parent folder may pass on, and
        // leaves the plain 0700 to compare.
        EXPECT_EQ(fs::status(backups[0]).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_TRUE(log.contains("set aside in " + backups[0].string()));
    }
}

// Two computers of one account each change the vault while the other does
// too; after their rounds both hold both changes.
TEST_F(RecordSyncRoundTest, TwoComputersOfOneAccountEndWithBothEdits) {
    seedVault();
    // Both devices start before either edit, so the second one writes against a log that has moved
    // on since it last read it.
    SyncedDevice first = startDevice();
    SyncedDevice second = startDevice();

    EXPECT_EQ(first.write(addNote("note-first")), "note-first");
    EXPECT_EQ(second.write(addNote("note-second")), "note-second");
    // Each round gets the device's own mark: a change still waiting is pushed, and otherwise the
    // round just pulls the other's note.
    EXPECT_EQ(first.round(first.model->needsPush.get()).kind, Kind::synced);
    EXPECT_EQ(second.round(second.model->needsPush.get()).kind, Kind::synced);

    for (const SyncedDevice* device : {&first, &second}) {
        std::string ids = rowIds(device->model->remoteSnapshot.get(), "notes");
        // Each device may have taken in the two notes in a different order, so both orders are
        // accepted.
        EXPECT_TRUE(ids == "note-first note-second" || ids == "note-second note-first") << ids;
        EXPECT_FALSE(device->model->needsPush.get());
    }
    EXPECT_EQ(serviceIds("notes"), "note-first note-second");
}

}  // namespace
}  // namespace vevu
