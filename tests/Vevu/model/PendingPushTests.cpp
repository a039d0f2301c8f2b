// The push after an unlock against the fake identity service over loopback:
// the record round, the whole-snapshot push with the adoption of the copy the
// service stored, the recovery from a refused push, the website's copy taken
// with and without dropping the vault's keys, the listener queue's drain and
// the trace mark that ends the start.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "support/FakeListenerQueue.hpp"
#include "support/LogCapture.hpp"
#include "support/NoteFixtures.hpp"
#include "support/TodoFixtures.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu {
namespace {

using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;
using fixtures::wholeSnapshot;
namespace recordsync = fixtures::recordsync;

// The ids of the attachment rows that carry their sealed data.
std::string idsWithData(const VaultSnapshot& snapshot) {
    // Ids come in row order with single spaces between them. A snapshot without an attachment list
    // reads like an empty one, so an empty result means that no row carries data.
    std::string text;
    for (const StoredAttachment& row : snapshot.attachments.value_or(RowList<StoredAttachment>{})) {
        if (row.data.isValid()) text += (text.empty() ? "" : " ") + row.id;
    }
    return text;
}

// The whole snapshot with two attachments of its note, of which only the
// first carries its data when `firstHasData`; the configuration only in its
// settings.
JSONValue snapshotWithAttachments(bool firstHasData) {
    JSONValue snapshot = wholeSnapshot(3, 1000, {"note-web"}, false);
    snapshot.objectValue()->set("settings", JSONValue(JSONObject{{"vault", fixtures::syncedVaultConfig()}}));
    const std::optional<std::string_view> data =
        firstHasData ? std::optional<std::string_view>(recordsync::kEnvelope) : std::nullopt;
    // The second row lacks data in both variants, so a test can tell data that was restored from
    // data that was never there.
    snapshot.objectValue()->set(
        "attachments",
        JSONValue(JSONArray{JSONValue::parse(recordsync::attachmentRow("att-1", "note-web", 1, data)),
                            JSONValue::parse(recordsync::attachmentRow("att-2", "note-web", 1, std::nullopt))}));
    return snapshot;
}

// Tests put a change in the model, mark it as waiting, run one push and then compare what the
// model holds, what the device saved and what the service received.
class PendingPushTest : public fixtures::LegacyVaultTest {
protected:
    // A records vault again.
    void useRecords() { fake().setFlag("records.legacy", JSONValue(false)); }

    // A device of a whole-snapshot account with a change that waits to be
    // pushed.
    SyncedDevice legacyDeviceWithChange() {
        // Stored before the device starts, so that the device begins with the service's note.
        storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
        SyncedDevice device = startLegacyDevice();
        AppModel& model = *device.model;
        // The note goes straight into the model's snapshot, past the write pipeline, so nothing
        // has pushed it yet and the waiting mark must be set by hand. The edit needs the key,
        // which the started device has to hold already.
        model.remoteSnapshot.set(addNote("note-here")(model.remoteSnapshot.get(), *model.dek.get()).first);
        model.needsPush.set(true);
        return device;
    }

    void pendingPush(SyncedDevice& device) { device.parts->rt.run(device.model->pendingPush()); }
};

TEST_F(PendingPushTest, NothingHappensWithoutAChangeOrWithoutTheKey) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    // Each round lacks exactly one condition: the first has the key but no change, the second has
    // the change but no key.
    for (const bool changeWaits : {false, true}) {
        SCOPED_TRACE(changeWaits);
        SyncedDevice device = startLegacyDevice();
        AppModel& model = *device.model;
        model.needsPush.set(changeWaits);
        if (changeWaits) model.dek.set(std::nullopt);
        // Marks the end of the start's own traffic, so only requests made by the push are counted.
        const auto before = lastRequest();

        pendingPush(device);
        EXPECT_TRUE(requestLines(before).empty());
        EXPECT_EQ(model.notice.get(), std::nullopt);
    }
}

TEST_F(PendingPushTest, ARecordRoundThatPushedSaysSynced) {
    useRecords();
    seedVault();
    SyncedDevice device = startDevice();
    AppModel& model = *device.model;
    // Changes the snapshot directly, so the record round below is what has to find the new note
    // and send it.
    model.remoteSnapshot.set(addNote("note-here")(model.remoteSnapshot.get(), *model.dek.get()).first);
    model.needsPush.set(true);

    pendingPush(device);
    EXPECT_EQ(model.notice.get(), std::string(AppModel::syncedText));
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(serviceIds("notes"), "note-here");
}

