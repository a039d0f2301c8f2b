// The whole-snapshot commit against the fake identity service over
// loopback, for an account whose vault the service keeps whole: its bound on
// syncs and pushes, the snapshot its retry merges, the revision and time it
// stamps, and what it leaves waiting when it gives up.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "model/JSONValue.hpp"
#include "support/LogCapture.hpp"
#include "tests/Vevu/model/LegacyVaultFixture.hpp"

namespace vevu {
namespace {

using fixtures::addNote;
using fixtures::FakeSwitchPlan;
using fixtures::rowIds;
using fixtures::SyncedDevice;
using fixtures::wholeSnapshot;
using fixtures::wholeSnapshotValue;

// 12 June 2026, 10:13:20 UTC.
constexpr double kCommitNow = 1'781'259'200'000;

// Each test commits with a bound of two attempts, where an attempt is a sync followed by a push.
// The requests the fake saw show how many of each were made, and the model and its stored record
// show what is left waiting.
class SnapshotCommitTest : public fixtures::LegacyVaultTest {
protected:
    // The model's snapshot with a note added, as an edit on this computer
    // leaves it.
    static VaultSnapshot withNote(const AppModel& model, const std::string& id) {
        // Takes only the changed snapshot from the edit's result. The model is not touched, so the
        // note reaches it through the commit alone.
        return addNote(id)(model.remoteSnapshot.get(), crypto::SymmetricKey::random()).first;
    }

    bool commit(SyncedDevice& device, VaultSnapshot snapshot) {
        // The 2 is the bound on attempts. The result is true only when a push was accepted.
        return device.parts->rt.run(device.model->commitSnapshot(std::move(snapshot), 2));
    }

    // The note ids of the snapshot, sorted: the order two writers' merges
    // leave them in depends on which wrote first.
    static std::string sortedNoteIds(const VaultSnapshot& snapshot) {
        std::vector<std::string> ids;
        for (const auto& note : snapshot.notes) ids.push_back(note.id);
        std::sort(ids.begin(), ids.end());
        std::string text;
        for (const std::string& id : ids) text += (text.empty() ? "" : " ") + id;
        return text;
    }

    static double numberAt(const JSONValue& document, std::string_view key) {
        // Gives -1 for a value that is not a number, which no test expects, so the comparison
        // fails. The key itself has to be present.
        return document.find(key)->numberValue().value_or(-1);
    }
};

TEST_F(SnapshotCommitTest, OfflineTheGivenSnapshotStaysHereUnmergedWithoutAPush) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    const VaultSnapshot given = withNote(model, "note-here");
    // Fails the sync that opens each attempt. Without the service's current state there is no base
    // to push on, so no PUT may follow.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").count(1000).dropBefore());
    const auto before = lastRequest();

    EXPECT_FALSE(commit(device, given));
    // Equal as a whole, so the revision and time are unstamped too: a stamp belongs to a push.
    EXPECT_EQ(model.remoteSnapshot.get(), given);
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(requestCount("PUT /v1/sync", before), 0);
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), "note-web note-here");
    EXPECT_TRUE(device.local().stored->needsPush);
}

TEST_F(SnapshotCommitTest, AConflictIsRetriedOnceAfterAnotherSync) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    // Refuses the first push only; the second meets the service as usual.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(409).count(1));
    const auto before = lastRequest();

    EXPECT_TRUE(commit(device, withNote(model, "note-here")));

    EXPECT_EQ(requestCount("GET /v1/sync", before), 2);
    // Holds the bodies of both pushes, the refused one included. The service is at revision 3, so
    // the first is stamped 4.
    const std::vector<JSONValue> pushes = snapshotWrites(before);
    ASSERT_EQ(pushes.size(), 2U);
    // The second sync merged the refused snapshot, still waiting here, into
    // its base: the retry stamps one past that.
    EXPECT_EQ(numberAt(pushes[0], "revision"), 4);
    EXPECT_EQ(numberAt(pushes[1], "revision"), 5);
    EXPECT_EQ(storedNoteIds(), "note-web note-here");
    EXPECT_FALSE(model.needsPush.get());
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-web note-here");
}

TEST_F(SnapshotCommitTest, ConflictsOnBothAttemptsLeaveTheMergedChangeWaitingHere) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    // Far more refusals than the bound, so it is the bound and not the switch that ends the
    // commit.
    fake().addSwitch(FakeSwitchPlan("/v1/sync").method("PUT").status(409).count(1000));
    const auto before = lastRequest();

    EXPECT_FALSE(commit(device, withNote(model, "note-here")));

    EXPECT_EQ(requestCount("GET /v1/sync", before), 2);
    EXPECT_EQ(requestCount("PUT /v1/sync", before), 2);
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-web note-here");
    // From the service's 3 the first attempt stamps 4 and the second 5. Both are refused, yet the
    // last stamp stays with the waiting change.
    EXPECT_EQ(model.remoteSnapshot->revision, 5);
    EXPECT_TRUE(device.local().stored->needsPush);
    EXPECT_EQ(rowIds(*device.local().stored->snapshot, "notes"), "note-web note-here");
    EXPECT_EQ(storedNoteIds(), "note-web");
}

