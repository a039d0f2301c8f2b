// The snapshot split into one part per row collection and put back together.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EncodedParts.hpp"
#include "model/JSONWriter.hpp"
#include "model/SnapshotTestSupport.hpp"
#include "storage/SnapshotRowFiles.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;
using fixtures::storage::encodeAll;
using Key = VaultSnapshot::CodingKeys;
using Names = std::vector<std::string>;

// A snapshot with rows in typed, optional, tombstone and untyped collections,
// unknown row and top-level keys, and some collections left empty.
const std::string kDocument =
    R"({"revision":7,"updatedAt":9.5,"vault":)" + kVault +
    R"(,"brains":[{"id":"brain-a","name":"A","createdAt":1,"hue":3}],"notes":[)" +
    noteRow("note-1", R"(,"mood":"calm")") + "," + noteRow("note-2") + R"(],)" + R"("attachments":[)" +
    attachmentRow("att-1") + R"(],)" + R"("deletedNotes":[{"id":"note-0","deletedAt":4,"why":"merged"}],)" +
    R"("people":[{"id":"person-1","name":"Ann"}],)" + R"("deletedPeople":[{"id":"person-0","deletedAt":2}],)" +
    R"("settings":{"weekStart":"monday"},"futureKey":{"x":1}})";

// Copies the snapshot into shared, read-only ownership, the form rowParts takes, so the caller's
// own object stays free to change.
std::shared_ptr<const VaultSnapshot> shared(const VaultSnapshot& s) { return std::make_shared<const VaultSnapshot>(s); }

// The parts written out, as the store would load them back.
TEST(SnapshotRowParts, OnePartPerRowKeyHoldingWhatTheDocumentHoldsUnderIt) {
    const VaultSnapshot snapshot = decode(kDocument);
    const std::vector<VaultFilePart> parts = rowParts(shared(snapshot), "snapshot.");
    const JSONValue document = snapshot.toJSON();

    ASSERT_EQ(parts.size(), VaultSnapshot::rowKeys.size());
    // Parts and rowKeys are walked by one index, so the order of the parts is checked along with
    // their names.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string key(VaultSnapshot::rowKeys[i]);
        EXPECT_EQ(parts[i].name, "snapshot." + key);
        const JSONValue* inDocument = document.find(key);
        // A collection the document leaves out still gets a part, with the text null, so the
        // number of parts does not depend on which collections hold rows.
        EXPECT_EQ(parts[i].encode(), inDocument ? writtenText(*inDocument) : "null") << key;
    }
}

TEST(SnapshotRowParts, EmptyCollectionsAreWrittenAsTheDocumentWouldAndReadBack) {
    VaultSnapshot head = decode("{}");
    const VaultSnapshot empty = decode("{}");
    const LoadedParts files = encodeAll(rowParts(shared(empty), "s."));
    // Empty collections have two spellings, each following the document: notes and deletedNotes
    // are written as an empty list, while attachments and people are left out there and so become
    // null.
    EXPECT_EQ(files.at("s.notes"), "[]");
    EXPECT_EQ(files.at("s.attachments"), "null");
    EXPECT_EQ(files.at("s.deletedNotes"), "[]");
    EXPECT_EQ(files.at("s.people"), "null");

    // An empty result means that every key was restored, those spelled null included.
    EXPECT_EQ(restoreRows(head, "s.", files), Names{});
    EXPECT_EQ(head, empty);
}

TEST(SnapshotRowParts, AHeadAndItsRowPartsGiveBackTheSnapshot) {
    // As written once: raw rows that already hold what their typed rows add,
    // so that reading the parts back gives equal raw rows, not only equal text.
    const VaultSnapshot snapshot = decode(reencode(kDocument));
    VaultSnapshot restored = withoutRows(snapshot);
    // Guards the test itself: if the head still held its rows, the comparison below would pass
    // even if restoring did nothing.
    ASSERT_NE(restored, snapshot);

    EXPECT_EQ(restoreRows(restored, "snapshot.", encodeAll(rowParts(shared(snapshot), "snapshot."))), Names{});
    EXPECT_EQ(restored, snapshot);
    EXPECT_EQ(restored.toJSONText(), reencode(kDocument)) << "unknown row keys survive";
}

TEST(SnapshotRowParts, WithoutRowsEmptiesExactlyTheRowCollections) {
    const VaultSnapshot snapshot = decode(kDocument);
    VaultSnapshot expected = snapshot;
    // The expected head is built field by field from an empty snapshot, apart from withoutRows, so
    // clearing too much shows up as well as clearing too little.
    for (const Key key : VaultSnapshot::rowCodingKeys) expected.copyField(key, VaultSnapshot::empty());

    const VaultSnapshot head = withoutRows(snapshot);
    EXPECT_EQ(head, expected);
    EXPECT_EQ(head.revision, 7);
    EXPECT_EQ(head.extras.size(), 1u);
    EXPECT_TRUE(head.rawNotes.empty());
    // This collection is optional, and emptied means absent here, not present with no rows.
    EXPECT_FALSE(head.deletedNotes.has_value());
}

