// Moving attachment ciphertext between snapshot rows and sealed files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "storage/AttachmentFiles.hpp"
#include "storage/StorageTestSupport.hpp"

namespace vevu {
namespace {

namespace fs = std::filesystem;
using fixtures::storage::attachment;
using fixtures::storage::kCleared;
using fixtures::storage::rawRow;
using fixtures::storage::sealed;
using fixtures::storage::snapshotOf;
using Rows = AttachmentFiles::Rows;

// Keeps row order and duplicates, so one comparison can check by position which rows are cleared
// and which are filled.
std::vector<CipherEnvelope> dataOf(const Rows& rows) {
    std::vector<CipherEnvelope> data;
    for (const StoredAttachment& row : rows) data.push_back(row.data);
    return data;
}

class AttachmentFilesTest : public fixtures::storage::TemporaryFolder {
protected:
    // Builds a new store object over the same folder at each call, so what one call writes, the
    // next can see only through the disk.
    AttachmentFileStore files() const { return AttachmentFileStore(root_ / "Files"); }
    fs::path fileOf(const std::string& id) const { return root_ / "Files" / *AttachmentFileStore::fileName(id); }
};

TEST_F(AttachmentFilesTest, StoresEachNewFileOnceAndRecordsIt) {
    const AttachmentFileStore store = files();
    // The file is written by hand and its id seeded into onDisk, since that set is what tells
    // store to leave the file alone.
    ASSERT_TRUE(store.write(sealed("old"), "att-known"));
    StringSet onDisk{"att-known"};

    // The four rows are a new id, a row without ciphertext, a known id with other ciphertext, and
    // a repeat of the new id. Only the first att-1 row may lead to a write.
    AttachmentFiles::store(Rows{attachment("att-1", sealed("1")), attachment("att-bare"),
                                attachment("att-known", sealed("changed")), attachment("att-1", sealed("again"))},
                           store, onDisk);
    EXPECT_EQ(onDisk, (StringSet{"att-known", "att-1"}));
    EXPECT_EQ(store.read("att-1"), sealed("1")) << "the first row of an id is written, once";
    EXPECT_EQ(store.read("att-known"), sealed("old")) << "a file known to be on disk is never rewritten";
    EXPECT_FALSE(store.has("att-bare"));
}

TEST_F(AttachmentFilesTest, AFailedWriteLeavesTheIdOutSoTheNextStoreTriesAgain) {
    // A plain file under the folder's name makes the write fail without touching permissions. The
    // temporary stream closes at the end of the statement.
    std::ofstream(root_ / "Files") << "in the way";
    StringSet onDisk;
    const VaultSnapshot snapshot = snapshotOf({attachment("att-1", sealed("1"))});
    const VaultSnapshot saved = AttachmentFiles::forDisk(snapshot, files(), onDisk);
    EXPECT_TRUE(onDisk.empty());
    EXPECT_EQ(saved, snapshot) << "ciphertext that reached no file stays in the saved vault";

    // With the obstacle gone the same call succeeds. It depends on the failed id having stayed out
    // of onDisk, because a recorded id would be skipped.
    fs::remove(root_ / "Files");
    (void)AttachmentFiles::forDisk(snapshot, files(), onDisk);
    EXPECT_EQ(onDisk, (StringSet{"att-1"}));
}

TEST_F(AttachmentFilesTest, StoresRawRowsWhoseTypedTwinWroteNothing) {
    VaultSnapshot snapshot = snapshotOf({attachment("att-typed", sealed("typed"))});
    // The raw twin of the typed row holds other ciphertext: the typed row wins.
    snapshot.rawAttachments[0].objectValue()->set("data", *JSONValue::from(sealed("raw twin")));
    // This row has no typed twin, so its ciphertext can reach a file only by way of the raw JSON.
    snapshot.rawAttachments.push_back(rawRow(attachment("att-raw", sealed("raw"))));
    // This row and the next two must be passed over without an error and without holding up the
    // others: an envelope whose v is 2, a row without an id, and a plain string.
    snapshot.rawAttachments.push_back(
        rawRow(attachment("att-invalid"), {{"data", JSONValue::parse(R"({"v":2,"iv":"a","data":"b"})")}}));
    snapshot.rawAttachments.push_back(JSONValue::parse(R"({"data":{"v":1,"iv":"a","data":"b"}})"));  // no id
    snapshot.rawAttachments.push_back(JSONValue("not a row"));

    StringSet onDisk;
    AttachmentFiles::store(snapshot, files(), onDisk);
    EXPECT_EQ(onDisk, (StringSet{"att-typed", "att-raw"}));
    EXPECT_EQ(files().read("att-typed"), sealed("typed"));
    EXPECT_EQ(files().read("att-raw"), sealed("raw"));

    // An absent typed list counts as empty.
    VaultSnapshot rawOnly;
    // onDisk still holds the two earlier ids here; store adds to the set it is given and needs no
    // fresh one.
    rawOnly.rawAttachments.push_back(rawRow(attachment("att-only", sealed("only"))));
    AttachmentFiles::store(rawOnly, files(), onDisk);
    EXPECT_TRUE(onDisk.contains("att-only"));
}

TEST_F(AttachmentFilesTest, TheSavedVaultCarriesNoCiphertextOfFilesOnDisk) {
    StringSet onDisk;
    // att-3 has no ciphertext to begin with, so it ends up cleared like the others but is not
    // recorded in onDisk.
    const VaultSnapshot snapshot =
        snapshotOf({attachment("att-1", sealed("1")), attachment("att-2", sealed("2")), attachment("att-3")});
    const VaultSnapshot saved = AttachmentFiles::forDisk(snapshot, files(), onDisk);
    EXPECT_EQ(onDisk, (StringSet{"att-1", "att-2"}));
    EXPECT_EQ(dataOf(*saved.attachments), (std::vector{kCleared, kCleared, kCleared}));
    for (const JSONValue& row : saved.rawAttachments) EXPECT_FALSE(row.find("data"));
    // Searches the whole serialised vault, not just the attachment rows checked above.
    EXPECT_EQ(saved.toJSONText().find("data-"), std::string::npos);

    // What was taken out reads back from the files.
    EXPECT_EQ(AttachmentFiles::hydrated(saved, files(), onDisk, {}), snapshotOf(*snapshot.attachments));
}

TEST_F(AttachmentFilesTest, SettledKeepsCiphertextUntilItIsBothOnDiskAndOnTheService) {
    const Rows rows{attachment("att-1", sealed("1")), attachment("att-2", sealed("2"))};
    {
        StringSet onDisk;
        // settled writes files first and strips afterwards. With an empty service set it strips
        // nothing, but onDisk is still brought up to date.
        const VaultSnapshot kept = AttachmentFiles::settled(snapshotOf(rows), files(), onDisk, {});
        EXPECT_EQ(kept, snapshotOf(rows)) << "nothing is on the service yet";
        EXPECT_EQ(onDisk, (StringSet{"att-1", "att-2"})) << "but the files are written";
    }
    StringSet onDisk{"att-1", "att-2"};
    // Only ids in both sets are stripped: att-1 is on disk but not on the service, att-2 is in
    // both, and att-9 matches no row and has no effect.
    const VaultSnapshot kept = AttachmentFiles::settled(snapshotOf(rows), files(), onDisk, {"att-2", "att-9"});
    EXPECT_EQ(dataOf(*kept.attachments), (std::vector{sealed("1"), kCleared}));
    EXPECT_TRUE(kept.rawAttachments[0].find("data"));
    EXPECT_FALSE(kept.rawAttachments[1].find("data"));

    EXPECT_EQ(dataOf(AttachmentFiles::settled(rows, files(), onDisk, {"att-2"})), (std::vector{sealed("1"), kCleared}));
    // stripped takes no store and no disk record; it clears exactly the rows whose ids it is
    // given, so the caller must know that their ciphertext is kept elsewhere.
    EXPECT_EQ(dataOf(AttachmentFiles::stripped(rows, {})), dataOf(rows));
    EXPECT_EQ(dataOf(AttachmentFiles::stripped(rows, {"att-1"})), (std::vector{kCleared, sealed("2")}));
}

TEST_F(AttachmentFilesTest, ReadsBackOnlyWhatTheServiceLacks) {
    const AttachmentFileStore store = files();
    for (const char* id : {"att-1", "att-2", "att-3"}) ASSERT_TRUE(store.write(sealed(id), id));
    // att-gone is recorded without having a file, the state left when a file disappears behind the
    // record's back.
    const StringSet onDisk{"att-1", "att-2", "att-3", "att-gone"};
    const StringSet serverIds{"att-2"};
    // In order: readable from disk, held by the service, has its own ciphertext, recorded but
    // unreadable, not recorded, and a repeat of the first.
    const Rows rows{attachment("att-1"),    attachment("att-2"), attachment("att-3", sealed("own")),
                    attachment("att-gone"), attachment("att-4"), attachment("att-1")};

    // The choice is made from the rows and the two sets alone, without touching the disk. That is
    // why att-gone is listed although its read will fail, and why att-1 appears twice.
    EXPECT_EQ(AttachmentFiles::idsToHydrate(rows, onDisk, serverIds),
              (std::vector<std::string>{"att-1", "att-gone", "att-1"}));
    // A failed read leaves its row cleared and does not stop the rows after it.
    EXPECT_EQ(dataOf(AttachmentFiles::hydrated(rows, store, onDisk, serverIds)),
              (std::vector{sealed("att-1"), kCleared, sealed("own"), kCleared, kCleared, sealed("att-1")}));

    VaultSnapshot snapshot = snapshotOf(rows);
    snapshot.rawAttachments.push_back(rawRow(attachment("att-3"), {{"data", JSONValue(nullptr)}}));
    const VaultSnapshot hydrated = AttachmentFiles::hydrated(snapshot, store, onDisk, serverIds);
    EXPECT_EQ(dataOf(*hydrated.attachments),
              (std::vector{sealed("att-1"), kCleared, sealed("own"), kCleared, kCleared, sealed("att-1")}));
    ASSERT_TRUE(hydrated.rawAttachments[0].find("data"));
    EXPECT_EQ(*hydrated.rawAttachments[0].find("data"), *JSONValue::from(sealed("att-1")));
    // A row left unfilled keeps its data key absent; it does not gain a null.
    EXPECT_FALSE(hydrated.rawAttachments[1].find("data"));
    // att-3's raw rows are not missing (its typed row has ciphertext), so none is filled.
    EXPECT_EQ(*hydrated.rawAttachments.back().find("data"), JSONValue(nullptr));
}

TEST_F(AttachmentFilesTest, HydratingASnapshotWithAllCiphertextChangesNothing) {
    const VaultSnapshot snapshot = snapshotOf({attachment("att-1", sealed("1"))});
    // The file holds other ciphertext than the row, so a needless read that replaced the row's own
    // would show.
    ASSERT_TRUE(files().write(sealed("file"), "att-1"));
    EXPECT_EQ(AttachmentFiles::hydrated(snapshot, files(), {"att-1"}, {}), snapshot);
    EXPECT_EQ(AttachmentFiles::hydrated(VaultSnapshot{}, files(), {"att-1"}, {}), VaultSnapshot{});
}

TEST_F(AttachmentFilesTest, FillsOneRowWhenAnAttachmentIsOpened) {
    ASSERT_TRUE(files().write(sealed("file"), "att-1"));
    EXPECT_EQ(AttachmentFiles::filled(attachment("att-1", sealed("own")), files())->data, sealed("own"));
    EXPECT_EQ(AttachmentFiles::filled(attachment("att-1"), files())->data, sealed("file"));
    // The result is empty when neither row nor file has ciphertext, so a caller must test it
    // before use.
    EXPECT_EQ(AttachmentFiles::filled(attachment("att-missing"), files()), std::nullopt);
}

TEST_F(AttachmentFilesTest, MissingIdsAreThoseInNeitherRowNorFile) {
    VaultSnapshot snapshot = snapshotOf({attachment("att-1"), attachment("att-2"), attachment("att-3", sealed("3"))});
    snapshot.rawAttachments.push_back(rawRow(attachment("att-4")));
    // att-2 is on disk and att-3 carries its own ciphertext. att-1 is reported once, and att-4,
    // which exists only as a raw row, comes after the typed ones.
    EXPECT_EQ(AttachmentFiles::missingIds(snapshot, {"att-2"}), (std::vector<std::string>{"att-1", "att-4"}));
}

TEST_F(AttachmentFilesTest, PrunesFilesNoRowNamesAnyMore) {
    const AttachmentFileStore store = files();
    // The id "a/b" contains a path separator, yet ids() must give it back unchanged, so file names
    // have to be convertible back to ids.
    for (const char* id : {"att-1", "att-2", "a/b"}) ASSERT_TRUE(store.write(sealed(id), id));
    StringSet onDisk{"att-1", "att-2", "a/b", "att-gone", ""};

    // The same object serves as the record to update and as the set to keep.
    AttachmentFiles::prune(store, onDisk, onDisk);
    EXPECT_EQ(store.ids(), (StringSet{"att-1", "att-2", "a/b"})) << "a kept set equal to onDisk deletes nothing";

    // att-gone and the empty id leave the record although no file was written for them, and
    // att-unknown is not added to it just because it is to be kept.
    AttachmentFiles::prune(store, onDisk, {"att-1", "att-unknown"});
    EXPECT_EQ(onDisk, (StringSet{"att-1"}));
    EXPECT_EQ(store.ids(), (StringSet{"att-1"}));
}

}  // namespace
}  // namespace vevu