TEST_F(PendingPushTest, AFailedRecordRoundShowsThePushErrorOrSchedulesTheRetry) {
    useRecords();
    seedVault();
    struct Case {
        int status;
        std::optional<std::string> message;
        bool retry;
    };
    // Both answers carry the same header and body, so the status alone decides. A 500 shows the
    // service's sentence and schedules nothing; a 429 schedules the retry and shows nothing.
    for (const Case& c : {Case{500, "Down for upkeep.", false}, Case{429, std::nullopt, true}}) {
        SCOPED_TRACE(c.status);
        // Removes the previous round's refusals before the next device starts against the same
        // service.
        fake().clearSwitches();
        SyncedDevice device = startDevice();
        AppModel& model = *device.model;
        model.remoteSnapshot.set(addNote("note-here")(model.remoteSnapshot.get(), *model.dek.get()).first);
        model.needsPush.set(true);
        // Added after the start, and with a count far above what one round should use, so that
        // repeated attempts inside the push are refused as well.
        fake().addSwitch(FakeSwitchPlan("/v1/sync/records")
                             .method("PUT")
                             .count(1000)
                             .status(c.status)
                             .header("Retry-After", "30")
                             .body(R"({"error":"Down for upkeep."})"));

        pendingPush(device);
        EXPECT_EQ(model.errorMessage.get(), c.message);
        EXPECT_EQ(model.syncRetry->has_value(), c.retry);
        EXPECT_EQ(model.notice.get(), std::nullopt);
        // The change keeps waiting in both cases, also where no retry was scheduled.
        EXPECT_TRUE(model.needsPush.get());
    }
}

TEST_F(PendingPushTest, AWholeSnapshotVaultIsPushedWholeAndSaysSynced) {
    SyncedDevice device = legacyDeviceWithChange();
    AppModel& model = *device.model;
    // Fixes the wall clock so that the time of the sync can be compared exactly.
    device.parts->rt.clock.setWallMillis(1'781'259'200'000);

    pendingPush(device);
    EXPECT_EQ(model.notice.get(), std::string(AppModel::syncedText));
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(storedNoteIds(), "note-web note-here");
    EXPECT_EQ(model.lastSyncedAt.get(), 1'781'259'200'000);
    // The saved copy must lose the mark too, not only the model in memory.
    EXPECT_FALSE(device.local().stored->needsPush);
}

TEST_F(PendingPushTest, TheStoredCopyGetsBackTheAttachmentDataThePushCarried) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    // These three values are set to the opposite of what a successful push leaves, so that each
    // check at the end proves a change.
    model.conflictWipesVault.set(true);
    model.needsPush.set(true);
    model.vaultConfig.set(std::nullopt);
    // The service keeps a copy without any attachment data.
    JSONValue answered = snapshotWithAttachments(false);
    // Differs from the 1000 the snapshot was built with, so the sync time checked below can only
    // have come from the service's answer.
    answered.objectValue()->set("updatedAt", JSONValue(5000));
    fake().addSwitch(
        FakeSwitchPlan("/v1/sync").method("PUT").status(200).json(JSONValue(JSONObject{{"snapshot", answered}})));

    const VaultSnapshot pushed = VaultSnapshot::fromJSON(snapshotWithAttachments(true));
    const VaultSnapshot stored = device.parts->rt.run(model.pushWholeSnapshot(pushed));

    // The call returns the service's copy as it was answered, while the model keeps that copy with
    // the pushed data put back. Only att-1 regains data, because att-2 was pushed without any.
    EXPECT_EQ(idsWithData(stored), "");
    EXPECT_EQ(idsWithData(model.remoteSnapshot.get()), "att-1");
    EXPECT_EQ(model.recordSync->syncedAt, 5000);
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_FALSE(model.conflictWipesVault.get());
    // The configuration kept only in the settings counts.
    EXPECT_TRUE(model.vaultConfig->has_value());
    EXPECT_TRUE(model.vaultExists.get());
}

