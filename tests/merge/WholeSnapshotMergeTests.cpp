// Merging a whole vault fetched in the older one-document form with the copy
// this computer holds.
#include <gtest/gtest.h>

#include <string>

#include "SnapshotFixtures.hpp"
#include "merge/WholeSnapshotMerge.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

// The fraction matters to the starter test below, which expects a tombstone at 9000 and so shows
// that the time is cut, not rounded.
constexpr double kWholeMergeNow = 9000.75;

// Both texts are the inside of a snapshot object, without braces. The order of the arguments
// matters, because ties go to the second, remote one.
VaultSnapshot mergedWhole(std::string_view local, std::string_view remote, double now = kWholeMergeNow) {
    return VaultMerge::snapshots(document(local), document(remote), now);
}

// A row stays only if it is later than its tombstone: at 5 against a@5 it goes, at 6 it stays, and
// the tombstone is kept either way. Of the tombstones a@2 and a@6 the later one counts, and a note
// at 6 does not outlast it. A note with updatedAt 0 is compared by its createdAt, so 7 beats 6.
TEST(WholeSnapshotMerge, NotesOneVersionPerIdRemoteOnTiesAndStrictlyLaterThanTheirTombstone) {
    struct Case {
        const char* name;
        std::string local, remote;
        const char* notes;  // surviving ids with the brain of the kept version
        const char* tombs;  // deletedNotes, sorted by the merge's order
    };
    const std::vector<Case> cases = {
        {"equal stamps: remote", R"("notes":[)" + note("a", 5, R"(,"brainId":"L")") + "]",
         R"("notes":[)" + note("a", 5, R"(,"brainId":"R")") + "]", "a/R", ""},
        {"local strictly later", R"("notes":[)" + note("a", 6, R"(,"brainId":"L")") + "]",
         R"("notes":[)" + note("a", 5, R"(,"brainId":"R")") + "]", "a/L", ""},
        {"updatedAt 0 counts its createdAt", R"("notes":[)" + note("a", 0, R"(,"brainId":"L")", 7) + "]",
         R"("notes":[)" + note("a", 6, R"(,"brainId":"R")") + "]", "a/L", ""},
        {"deleted in the same millisecond", R"("notes":[)" + note("a", 5) + "]",
         R"("notes":[],"deletedNotes":[)" + tomb("a", 5) + "]", "", "a@5"},
        {"edited after its deletion", R"("notes":[)" + note("a", 6, R"(,"brainId":"L")") + "]",
         R"("notes":[],"deletedNotes":[)" + tomb("a", 5) + "]", "a/L", "a@5"},
        {"two tombstones, later remote one decides",
         R"("notes":[)" + note("a", 6) + R"(],"deletedNotes":[)" + tomb("a", 2) + "]",
         R"("notes":[],"deletedNotes":[)" + tomb("a", 6) + "]", "", "a@6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reads the merge back as the next load would, so a raw row left behind by mistake would
        // show up here as a note.
        const VaultSnapshot result = reloaded(mergedWhole(c.local, c.remote));
        std::string notes;
        for (const StoredNote& row : result.notes) notes += (notes.empty() ? "" : " ") + row.id + "/" + row.brainId;
        EXPECT_EQ(notes, c.notes);
        // Rows and raw rows must name the same ids in the same order.
        EXPECT_EQ(ids(result.notes), ids(result.rawNotes));
        // Dereferenced unchecked: the merge is expected to set this list even when neither side
        // sent one.
        EXPECT_EQ(tombs(*result.deletedNotes), c.tombs);
    }
}

TEST(WholeSnapshotMerge, BrainsByCreationTimeAndTagsAlwaysFromTheService) {
    // Both brains were created at 3 and the tie goes to remote, although the local snapshot is the
    // later one, at 50 against 10. The snapshot time has no say in it.
    const VaultSnapshot result = mergedWhole(R"("updatedAt":50,"brains":[{"id":"b","name":"Mine","createdAt":3}],)"
                                             R"("tags":[{"id":"t","name":{"v":1,"iv":"aXY=","data":"mine"}}])",
                                             R"("updatedAt":10,"brains":[{"id":"b","name":"Theirs","createdAt":3}],)"
                                             R"("tags":[{"id":"t","name":{"v":1,"iv":"aXY=","data":"theirs"}}])");
    ASSERT_EQ(result.brains.size(), 1U);
    EXPECT_EQ(result.brains[0].name, "Theirs");
    ASSERT_EQ(result.tags.size(), 1U);
    EXPECT_EQ(result.tags[0].name.data, "theirs");  // even though this computer's copy is newer
    // at(0) throws if the reload lost the tag, where an index would read past the end.
    EXPECT_EQ(reloaded(result).tags.at(0).name.data, "theirs");
}

TEST(WholeSnapshotMerge, TimesRevisionAndAlwaysPresentLists) {
    // The two values come from different snapshots: revision 7 from remote, and 100, the later
    // updatedAt, from local.
    const VaultSnapshot result = mergedWhole(R"("revision":5,"updatedAt":100)", R"("revision":7,"updatedAt":40)");
    EXPECT_EQ(result.revision, 7);
    EXPECT_EQ(result.updatedAt, 100);  // not the later current time
    // Neither input mentions these lists, yet the result has to hold them, empty but present.
    ASSERT_TRUE(result.attachments && result.deletedAttachments && result.deletedNotes && result.deletedTodos);
    EXPECT_TRUE(result.attachments->empty());
    // An empty tombstone list must also be written out, not skipped like an absent one.
    const JSONValue written = result.toJSON();
    for (const char* key : {"deletedAttachments", "deletedNotes", "deletedTodos"}) {
        EXPECT_TRUE(written.find(key)) << key;
    }
}

TEST(WholeSnapshotMerge, VaultConfigurationFromEitherPlaceAndNoneStaysNone) {
    // The configuration sits only in the settings of the older side. It must be found there all
    // the same and end up in both places of the result.
    const VaultSnapshot fromSettings =
        mergedWhole(R"("updatedAt":1,"settings":{"vault":)" + config("c2FsdA==") + "}", R"("updatedAt":2)");
    ASSERT_TRUE(fromSettings.vault);
    EXPECT_EQ(fromSettings.vault->passphraseSalt, "c2FsdA==");
    EXPECT_EQ(fromSettings.settings.vault, fromSettings.vault);

    // A merge must not make up a configuration, neither at the top level nor through
    // resolvedVault.
    const VaultSnapshot none = mergedWhole(R"("updatedAt":1)", R"("updatedAt":2)");
    EXPECT_FALSE(none.vault);
    EXPECT_FALSE(none.resolvedVault());
}

// At 5 against 5 the remote value of "shared" wins; with local at 6 the local one does. The texts
// also pin the key order: the local keys come first and the remote ones that local lacks follow,
// whichever side supplies the values.
TEST(WholeSnapshotMerge, ExtrasKeepEveryKeyAndTheNewerSideWinsSharedOnes) {
    const std::string local = R"("updatedAt":5,"shared":"L","mine":1)";
    const std::string remote = R"("updatedAt":5,"shared":"R","theirs":2)";
    const VaultSnapshot remoteNewer = mergedWhole(local, remote);
    EXPECT_EQ(toJSONText(JSONValue(remoteNewer.extras)), R"({"shared":"R","mine":1,"theirs":2})");
    const VaultSnapshot localNewer = mergedWhole(R"("updatedAt":6,"shared":"L","mine":1)", remote);
    EXPECT_EQ(toJSONText(JSONValue(localNewer.extras)), R"({"shared":"L","mine":1,"theirs":2})");
}

TEST(WholeSnapshotMerge, TodoTemplateDeletedOnTheOtherSideLeavesWithItsTombstoneKept) {
    // Row and tombstone are both stamped 4, and as with notes a tie counts as deleted.
    const VaultSnapshot result = mergedWhole(R"("todoTemplates":[{"id":"tpl","updatedAt":4}])",
                                             R"("deletedTodoTemplates":[)" + tomb("tpl", 4) + "]");
    EXPECT_TRUE(result.todoTemplates.empty());
    EXPECT_EQ(tombs(result.deletedTodoTemplates), "tpl@4");
}

TEST(WholeSnapshotMerge, StarterRowsTheOtherSideMovedOnFromGoWithOneTombstoneEach) {
    const std::string starters = note("note-capture", 1) + "," + note("note-work", 1);
    // Local holds nothing but starters and remote has "mine", so both starters go. The tombstone
    // note-work@0 is older than its row at 1 and would not have removed it by itself; that row
    // leaves as an orphan and keeps the old tombstone. For note-capture the latest of 20, 30 and
    // 9000.75 is cut to 9000.
    const VaultSnapshot result =
        mergedWhole(R"("updatedAt":20,"notes":[)" + starters + R"(],"deletedNotes":[)" + tomb("note-work", 0) + "]",
                    R"("updatedAt":30,"notes":[)" + note("mine", 2) + "]");
    EXPECT_EQ(ids(result.notes), "mine");
    // The existing tombstone is not doubled; the new one is stamped the later
    // of both snapshot times and the current time cut to whole milliseconds.
    EXPECT_EQ(tombs(*result.deletedNotes), "note-work@0 note-capture@9000");
    // The raw copies of the starters must be gone too, or the reload would bring them back.
    const VaultSnapshot reread = reloaded(result);
    EXPECT_EQ(ids(reread.rawNotes), "mine");

    // Here the local snapshot time, 20000, is later than the current time and becomes the stamp.
    const VaultSnapshot laterSnapshot = mergedWhole(R"("updatedAt":20000,"notes":[)" + note("note-capture", 1) + "]",
                                                    R"("updatedAt":30,"notes":[)" + note("mine", 2) + "]");
    EXPECT_EQ(tombs(*laterSnapshot.deletedNotes), "note-capture@20000");

    // note-work is on one side only, but the other side holds nothing except a starter, so it has
    // no row of its own and nothing is orphaned.
    const VaultSnapshot onlyStarters =
        mergedWhole(R"("notes":[)" + starters + "]", R"("notes":[)" + note("note-capture", 1) + "]");
    EXPECT_EQ(ids(onlyStarters.notes), "note-capture note-work");
    EXPECT_TRUE(onlyStarters.deletedNotes->empty());
}

// The raw copy of a row the merge removed must go too: the next load reads
// every raw row back as a row, so a kept copy would undo the deletion.
TEST(WholeSnapshotMerge, RawCopiesOfRemovedRowsAreDroppedAndEveryOtherRawRowKept) {
    // These three have an id and a time but cannot be read as notes, so they live on only as raw
    // rows. Tombstones still apply to them: u-old at 3 falls to its tombstone at 3, u-new at 9
    // outlasts the one at 8, and u-free has none.
    const std::string unreadableOld = R"({"id":"u-old","updatedAt":3,"future":true})";
    const std::string unreadableNew = R"({"id":"u-new","updatedAt":9,"future":true})";
    const std::string unreadableFree = R"({"id":"u-free","updatedAt":1,"future":true})";
    // Two readable rows leave for different reasons: "gone" at 4 has a tombstone at 4, and
    // note-quote is a starter that remote, with "theirs", does not hold.
    const VaultSnapshot result =
        mergedWhole(R"("updatedAt":10,"notes":[)" + note("gone", 4, R"(,"later":"key")") + "," +
                        note("kept", 4, R"(,"later":"key")") + "," + unreadableOld + "," + unreadableNew + "," +
                        unreadableFree + "," + note("note-quote", 1) + "]",
                    R"("updatedAt":20,"notes":[)" + note("theirs", 2) + R"(],"deletedNotes":[)" + tomb("gone", 4) +
                        "," + tomb("u-old", 3) + "," + tomb("u-new", 8) + "]");
    EXPECT_EQ(ids(result.rawNotes), "kept u-new u-free theirs");
    const VaultSnapshot reread = reloaded(result);
    // The unreadable rows are missing here but present among the raw rows checked next.
    EXPECT_EQ(ids(reread.notes), "kept theirs");
    EXPECT_EQ(ids(reread.rawNotes), "kept u-new u-free theirs");
    // "later" is a key the note model does not know; it survives because the raw row is kept
    // beside the parsed one.
    EXPECT_EQ(*rowWithId(reread.rawNotes, "kept")->find("later"), JSONValue("key"));

    // Merging the reloaded result with the service's copy again brings none back.
    const VaultSnapshot again = VaultMerge::snapshots(reread, document(R"("updatedAt":20)"), kWholeMergeNow);
    EXPECT_EQ(ids(reloaded(again).rawNotes), "kept u-new u-free theirs");
}

TEST(WholeSnapshotMerge, AttachmentsKeepSealedBytesAndLoseTheRawCopyOfADeletedRow) {
    // For att-1 the remote row at 3 is later than the local one at 2, yet the sealed bytes that
    // only local brings must be kept. att-2 at 2 meets a tombstone at 2 and goes.
    const VaultSnapshot result = mergedWhole(
        R"("attachments":[)" + attachment("att-1", 2, true) + "," + attachment("att-2", 2, true) + "]",
        R"("attachments":[)" + attachment("att-1", 3, false) + R"(],"deletedAttachments":[)" + tomb("att-2", 2) + "]");
    const VaultSnapshot reread = reloaded(result);
    EXPECT_EQ(ids(*reread.attachments), "att-1");
    EXPECT_EQ(ids(reread.rawAttachments), "att-1");
    // The bytes come from local while the time checked next comes from remote, so the kept row
    // combines the two.
    EXPECT_EQ(reread.attachments->front().data.data, "att-1");
    EXPECT_EQ(reread.attachments->front().updatedAt, 3);
}

}  // namespace
}  // namespace vevu