TEST(SnapshotRowParts, APartIsEqualToAnotherExactlyWhenItsOwnCollectionIs) {
    const VaultSnapshot before = decode(kDocument);
    VaultSnapshot after = before;
    // The parts of the two snapshots have to differ although the raw note is the same in both, so
    // comparing raw rows alone would miss this change.
    after.notes[1].updatedAt = 99;  // only the typed row: the raw rows still agree
    const std::vector<VaultFilePart> old = rowParts(shared(before), "snapshot.");
    const std::vector<VaultFilePart> changed = rowParts(shared(after), "snapshot.");

    for (std::size_t i = 0; i < old.size(); ++i) {
        // The two sides come from separate copies, so equality has to rest on contents, not on
        // sharing one snapshot. It must fail for notes and hold for every other key.
        EXPECT_EQ(old[i].value == changed[i].value, VaultSnapshot::rowKeys[i] != "notes") << old[i].name;
    }
    // Parts of one snapshot under different keys never compare equal.
    EXPECT_FALSE(old[0].value == old[1].value);
}

TEST(SnapshotRowParts, RestoreReportsPartsThatAreMissingUnreadableOrEmptiedByReading) {
    // The bytes stand for a loaded deletedPeople part; restored tells whether that key should be
    // missing from the report.
    struct Case {
        std::string label;
        std::string bytes;
        bool restored;
    };
    // A text may restore to no rows only if it is plainly an empty collection: null, even with
    // white space around it, or exactly "[]". So "[ ]" is reported although it is valid JSON, as
    // is a list whose rows all fail to read, since taking either as empty could pass off lost rows
    // as none.
    const std::vector<Case> cases{
        {"null with white space", " null\n", true},
        {"empty list", "[]", true},
        {"empty list written otherwise", "[ ]", false},
        {"rows", R"([{"id":"person-0","deletedAt":2}])", true},
        {"an object for a list", "{}", false},
        {"empty file", "", false},
        {"truncated", R"([{"id":"person-0","dele)", false},
        {"not JSON", "garbage", false},
        {"rows the reader drops", R"([{"id":7},{"deletedAt":2}])", false},
        {"a second key smuggled in", R"([], "notes": [])", false},
    };
    for (const Case& c : cases) {
        VaultSnapshot snapshot = decode(kDocument);
        // The document holds person-0 here, so a failed restore that cleared the collection would
        // be noticed.
        const std::vector<Tombstone> before = snapshot.deletedPeople;
        const Names notRestored = restoreRows(snapshot, "p.", {{"p.deletedPeople", c.bytes}});

        const bool reported = std::find(notRestored.begin(), notRestored.end(), "deletedPeople") != notRestored.end();
        EXPECT_EQ(reported, !c.restored) << c.label;
        // Only one part is loaded, so every other key is reported as missing. The count is one
        // less than the number of keys if the part was restored, and the full number if not.
        EXPECT_EQ(notRestored.size(), VaultSnapshot::rowKeys.size() - (c.restored ? 1 : 0)) << c.label;
        if (!c.restored) {
            EXPECT_EQ(snapshot.deletedPeople, before) << c.label << ": left as it was";
        }
        // No part was given for notes, so both stay, even when the bytes try to bring in a notes
        // list of their own.
        EXPECT_EQ(snapshot.notes.size(), 2u) << c.label;
    }
}

TEST(SnapshotRowParts, WithNothingLoadedEveryKeyIsReportedInOrder) {
    VaultSnapshot snapshot = decode(kDocument);
    const Names notRestored = restoreRows(snapshot, "snapshot.", {});
    EXPECT_EQ(notRestored, Names(VaultSnapshot::rowKeys.begin(), VaultSnapshot::rowKeys.end()));
    // Reporting a key must leave its rows alone, so with nothing loaded the snapshot is unchanged.
    EXPECT_EQ(snapshot, decode(kDocument));
}

TEST(SnapshotRowParts, UnreadablePartsAreThoseReportedThatExist) {
    VaultSnapshot head = decode("{}");
    // One part is cut short, one is a good empty list, and one is an object where a list belongs.
    const LoadedParts loaded{{"snapshot.notes", "[1"}, {"snapshot.brains", "[]"}, {"snapshot.tags", "{}"}};
    const Names notRestored = restoreRows(head, "snapshot.", loaded);
    // The report also names the keys that had no part at all. Only those with a loaded part are
    // kept here, under their full part names, and brains is not among them because it was
    // restored.
    EXPECT_EQ(unreadableRowParts("snapshot.", loaded, notRestored), (Names{"snapshot.notes", "snapshot.tags"}));
}

}  // namespace
}  // namespace vevu