TEST_F(PendingPushTest, AWholeSnapshotPushThatFailsOtherwiseKeepsTheChangeWaitingQuietly) {
    SyncedDevice device = legacyDeviceWithChange();
    AppModel& model = *device.model;
    // The high count would refuse repeated attempts too, so the single request counted below shows
    // that a 500 is not tried again within the push.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").count(1000).status(500));
    const auto before = lastRequest();

    pendingPush(device);
    EXPECT_EQ(requestCount("PUT /v1/sync", before), 1);
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_TRUE(device.local().stored->needsPush);
    // The unsent note must be in the saved snapshot, or the change would live only in memory.
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), "note-web note-here");
    EXPECT_EQ(model.notice.get(), std::nullopt);
    EXPECT_EQ(model.errorMessage.get(), std::nullopt);
}

TEST_F(PendingPushTest, ARefusedWholeSnapshotIsCommittedAgain) {
    struct Case {
        int refusals;
        std::optional<std::string> notice;
        int pushes;
    };
    // One refusal means a 409, then a second push that succeeds and says synced. With refusals
    // that do not run out, the model stops after its third push, shows neither notice nor error,
    // and leaves the change waiting.
    for (const Case& c : {Case{1, std::string(AppModel::syncedText), 2}, Case{1000, std::nullopt, 3}}) {
        SCOPED_TRACE(c.refusals);
        fake().clearSwitches();
        SyncedDevice device = legacyDeviceWithChange();
        AppModel& model = *device.model;
        // Added once the device has started, so the refusals are spent on the push and not on the
        // start.
        fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(409).count(c.refusals));
        const auto before = lastRequest();

        pendingPush(device);
        EXPECT_EQ(model.notice.get(), c.notice);
        EXPECT_EQ(model.errorMessage.get(), std::nullopt);
        EXPECT_EQ(requestCount("PUT /v1/sync", before), c.pushes);
        EXPECT_EQ(model.needsPush.get(), !c.notice.has_value());
        // Even after the last refusal the key and both notes stay; the conflict alone does not
        // replace the local copy.
        EXPECT_TRUE(model.dek->has_value());
        EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-web note-here");
    }
}

TEST_F(PendingPushTest, TheWebsitesCopyIsNeverTakenWhileARecordingLivesNowhereElse) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    JSONValue here = wholeSnapshot(3, 1000, {"note-web"});
    // The row has no sealed data and goes only into the model, so the service's snapshot knows
    // nothing of the attachment and taking it would lose the recording.
    here.objectValue()->set(
        "attachments",
        JSONValue(JSONArray{JSONValue::parse(recordsync::attachmentRow("att-1", "note-web", 1, std::nullopt))}));
    model.remoteSnapshot.set(VaultSnapshot::fromJSON(here));
    model.conflictWipesVault.set(true);
    const auto before = lastRequest();

    device.parts->rt.run(model.takeWebsiteCopy());
    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::recordingLostText));
    // The refusal comes before any request is sent, and the key and the wipe mark are left as they
    // were.
    EXPECT_TRUE(requestLines(before).empty());
    EXPECT_TRUE(model.dek->has_value());
    EXPECT_TRUE(model.conflictWipesVault.get());
}

TEST_F(PendingPushTest, TakingTheWebsitesCopyWithoutTheWipeKeepsTheKey) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    // This note was never pushed, so it must vanish when the service's copy replaces the snapshot.
    model.remoteSnapshot.set(addNote("note-here")(model.remoteSnapshot.get(), *model.dek.get()).first);
    const std::int64_t epoch = model.vaultKeyEpoch;

    device.parts->rt.run(model.takeWebsiteCopy());
    // The confirmation appears in the error line, although nothing failed.
    EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::refreshedFromWebsiteText));
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-web");
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), "note-web");
    EXPECT_TRUE(model.dek->has_value());
    EXPECT_EQ(model.vaultKeyEpoch, epoch);
}

