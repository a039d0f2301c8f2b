/*
 * Checks how the model keeps three things in step: the ciphertext carried by attachment rows, the
 * sealed files on this device and the blob ids the service is known to hold. Settling moves
 * ciphertext from rows into files, hydrating puts it back for blobs the service lacks, and pruning
 * deletes files that no row names. Each test plants rows, files and service ids first, then makes
 * one call and compares the files, the set of ids on the device and the snapshot. Observers are
 * counted as well, because a call that changes nothing must not announce a change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "support/AppModelFixture.hpp"
#include "support/AttachmentSnapshotFixtures.hpp"
#include "support/SealedEnvelopes.hpp"

namespace vevu {
namespace model_attachment_files_tests {

using fixtures::AppModelParts;
using fixtures::attachmentRow;
using fixtures::ciphertextOf;
using fixtures::RowsCarry;
using fixtures::snapshotOfAttachments;

class AppModelAttachmentFiles : public ::testing::Test {
protected:
    AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    // Counts announcements of the snapshot. Planting rows goes through the same observable, so a
    // test that expects silence sets this back to 0 just before the call it examines.
    int snapshotsTold = 0;

    void SetUp() override {
        (void)model->remoteSnapshot.observe([this](const VaultSnapshot&) { ++snapshotsTold; });
    }

    // Replaces the whole sync state, so a second call forgets the ids given in the first.
    void onService(AppModel::Strings ids) {
        RecordSyncState sync;
        sync.serverBlobIds = StringSet(ids.begin(), ids.end());
        model->recordSync.set(sync);
    }
    // Sealed files planted as if an earlier run had written them.
    void fileHere(const std::string& id, const CipherEnvelope& envelope) {
        // The file store and the set of ids on the device are separate state, so a planted file
        // has to be entered in both.
        ASSERT_TRUE(model->files.write(envelope, id));
        model->filesOnDevice.modify([&](AppModel::Strings& ids) { ids.insert(id); });
    }
};

TEST_F(AppModelAttachmentFiles, SettlingWritesInlineDataOutAndDropsItOnceTheServiceHoldsTheBlobToo) {
    const CipherEnvelope both = fixtures::sealedEnvelope(40, 1);
    const CipherEnvelope onlyHere = fixtures::sealedEnvelope(40, 2);
    const CipherEnvelope counted = fixtures::sealedEnvelope(40, 3);
    // The four rows differ in where their blob is. "att-both" has inline data and is on the
    // service, "att-here" is not on the service, "att-counted" is already in the device's set, and
    // "att-bare" carries no data at all.
    model->remoteSnapshot.set(snapshotOfAttachments({
        attachmentRow("att-both", both),
        attachmentRow("att-here", onlyHere),
        attachmentRow("att-counted", counted),
        attachmentRow("att-bare", std::nullopt),
    }));
    // Counted as here already: settling writes no file for it.
    model->filesOnDevice.set({"att-counted"});
    onService({"att-both", "att-counted", "att-bare"});

    model->settleAttachmentFiles();

    // "att-bare" is missing because there was no ciphertext to write, even though the service
    // holds its blob.
    EXPECT_EQ(model->filesOnDevice.get(), (AppModel::Strings{"att-both", "att-here", "att-counted"}));
    EXPECT_EQ(model->files.read("att-both"), both);
    EXPECT_EQ(model->files.read("att-here"), onlyHere);
    // Settling goes by the set of ids and does not look for the file itself, so an id already in
    // the set gets no write.
    EXPECT_FALSE(model->files.has("att-counted"));
    const VaultSnapshot& settled = model->remoteSnapshot.get();
    EXPECT_EQ(ciphertextOf(settled, "att-both"), RowsCarry{});
    EXPECT_EQ(ciphertextOf(settled, "att-counted"), RowsCarry{});
    // The row keeps its ciphertext although the file was written, because the service does not
    // have this blob yet and the row still has to deliver it.
    EXPECT_EQ(ciphertextOf(settled, "att-here"), (RowsCarry{true, true}));
    // Only the ciphertext is dropped; the rows themselves all stay.
    EXPECT_EQ(settled.attachments->size(), 4u);
}

TEST_F(AppModelAttachmentFiles, SettlingWithNothingOnTheServiceWritesFilesButLeavesTheSnapshotAlone) {
    model->remoteSnapshot.set(snapshotOfAttachments({attachmentRow("att-1", fixtures::sealedEnvelope(40, 1))}));
    onService({"att-elsewhere"});
    snapshotsTold = 0;

    model->settleAttachmentFiles();

    EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings{"att-1"});
    EXPECT_TRUE(model->files.has("att-1"));
    // The file is written, but no row could be stripped, so the snapshot must not be set again,
    // not even to an equal value.
    EXPECT_EQ(snapshotsTold, 0);
    EXPECT_EQ(ciphertextOf(model->remoteSnapshot.get(), "att-1"), (RowsCarry{true, true}));
}

// Only "att-waiting" meets both conditions, a file here and no blob on the service. "att-uploaded"
// needs nothing because the service has it, and "att-nowhere" has no file to read from.
TEST_F(AppModelAttachmentFiles, HydratingPutsBackTheCiphertextOfFilesTheServiceLacks) {
    const CipherEnvelope waiting = fixtures::sealedEnvelope(40, 4);
    model->remoteSnapshot.set(snapshotOfAttachments({
        attachmentRow("att-waiting", std::nullopt),
        attachmentRow("att-uploaded", std::nullopt),
        attachmentRow("att-nowhere", std::nullopt),
    }));
    fileHere("att-waiting", waiting);
    fileHere("att-uploaded", fixtures::sealedEnvelope(40, 5));
    onService({"att-uploaded"});

    model->hydrateAttachmentFiles();

    const VaultSnapshot& hydrated = model->remoteSnapshot.get();
    // Rows keep their order, so index 0 is still "att-waiting", and the envelope must be equal to
    // the one in its file.
    EXPECT_EQ(hydrated.attachments->at(0).data, waiting);
    EXPECT_TRUE(ciphertextOf(hydrated, "att-waiting").typed);
    EXPECT_EQ(ciphertextOf(hydrated, "att-uploaded"), RowsCarry{});
    EXPECT_EQ(ciphertextOf(hydrated, "att-nowhere"), RowsCarry{});
}

TEST_F(AppModelAttachmentFiles, HydratingWithNothingToPutBackLeavesTheSnapshotAlone) {
    model->remoteSnapshot.set(snapshotOfAttachments({attachmentRow("att-1", std::nullopt)}));
    fileHere("att-1", fixtures::sealedEnvelope(40, 4));
    onService({"att-1"});
    snapshotsTold = 0;

    model->hydrateAttachmentFiles();

    EXPECT_EQ(snapshotsTold, 0);
    EXPECT_EQ(ciphertextOf(model->remoteSnapshot.get(), "att-1"), RowsCarry{});
}

// An empty list is not taken as proof that the files are unwanted: with no row listed, both files
// stay. As soon as one row is listed, the file without a row goes.
TEST_F(AppModelAttachmentFiles, PruningDeletesOnlyFilesNoRowNamesAndNothingWhileNoRowIsListed) {
    struct Case {
        const char* name;
        JSONArray rows;
        AppModel::Strings left;
    };
    const std::vector<Case> cases = {
        {"no attachment listed", {}, {"att-kept", "att-gone"}},
        {"one listed", {attachmentRow("att-kept", std::nullopt)}, {"att-kept"}},
        {"both listed",
         {attachmentRow("att-kept", std::nullopt), attachmentRow("att-gone", std::nullopt)},
         {"att-kept", "att-gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is shared by all the cases, so both files are planted again each time; the
        // case before may have deleted one.
        fileHere("att-kept", fixtures::sealedEnvelope(40, 6));
        fileHere("att-gone", fixtures::sealedEnvelope(40, 7));
        model->remoteSnapshot.set(snapshotOfAttachments(c.rows));
        int filesTold = 0;
        // Registered after the planting, so that only announcements made by pruning are counted.
        const auto token = model->filesOnDevice.observe([&](const AppModel::Strings&) { ++filesTold; });

        model->pruneAttachmentFiles();

        // The observer refers to a counter local to this pass of the loop and must be removed
        // before that counter goes out of scope.
        model->filesOnDevice.unobserve(token);
        EXPECT_EQ(model->filesOnDevice.get(), c.left);
        // Two ids left means nothing was deleted, so no announcement is due; one left means
        // exactly one.
        EXPECT_EQ(filesTold, c.left.size() == 2 ? 0 : 1);
        for (const char* id : {"att-kept", "att-gone"}) EXPECT_EQ(model->files.has(id), c.left.contains(id)) << id;
    }
}

TEST_F(AppModelAttachmentFiles, ARowKnownOnlyAsReceivedKeepsItsFile) {
    // A row this build could not read keeps only its JSON: it still names
    // its file.
    JSONValue unreadable = attachmentRow("att-raw", std::nullopt);
    // Without its note id the row cannot be read into the typed list, which the count of 1 below
    // confirms, while its JSON stays in the snapshot.
    unreadable.objectValue()->erase("noteId");
    model->remoteSnapshot.set(snapshotOfAttachments({unreadable, attachmentRow("att-typed", std::nullopt)}));
    ASSERT_EQ(model->remoteSnapshot->attachments->size(), 1u);
    fileHere("att-raw", fixtures::sealedEnvelope(40, 6));
    fileHere("att-stray", fixtures::sealedEnvelope(40, 7));

    model->pruneAttachmentFiles();

    // "att-raw" survives through its JSON alone and "att-stray" goes. "att-typed" is not in the
    // set because a row without a file adds no id.
    EXPECT_EQ(model->filesOnDevice.get(), AppModel::Strings{"att-raw"});
    EXPECT_TRUE(model->files.has("att-raw"));
    EXPECT_FALSE(model->files.has("att-stray"));
}

}  // namespace model_attachment_files_tests
}  // namespace vevu