TEST_F(SnapshotCommitTest, TheNewRevisionIsOnePastTheLargerOfBoth) {
    struct Case {
        std::int64_t local;
        std::int64_t service;
        double pushed;
    };
    // Local 7 against 3 on the service gives 7 + 1 = 8, and local 2 against 5 gives 5 + 1 = 6.
    // Counting from one side alone would fail one of the two cases.
    for (const Case& c : {Case{7, 3, 8}, Case{2, 5, 6}}) {
        SCOPED_TRACE(c.local);
        storeSnapshot(wholeSnapshot(c.service, 1000, {"note-web"}));
        SyncedDevice device = startLegacyDevice();
        VaultSnapshot given = withNote(*device.model, "note-here");
        given.revision = c.local;
        const auto before = lastRequest();

        EXPECT_TRUE(commit(device, given));
        const std::vector<JSONValue> pushes = snapshotWrites(before);
        ASSERT_EQ(pushes.size(), 1U);
        EXPECT_EQ(numberAt(pushes[0], "revision"), c.pushed);
    }
}

TEST_F(SnapshotCommitTest, TheStampRoundsHalvesAwayFromZeroAndNeverMovesBack) {
    struct Case {
        double wall;
        double snapshotTime;
        double stamped;
    };
    // The stamp is the larger of the rounded clock and the snapshot's own time. A clock half a
    // millisecond past kCommitNow gives one more, 0.4 past gives kCommitNow itself, and a snapshot
    // 90 seconds ahead keeps its time, so updatedAt does not go back.
    const Case cases[] = {
        {kCommitNow + 0.5, 1000, kCommitNow + 1},
        {kCommitNow + 0.4, 1000, kCommitNow},
        {kCommitNow + 0.6, 1000, kCommitNow + 1},
        // A snapshot stamped later than now keeps its own time.
        {kCommitNow, kCommitNow + 90'000, kCommitNow + 90'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        storeSnapshot(wholeSnapshot(3, c.snapshotTime, {"note-web"}));
        SyncedDevice device = startLegacyDevice();
        // Set after the start and before the commit, so the clock gives this case's time when the
        // push is stamped.
        device.parts->rt.clock.setWallMillis(c.wall);
        const auto before = lastRequest();

        EXPECT_TRUE(commit(device, withNote(*device.model, "note-here")));
        const std::vector<JSONValue> pushes = snapshotWrites(before);
        ASSERT_EQ(pushes.size(), 1U);
        EXPECT_EQ(numberAt(pushes[0], "updatedAt"), c.stamped);
    }
}

TEST_F(SnapshotCommitTest, ARevisionAtItsLargestIsNotPushedAndTheChangeWaitsHere) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice device = startLegacyDevice();
    AppModel& model = *device.model;
    VaultSnapshot given = withNote(model, "note-here");
    // One past this value would overflow a signed 64-bit integer, so no next revision exists. The
    // commit has to give up before the push while keeping the note.
    given.revision = std::numeric_limits<std::int64_t>::max();
    const auto before = lastRequest();
    fixtures::LogCapture log;

    EXPECT_FALSE(commit(device, given));

    EXPECT_EQ(requestCount("PUT /v1/sync", before), 0);
    EXPECT_TRUE(model.needsPush.get());
    EXPECT_EQ(model.remoteSnapshot->revision, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rowIds(model.remoteSnapshot.get(), "notes"), "note-web note-here");
    EXPECT_TRUE(device.local().stored->needsPush);
    const std::string lines = log.text();
    const std::string line = "the vault's revision is at its largest value";
    ASSERT_NE(lines.find(line), std::string::npos);
    // Searches again from just after the first find: the line may be logged once only, though two
    // attempts are allowed.
    EXPECT_EQ(lines.find(line, lines.find(line) + 1), std::string::npos);
}

TEST_F(SnapshotCommitTest, TwoComputersCommittingAtOnceBothEndWithBothChanges) {
    storeSnapshot(wholeSnapshot(3, 1000, {"note-web"}));
    SyncedDevice first = startLegacyDevice();
    SyncedDevice second = startLegacyDevice();
    const auto before = lastRequest();

    // Both commits are started before either loop runs, so they can sync from the same revision 3;
    // the later push is then refused and has to merge the other's note.
    const auto firstCommit =
        async::spawn(first.parts->rt.runtime, first.model->commitSnapshot(withNote(*first.model, "note-first"), 2));
    const auto secondCommit =
        async::spawn(second.parts->rt.runtime, second.model->commitSnapshot(withNote(*second.model, "note-second"), 2));
    // Ends the wait after 20 seconds, so that a commit which hangs fails the test instead of
    // blocking it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(firstCommit.done() && secondCommit.done()) && std::chrono::steady_clock::now() < deadline) {
        // Each device has its own main loop, and both are driven from this thread in turns of a
        // millisecond, which lets the two commits overlap.
        first.parts->rt.main.runFor(std::chrono::milliseconds(1));
        second.parts->rt.main.runFor(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(firstCommit.done() && secondCommit.done());
    EXPECT_TRUE(firstCommit.get() && secondCommit.get());
    // Two commits with at most two pushes each.
    EXPECT_LE(requestCount("PUT /v1/sync", before), 4);

    for (SyncedDevice* device : {&first, &second}) {
        // The device whose push was accepted first may not know the other's note yet, so both sync
        // once more before they are compared.
        EXPECT_TRUE(device->parts->rt.run(device->model->syncVaultNow(true)));
        EXPECT_EQ(sortedNoteIds(device->model->remoteSnapshot.get()), "note-first note-second note-web");
    }
}

}  // namespace
}  // namespace vevu