TEST_F(PendingPushTest, TakingTheWebsitesCopyWithTheWipeDropsEveryFormOfTheKey) {
    struct Case {
        bool accountHasSnapshot;
        bool failedAfter;
    };
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    // The first case finds a snapshot on the account and takes its configuration. The second is
    // answered with a null snapshot, so no configuration is left and the sync counts as failed.
    // The key is dropped in both.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.accountHasSnapshot);
        fake().clearSwitches();
        SyncedDevice device = startLegacyDevice();
        AppModel& model = *device.model;
        if (!c.accountHasSnapshot) {
            // Added after the start, so the device first receives the stored snapshot and only the
            // later read finds the account empty.
            fake().addSwitch(FakeSwitchPlan("/v1/sync?")
                                 .method("GET")
                                 .status(200)
                                 .json(JSONValue(JSONObject{{"snapshot", JSONValue()}})));
        }
        // From here on every place that the checks below look at is filled first: the recovery
        // kit, the wrapped-key flag and both key store items. A form that was absent from the
        // start would pass without being dropped.
        model.conflictWipesVault.set(true);
        model.recoveryKit.set("W1-KIT");
        DeviceSecurityState state = model.security.get();
        state.hasWrappedDek = true;
        model.security.set(state);
        device.keys().hold(KeyStore::dekAccount, "wrapped");
        device.keys().hold(KeyStore::kekAccount, "wrapping");
        const std::int64_t epoch = model.vaultKeyEpoch;

        device.parts->rt.run(model.takeWebsiteCopy());
        EXPECT_FALSE(model.dek->has_value());
        // The epoch moves by exactly one, whereas taking the copy without the wipe leaves it
        // unchanged.
        EXPECT_EQ(model.vaultKeyEpoch, epoch + 1);
        EXPECT_EQ(model.recoveryKit.get(), std::nullopt);
        EXPECT_EQ(device.keys().item(KeyStore::dekAccount), std::nullopt);
        EXPECT_EQ(device.keys().item(KeyStore::kekAccount), std::nullopt);
        EXPECT_FALSE(model.security->hasWrappedDek);
        // Only the key items go; the security item must still exist after its flag has been
        // cleared.
        EXPECT_NE(device.keys().item(KeyStore::securityAccount), std::nullopt);
        EXPECT_FALSE(model.conflictWipesVault.get());
        EXPECT_EQ(model.vaultConfig->has_value(), c.accountHasSnapshot);
        EXPECT_EQ(model.vaultSyncFailed.get(), c.failedAfter);
        // The lookup counts as settled in the failed case too.
        EXPECT_TRUE(model.vaultLookupSettled.get());
        EXPECT_EQ(model.errorMessage.get(), std::string(AppModel::websiteVaultText));
    }
}

TEST_F(PendingPushTest, TheListenerQueueIsReadAgainAndLeftAloneWhileLocked) {
    for (const bool unlocked : {false, true}) {
        SCOPED_TRACE(unlocked);
        SyncedDevice device = signedInDevice();
        AppModel& model = *device.model;
        if (!unlocked) model.dek.set(std::nullopt);
        // Casting to a reference throws if the model holds another kind of queue, so a wrong
        // fixture fails here at once.
        auto& queue = dynamic_cast<fixtures::FakeListenerQueue&>(*model.listenerQueue);
        LocalCapture capture;
        capture.id = "cap-1";
        capture.text = "call Ada";
        queue.queued.push_back(capture);

        device.parts->rt.run(model.drainListenerQueue());
        if (unlocked) {
            // Read again, then the capture received in its turn.
            ASSERT_GE(queue.calls.size(), 3U);
            // Only the first three calls are compared, since receiving the capture may touch the
            // queue again afterwards.
            EXPECT_EQ(std::vector<std::string>(queue.calls.begin(), queue.calls.begin() + 3),
                      (std::vector<std::string>{"reload", "captures", "reload"}));
        } else {
            // While locked the queue is reloaded but its captures are not asked for, so the
            // waiting one stays where it is.
            EXPECT_EQ(queue.calls, std::vector<std::string>{"reload"});
        }
    }
}

TEST_F(PendingPushTest, TheUnlockedStartEndsWithTheCatalogsCounts) {
    fixtures::AppModelParts parts;
    auto model = parts.makeModel();
    model->notes.set({fixtures::blankNote("note-1"), fixtures::blankNote("note-2")});
    model->todos.set({fixtures::openTodo("todo-1")});
    fixtures::LogCapture log;

    model->traceUnlockedDone();
    EXPECT_TRUE(log.contains("unlocked done at +")) << log.text();
    EXPECT_TRUE(log.contains("ms notes=2 todos=1\n")) << log.text();
}

}  // namespace
}  // namespace vevu
