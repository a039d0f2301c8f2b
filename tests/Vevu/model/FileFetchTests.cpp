/*
 * Runs fetchFiles against the fake service and checks which blobs are asked for, in which groups,
 * and what is left on disk and in the model's state. A test puts rows in remoteSnapshot and blobs
 * on the fake, then calls fetchFiles, which marks the ids in filesLoading at once. The downloads
 * go on only while the test runs the main loop, through settle or runUntil. A finished file shows
 * up in files, filesOnDevice and recordSync's serverBlobIds. Switches on the fake delay or fail
 * requests, so that a test can act in the middle of a download.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/FileFetchFixture.hpp"

namespace vevu {
namespace file_fetch_tests {

using fixtures::blobOf;
using fixtures::FakeSwitchPlan;
using fixtures::fileRow;
using fixtures::kMiB;
using fixtures::numberedIds;
using fixtures::snapshotOfRows;

class FileFetch : public fixtures::FileFetchTest {
protected:
    // Rows of note-1 for the ids, each of `size` bytes, their blobs on the
    // service.
    void missingFiles(const std::vector<std::string>& ids, std::int64_t size) {
        // The size goes into the row only; the blob on the service stays at blobOf's 64 bytes.
        // Large files can thus be tested without moving their bytes. The whole snapshot is
        // replaced, so rows of an earlier call are gone.
        JSONArray rows;
        for (const std::string& id : ids) {
            rows.push_back(fileRow(id, size));
            blobOnService(id);
        }
        model->remoteSnapshot.set(snapshotOfRows(rows));
    }
    // Reads the file store itself and not filesOnDevice, so a test can tell a file that was
    // written from one that is merely listed. Sorted, so that it compares with a plain list.
    [[nodiscard]] std::vector<std::string> idsOnDisk() const {
        const StringSet ids = model->files.ids();
        std::vector<std::string> sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

TEST_F(FileFetch, TheMissingFilesComeInBoundedGroupsInOrderAndAreKeptAsHereAndOnTheService) {
    struct Case {
        const char* name;
        int files;
        std::int64_t size;
        std::string groups;
    };
    // Two limits show here. Two files of 3 MiB share a request, so 6 MiB fits, and the ten files
    // of 1 MiB must be split at four by count. A third file of 3 MiB would make 9 MiB and starts a
    // new group. One file of 20 MiB is over any such limit and still goes, alone.
    const std::vector<Case> cases{
        {"ten of 1 MiB", 10, kMiB, "t0 t1 t2 t3|t4 t5 t6 t7|t8 t9"},
        {"three of 3 MiB", 3, 3 * kMiB, "t0 t1|t2"},
        {"one of 20 MiB", 1, 20 * kMiB, "t0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model and reuse the ids t0, t1 and so on. Without this reset the
        // files of the case before would count as present and not be asked for.
        fake().clearRequests();
        model->files.clear();
        model->filesOnDevice.set({});
        model->recordSync.set(RecordSyncState{});
        const std::vector<std::string> ids = numberedIds("t", c.files);
        missingFiles(ids, c.size);
        const std::size_t savesBefore = fixtures::AppModelParts::vaultRecords(*model).saved.size();

        model->fetchFiles("note-1");
        // Checked before the main loop runs: the ids of all groups are marked by the call itself,
        // not group by group.
        EXPECT_EQ(model->filesLoading.get(), AppModel::Strings(ids.begin(), ids.end()));
        settle();

        EXPECT_EQ(askedGroups(), c.groups);
        EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings(ids.begin(), ids.end()));
        std::vector<std::string> sortedIds = ids;
        std::sort(sortedIds.begin(), sortedIds.end());
        EXPECT_EQ(idsOnDisk(), sortedIds);
        for (const std::string& id : ids) EXPECT_EQ(model->files.read(id), blobOf(id)) << id;
        EXPECT_EQ(model->recordSync->serverBlobIds, StringSet(ids.begin(), ids.end()));
        EXPECT_TRUE(model->fileFetch->isEmpty());
        EXPECT_GT(fixtures::AppModelParts::vaultRecords(*model).saved.size(), savesBefore);
    }
}

TEST_F(FileFetch, NothingToAskForStartsNoDownloadAndChangesNothing) {
    // Each row has its own reason to be skipped: "inline" gets its bytes in the snapshot below,
    // "here" is listed on the device, and "other" belongs to note-2. The second call, for note-3,
    // finds no row at all.
    model->remoteSnapshot.set(
        snapshotOfRows({fileRow("inline", 64), fileRow("here", 64), fileRow("other", 64, "note-2")}));
    {
        VaultSnapshot snapshot = model->remoteSnapshot.get();
        (*snapshot.attachments)[0].data = blobOf("inline");
        model->remoteSnapshot.set(std::move(snapshot));
    }
    model->filesOnDevice.set({"here"});
    // Counts changes, because an empty filesLoading at the end would not show a download that
    // started and ended in between.
    int loadingTold = 0;
    (void)model->filesLoading.observe([&](const AppModel::Strings&) { ++loadingTold; });

    model->fetchFiles("note-1");
    model->fetchFiles("note-3");
    parts.rt.drain();

    EXPECT_EQ(loadingTold, 0);
    EXPECT_EQ(blobRequests(), 0u);
    EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings{"here"});
}

TEST_F(FileFetch, SignedOutLockedOrASharedNoteFetchesNothing) {
    struct Case {
        const char* name;
        std::function<void(AppModel&)> setUp;
    };
    const std::vector<Case> cases{
        {"signed out", [](AppModel& m) { m.signedIn.set(false); }},
        {"locked", [](AppModel& m) { m.dek.set(std::nullopt); }},
        {"shared note",
         [](AppModel& m) {
             SharedBrainContents brain;
             brain.id = "shared-1";
             brain.notes = {fixtures::blankNote("note-1")};
             m.sharedBrains.set({brain});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes a new account and model for each case, so that a sign-out or lock does not carry
        // over into the next one.
        SetUp();
        missingFiles({"a"}, 64);
        c.setUp(*model);
        model->fetchFiles("note-1");
        parts.rt.drain();
        EXPECT_TRUE(model->filesLoading->empty());
        EXPECT_EQ(blobRequests(), 0u);
    }
}

TEST_F(FileFetch, OpeningTheThoughtAgainWhileItsFilesComeAsksForNoIdTwice) {
    missingFiles(numberedIds("r", 3), 64);
    // Keeps the request open long enough for the third call to come while it is under way; the
    // first two calls come before the main loop has run.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1).delay(0.5));

    model->fetchFiles("note-1");
    model->fetchFiles("note-1");
    runUntil([&] { return blobRequests() == 1; });
    model->fetchFiles("note-1");
    settle();

    EXPECT_EQ(askedGroups(), "r0 r1 r2");
    EXPECT_EQ(model->filesOnDevice->size(), 3u);
}

TEST_F(FileFetch, AFailedRequestHoldsItsIdsBackForAMinuteAndAMissingFileLongerEachTime) {
    missingFiles({"down"}, 64);
    // Enough failures to cover any repeats within one fetch. For the same reason the test compares
    // with the count it saw, not with 1.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(100).status(503));
    model->fetchFiles("note-1");
    settle();
    ASSERT_EQ(model->fileFetch->misses.count("down"), 1u);
    EXPECT_EQ(model->fileFetch->misses.at("down").requestFailed, std::optional<bool>(true));
    const std::size_t asked = blobRequests();
    ASSERT_GT(asked, 0u);

    parts.rt.advance(59.999);
    model->fetchFiles("note-1");
    parts.rt.drain();
    EXPECT_EQ(blobRequests(), asked) << "asked again before its minute passed";

    // Service back; the blob is not there: plain misses, each waiting
    // longer (1, 4, then 16 minutes).
    fake().clearSwitches();
    model->remoteSnapshot.set(snapshotOfRows({fileRow("gone", 64)}));
    // Each wait just reaches the end of the one before: a miss at 0 s, the next at 60 s, the third
    // at 300 s. A count of 3 below shows that each fetch really asked. The next wait is 960 s, so
    // 959.999 s is still too early and one millisecond more is enough.
    const std::vector<double> waits{0, 60, 240};
    for (const double wait : waits) {
        parts.rt.advance(wait);
        model->fetchFiles("note-1");
        settle();
    }
    ASSERT_EQ(model->fileFetch->misses.at("gone").count, 3);
    const std::size_t afterThree = blobRequests();
    parts.rt.advance(16 * 60 - 0.001);
    model->fetchFiles("note-1");
    parts.rt.drain();
    EXPECT_EQ(blobRequests(), afterThree) << "asked again within 16 minutes";
    parts.rt.advance(0.001);
    model->fetchFiles("note-1");
    settle();
    EXPECT_GT(blobRequests(), afterThree);
}

TEST_F(FileFetch, AFileWhoseAttachmentWasDeletedDuringItsDownloadIsNotWritten) {
    missingFiles({"kept", "deleted"}, 64);
    // The links come at once; the files themselves take a while.
    fake().addSwitch(FakeSwitchPlan("/storage/blobs/").count(2).delay(1));

    model->fetchFiles("note-1");
    runUntil([&] { return blobRequests() == 1; });
    // The row goes after its blob was asked for and before its bytes arrive, so the check for the
    // row has to come again before the write.
    model->remoteSnapshot.set(snapshotOfRows({fileRow("kept", 64)}));
    settle();

    EXPECT_EQ(idsOnDisk(), std::vector<std::string>{"kept"});
    EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings{"kept"});
    EXPECT_EQ(model->recordSync->serverBlobIds, StringSet{"kept"});
}

// Where the second of three groups is when the session ends or the vault
// locks: its request held by the fake, or its files being written.
TEST_F(FileFetch, ASignOutOrLockDuringTheSecondOfThreeGroupsNeverAsksForTheThird) {
    enum class Held { download, write };
    struct Case {
        const char* name;
        Held held;
        bool signOut;
    };
    const std::vector<Case> cases{
        {"sign-out while the second group downloads", Held::download, true},
        {"sign-out while the second group is written", Held::write, true},
        {"lock while the second group downloads", Held::download, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Twelve files of 1 MiB make three groups of four: s0 to s3, s4 to s7, s8 to s11.
        const std::vector<std::string> ids = numberedIds("s", 12);
        missingFiles(ids, kMiB);
        if (c.held == Held::download) {
            // Lets the first group's request through and holds the second.
            fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").skip(1).count(1).delay(5));
        } else {
            // Time to hold the writes once the first group is saved.
            fake().addSwitch(FakeSwitchPlan("/storage/blobs/").skip(4).count(4).delay(0.5));
        }

        model->fetchFiles("note-1");
        runUntil([&] { return model->filesOnDevice->size() == 4 && idleQueue(); });
        std::optional<FileTurns::Turn> writes;
        // Taken before the second group's files arrive, so their writes queue behind this turn.
        if (c.held == Held::write) writes.emplace(model->fileTurns.take());
        runUntil([&] { return blobRequests() == 2; });
        // With writes held: the second group's files came and wait for
        // their turn.
        if (c.held == Held::write) parts.rt.main.runFor(std::chrono::milliseconds(1000));
        if (c.signOut) {
            parts.rt.run(model->signOut());
        } else {
            model->lockVault();
        }
        // Ends the held turn only now, so that the waiting writes get theirs after the session is
        // over and must leave nothing behind.
        writes.reset();
        settle();
        // Gives a request for the third group time to appear, if one were still to come.
        parts.rt.main.runFor(std::chrono::milliseconds(300));

        EXPECT_EQ(blobRequests(), 2u) << askedGroups();
        EXPECT_TRUE(model->filesLoading->empty());
        if (c.signOut) {
            EXPECT_TRUE(idsOnDisk().empty());
        } else {
            // A lock keeps the first group, which was saved before it, while a sign-out removes
            // that one as well.
            EXPECT_EQ(idsOnDisk(), (std::vector<std::string>{"s0", "s1", "s2", "s3"}));
            EXPECT_EQ(model->filesOnDevice->size(), 4u);
        }
    }
}

// The end of one download must not take the ids of the next from
// filesLoading.
TEST_F(FileFetch, ADownloadStartedAsTheLastOneEndsKeepsItsIdsLoading) {
    const std::vector<std::string> ids = numberedIds("c", 3);
    missingFiles(ids, 64);
    model->fetchFiles("note-1");
    runUntil([&] { return idle(); });  // the first download's last turn may still be due
    // With the files gone from disk and from the list, the same ids are fetched again, and the end
    // of the first download could take them for its own.
    model->files.clear();
    model->filesOnDevice.set({});

    model->fetchFiles("note-1");
    parts.rt.drain();
    EXPECT_EQ(model->filesLoading.get(), AppModel::Strings(ids.begin(), ids.end()));
    settle();
    EXPECT_EQ(idsOnDisk(), ids);
}

}  // namespace file_fetch_tests
}  // namespace vevu
