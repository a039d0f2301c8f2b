/*
 * Drives the model's download of a shared brain's attachments against a fake service. The sealed
 * bytes are put on the service, the model gets rows with cleared envelopes, and the tests then
 * watch the requests, the files on disk and the model's own lists. sharedNoteWithFiles has to run
 * first, because it fills the rows that the other helpers read and opens the brain. A test gets at
 * the states between the start of a download and its end by holding back settle, which lets the
 * work finish. Calling keepScope again with another epoch stands in for a key roll.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "Vevu/model/FileFetchFixture.hpp"
#include "crypto/Seal.hpp"
#include "shared/SharedBrainStore.hpp"
#include "storage/AttachmentBlobs.hpp"

namespace vevu {
namespace shared_file_fetch_tests {

using fixtures::FakeSwitchPlan;

class SharedFileFetch : public fixtures::FileFetchTest {
protected:
    const crypto::SymmetricKey brainKey = fixtures::keyOf(21);
    std::vector<StoredAttachment> rows;                // without their bytes
    std::map<std::string, IncomingAttachment> opened;  // by id

    // A brain "team" this account is a member of, holding note-1 with
    // `files` attachments whose sealed bytes only the service keeps.
    void sharedNoteWithFiles(int files) {
        const JSONObject view{{"id", JSONValue("team")}, {"keyEpoch", JSONValue(1)}};
        const JSONObject access{{account.accountId, JSONValue(JSONObject{{"role", JSONValue("editor")}})}};
        fake().control("PUT", "/_fake/shared-brains/team",
                       JSONValue(JSONObject{{"view", JSONValue(view)}, {"access", JSONValue(access)}}));
        // File i holds 100 bytes of value i, so f0.txt is all zeros and f2.txt all twos. Two files
        // mixed up would fail the comparison with opened.
        for (int i = 0; i < files; ++i) {
            IncomingAttachment file{"f" + std::to_string(i) + ".txt", "text/plain",
                                    std::vector<std::uint8_t>(100, static_cast<std::uint8_t>(i)), std::nullopt,
                                    std::nullopt};
            StoredAttachment row = Seal::attachment(file, "note-1", brainKey, 1000);
            fake().control("PUT", "/_fake/blobs/shared-brain:team/" + row.id,
                           JSONValue(JSONObject{{"envelope", row.data.toJSON()}, {"noteId", JSONValue("note-1")}}));
            // The envelope is cleared after the upload above has read it. In the other order the
            // service would hold the cleared envelope, and no download could be opened.
            row.data = AttachmentBlobs::clearedEnvelope();
            opened.emplace(row.id, file);
            rows.push_back(row);
        }
        // Comes after the loop because the scope takes its attachments from rows as they are at
        // this moment.
        keepScope(1);
        model->openSharedBrains({{"team", brainKey}});
    }
    // Replaces the model's whole list of shared scopes with one for "team". The epoch is the one
    // value a caller picks; the revision stays 3 and the note is sealed with the same key, so a
    // second call changes nothing else about the brain.
    void keepScope(std::int64_t keyEpoch) {
        SharedBrainScope scope;
        scope.id = "team";
        scope.token = "token-team";
        scope.name = "Team";
        scope.color = "#336699";
        scope.role = "editor";
        scope.keyEpoch = keyEpoch;
        scope.revision = 3;
        scope.rows = VaultSnapshot::empty();
        Note note = fixtures::blankNote("note-1");
        note.title = "shared";
        scope.rows.notes = {Seal::note(note, brainKey)};
        scope.rows.attachments = RowList<StoredAttachment>(rows);
        scope.paged = true;
        model->setSharedScopes({scope});
    }
    // Looks at an epoch's folder on disk directly, so a test can compare it with what the model
    // lists, or remove a file without the model being told.
    [[nodiscard]] AttachmentFileStore filesOf(std::int64_t keyEpoch) const {
        return SharedBrainStore(parts.data.path() / "Shared brains").files("team", keyEpoch);
    }
    // A brain with no entry reads the same as one with an empty set, so an empty result does not
    // tell the two apart.
    [[nodiscard]] AppModel::Strings listed() const {
        const auto found = model->sharedFilesOnDevice->find("team");
        return found == model->sharedFilesOnDevice->end() ? AppModel::Strings{} : found->second;
    }
    [[nodiscard]] AppModel::Strings allIds() const {
        AppModel::Strings ids;
        for (const StoredAttachment& row : rows) ids.insert(row.id);
        return ids;
    }
};

// The stages build on each other: what one leaves on the disk, in the list and in the keys is the
// starting point of the next.
TEST_F(SharedFileFetch, AFileIsFetchedOpenedAndExplainedInEachOfItsStates) {
    sharedNoteWithFiles(2);
    const StoredAttachment& first = rows[0];
    const StoredAttachment& second = rows[1];
    ASSERT_EQ(model->sharedAttachments("note-1").size(), 2u);
    EXPECT_TRUE(model->sharedAttachments("note-2").empty());
    EXPECT_EQ(model->sharedNote("note-1")->first.id, "team");

    // Missing: the message starts the download.
    EXPECT_FALSE(model->loadSharedAttachment(first));
    EXPECT_FALSE(model->sharedFileOnMac(first));
    EXPECT_EQ(model->unavailableAttachmentMessage(first, "file"), "That file is still downloading.");
    // The message was asked for the first file alone, yet both ids are loading: the download it
    // starts covers the note's other missing file too.
    EXPECT_EQ(model->filesLoading.get(), allIds());
    settle();
    EXPECT_EQ(listed(), allIds());
    EXPECT_EQ(model->loadSharedAttachment(first), opened.at(first.id));
    EXPECT_EQ(model->loadSharedAttachment(second), opened.at(second.id));

    // Here, but sealed with another key: it would not open, and nothing is
    // asked for.
    const std::size_t asked = blobRequests();
    model->sharedKeys.set({{"team", fixtures::keyOf(99)}});
    EXPECT_FALSE(model->loadSharedAttachment(first));
    EXPECT_EQ(model->unavailableAttachmentMessage(first, "file"), "That file would not open.");
    // Lets queued work run before the count is compared. A request wrongly started by the message
    // might otherwise not have gone out yet.
    parts.rt.drain();
    EXPECT_EQ(blobRequests(), asked);
    // Without the brain's key nothing opens, the file here or not.
    model->sharedKeys.set({});
    EXPECT_FALSE(model->loadSharedAttachment(first));
    model->sharedKeys.set({{"team", brainKey}});

    // Listed but gone from the disk: unlisted on loading, fetched again.
    filesOf(1).remove(second.id);
    EXPECT_FALSE(model->loadSharedAttachment(second));
    EXPECT_FALSE(model->sharedFileOnMac(second));
    EXPECT_EQ(model->unavailableAttachmentMessage(second, "recording"), "That recording is still downloading.");
    settle();
    EXPECT_EQ(model->loadSharedAttachment(second), opened.at(second.id));

    // Nothing can start: not shared, or signed out.
    StoredAttachment elsewhere = first;
    // The copy keeps the id of a file that is on the disk. The other note id alone is enough for
    // the "not here" message.
    elsewhere.noteId = "note-2";
    const std::string notHere = "That file is not on this computer yet. Check the connection and try again.";
    EXPECT_EQ(model->unavailableAttachmentMessage(elsewhere, "file"), notHere);
    filesOf(1).remove(first.id);
    // This load finds the file gone and takes it off the list, so the message below is about a
    // missing file and not about one that would not open.
    EXPECT_FALSE(model->loadSharedAttachment(first));
    model->signedIn.set(false);
    EXPECT_EQ(model->unavailableAttachmentMessage(first, "file"), notHere);
    parts.rt.drain();
    EXPECT_TRUE(model->filesLoading->empty());
}

TEST_F(SharedFileFetch, AFailedRequestHoldsEveryIdOfItsGroupBackUntilAForcedFetch) {
    sharedNoteWithFiles(3);
    // Enough failures that repeated attempts within one fetch would be answered with 503 as well.
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(100).status(503));

    model->fetchSharedFiles("note-1", false);
    settle();
    for (const StoredAttachment& row : rows) {
        // The three files fit into one group of up to 4, so one failed request is noted under all
        // three ids.
        ASSERT_EQ(model->sharedFetch->misses.count(row.id), 1u) << row.id;
        EXPECT_EQ(model->sharedFetch->misses.at(row.id).requestFailed, std::optional<bool>(true));
    }
    EXPECT_TRUE(listed().empty());
    const std::size_t asked = blobRequests();

    parts.rt.advance(30);
    model->fetchSharedFiles("note-1", false);
    parts.rt.drain();
    EXPECT_EQ(blobRequests(), asked) << "an ordinary fetch asked within the minute";

    fake().clearSwitches();
    model->fetchSharedFiles("note-1", true);
    settle();
    EXPECT_GT(blobRequests(), asked);
    EXPECT_EQ(listed(), allIds());
    // A successful fetch also clears the misses noted above.
    EXPECT_TRUE(model->sharedFetch->isEmpty());
}

TEST_F(SharedFileFetch, AKeyRollDuringTheFetchMovesItToTheNewEpochsFolder) {
    sharedNoteWithFiles(5);  // groups of 4 and 1
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1).delay(1));

    model->fetchSharedFiles("note-1", false);
    // Stops while the first group's answer is still held back, so the epoch changes from 1 to 2 in
    // the middle of the fetch.
    runUntil([&] { return blobRequests() == 1; });
    keepScope(2);
    settle();

    EXPECT_TRUE(filesOf(1).ids().empty());
    // The old epoch's folder itself has to go, not just the files in it.
    EXPECT_FALSE(std::filesystem::exists(filesOf(1).directory()));
    const StringSet atTwo = filesOf(2).ids();
    EXPECT_EQ(AppModel::Strings(atTwo.begin(), atTwo.end()), allIds());
    EXPECT_EQ(listed(), allIds());
    // The fifth file is alone in the second group. The new scope has the same key, so its bytes
    // still open after the move.
    EXPECT_EQ(model->loadSharedAttachment(rows[4]), opened.at(rows[4].id));
}

TEST_F(SharedFileFetch, ALockDuringThePlanStopsItAndHoldsBackWhatWasNotFetched) {
    sharedNoteWithFiles(5);
    fake().addSwitch(FakeSwitchPlan("/v1/sync/blobs").count(1).delay(1));

    model->fetchSharedFiles("note-1", false);
    runUntil([&] { return blobRequests() == 1; });
    model->lockVault();
    settle();
    // Keeps the loop turning for another second and a half, so that a late answer or a request for
    // the second group would show up before the checks.
    parts.rt.main.runFor(std::chrono::milliseconds(1500));

    EXPECT_EQ(blobRequests(), 1u);
    EXPECT_TRUE(model->filesLoading->empty());
    EXPECT_TRUE(listed().empty());
    // Includes the fifth file: its group was never asked for after the lock, but it is held back
    // as a failed request like the other four.
    for (const StoredAttachment& row : rows) {
        ASSERT_EQ(model->sharedFetch->misses.count(row.id), 1u) << row.id;
        EXPECT_EQ(model->sharedFetch->misses.at(row.id).requestFailed, std::optional<bool>(true));
    }
}

}  // namespace shared_file_fetch_tests
}  // namespace vevu
