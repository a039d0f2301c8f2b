/*
 * Exercises access to a snapshot by document key: reading what one key would write, comparing it
 * between two snapshots, and copying or moving it across. Rows such as notes exist twice, as typed
 * rows and as raw JSON rows, and these operations have to treat the two together. Revision, update
 * time, vault and settings form the head, which is not handled this way, so a rebuild transfers
 * the row keys and then sets the revision separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "SnapshotTestSupport.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;
using Key = VaultSnapshot::CodingKeys;

TEST(VaultSnapshotKeys, RowKeysAreTheDocumentKeysButTheHead) {
    ASSERT_EQ(VaultSnapshot::rowKeys.size(), VaultSnapshot::rowCodingKeys.size());
    for (std::size_t i = 0; i < VaultSnapshot::rowKeys.size(); ++i) {
        EXPECT_EQ(VaultSnapshot::keyName(VaultSnapshot::rowCodingKeys[i]), VaultSnapshot::rowKeys[i]);
        EXPECT_EQ(VaultSnapshot::codingKey(VaultSnapshot::rowKeys[i]), VaultSnapshot::rowCodingKeys[i]);
    }
    for (Key key : VaultSnapshot::allCodingKeys) {
        EXPECT_EQ(VaultSnapshot::codingKey(VaultSnapshot::keyName(key)), key);
    }
    // Lookup is case-sensitive and knows document keys only, not member names such as `rawNotes`
    // and `extras`.
    EXPECT_EQ(VaultSnapshot::codingKey("Notes"), std::nullopt);
    EXPECT_EQ(VaultSnapshot::codingKey("rawNotes"), std::nullopt);
    EXPECT_EQ(VaultSnapshot::codingKey("extras"), std::nullopt);
}

// Turns a missing value into a marker that is not valid JSON, so a key left out cannot be mistaken
// for a written empty list.
std::string field(const VaultSnapshot& s, Key key) {
    const std::optional<JSONValue> value = s.encodableField(key);
    return value ? writtenText(*value) : "<absent>";
}

TEST(VaultSnapshotFields, EncodableFieldTellsWhatTheDocumentHoldsUnderEachKey) {
    const VaultSnapshot empty = VaultSnapshot::empty();
    const VaultSnapshot read = decode(R"({"revision":3,"attachments":[{"id":"a"}],"people":[{"p":1}],)"
                                      R"("deletedPeople":[{"id":"p","deletedAt":1}],"todoTemplates":[]})");
    struct Case {
        Key key;
        const char* onEmpty;
        const char* onRead;
    };
    const Case cases[] = {
        {Key::brains, "[]", "[]"},
        {Key::notes, "[]", "[]"},
        {Key::attachments, "<absent>", R"([{"id":"a"}])"},
        {Key::deletedNotes, "<absent>", "[]"},
        {Key::deletedTodos, "<absent>", "[]"},
        {Key::people, "<absent>", R"([{"p":1}])"},
        {Key::todoTemplates, "<absent>", "<absent>"},
        {Key::deletedPeople, "<absent>", R"([{"id":"p","deletedAt":1}])"},
        {Key::deletedMailMessages, "<absent>", "<absent>"},
        {Key::revision, "<absent>", "<absent>"},
        {Key::updatedAt, "<absent>", "<absent>"},
        {Key::vault, "<absent>", "<absent>"},
        {Key::settings, "<absent>", "<absent>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(empty, c.key), c.onEmpty) << VaultSnapshot::keyName(c.key);
        EXPECT_EQ(field(read, c.key), c.onRead) << VaultSnapshot::keyName(c.key);
    }
    // A present but empty typed attachment list with no raw rows is left out.
    VaultSnapshot emptyAttachments;
    emptyAttachments.attachments.emplace();
    EXPECT_EQ(field(emptyAttachments, Key::attachments), "<absent>");
}

TEST(VaultSnapshotFields, EncodableFieldOverlaysTypedRowsOnRawRows) {
    VaultSnapshot s = decode(R"({"notes":[)" + noteRow("n1", R"(,"mood":"calm")") + "]}");
    // Only the typed row changes here. The written row then takes the new `brainId` from the typed
    // side and keeps `mood` from the raw side.
    s.notes[0].brainId = "moved";
    const JSONValue notes = *s.encodableField(Key::notes);
    const JSONValue& row = (*notes.arrayValue())[0];
    EXPECT_EQ(*row.find("brainId"), JSONValue("moved"));
    EXPECT_EQ(*row.find("mood"), JSONValue("calm"));

    // Attachments with no typed list but raw rows write the raw rows.
    VaultSnapshot rawOnly;
    rawOnly.rawAttachments = *JSONValue::parse("[1,{\"id\":\"x\"}]").arrayValue();
    EXPECT_EQ(field(rawOnly, Key::attachments), R"([1,{"id":"x"}])");
}

TEST(VaultSnapshotFields, SameFieldComparesTypedAndRawListsAndAbsence) {
    const VaultSnapshot a = decode(R"({"notes":[)" + noteRow("n1") + "]}");
    VaultSnapshot rawDiffers = a;
    // The typed rows stay equal, so the difference comes from the raw list alone.
    rawDiffers.rawNotes[0].objectValue()->set("x", JSONValue(1));
    EXPECT_TRUE(a.sameField(Key::notes, a));
    EXPECT_FALSE(a.sameField(Key::notes, rawDiffers));

    VaultSnapshot typedDiffers = a;
    typedDiffers.notes[0].brainId = "other";
    EXPECT_FALSE(a.sameField(Key::notes, typedDiffers));

    const VaultSnapshot absent = VaultSnapshot::empty();
    const VaultSnapshot present = decode("{}");
    // Decoding `{}` gives a `deletedNotes` list that is present but empty, which differs from
    // none, and leaves `deletedPeople` absent on both sides.
    EXPECT_FALSE(absent.sameField(Key::deletedNotes, present));
    EXPECT_TRUE(absent.sameField(Key::deletedPeople, present));
    VaultSnapshot emptyAttachments;
    emptyAttachments.attachments.emplace();
    // Both sides would write no `attachments` key, yet a present empty list and no list count as
    // different.
    EXPECT_FALSE(absent.sameField(Key::attachments, emptyAttachments));

    // The head keys are never parts: always the same.
    VaultSnapshot other;
    other.revision = 9;
    other.settings.weekStart = "monday";
    for (Key key : {Key::revision, Key::updatedAt, Key::vault, Key::settings}) {
        EXPECT_TRUE(absent.sameField(key, other));
    }
}

TEST(VaultSnapshotFields, CopyFieldMovesTheRawListWithTheTypedList) {
    const VaultSnapshot source = decode(R"({"revision":5,"notes":[)" + noteRow("n1") + R"(],"emails":[1],)" +
                                        R"("deletedNotes":[{"id":"n0","deletedAt":1}]})");
    VaultSnapshot head = VaultSnapshot::empty();
    for (Key key : VaultSnapshot::rowCodingKeys) head.copyField(key, source);
    for (Key key : VaultSnapshot::rowCodingKeys) {
        EXPECT_TRUE(head.sameField(key, source)) << VaultSnapshot::keyName(key);
    }
    EXPECT_EQ(head.rawNotes.size(), 1u);
    head.copyField(Key::revision, source);
    // The call has no effect for a head key: `source` has revision 5, and `head` stays at 0.
    EXPECT_EQ(head.revision, 0);
    // Copying every part and the head fields rebuilds the snapshot.
    head.revision = source.revision;
    EXPECT_EQ(head, source);

    // Taking every part does the same without copying.
    VaultSnapshot taken = VaultSnapshot::empty();
    for (Key key : VaultSnapshot::allCodingKeys) {
        // The donor is moved from, so each key gets a fresh copy of `source`.
        VaultSnapshot donor = source;
        taken.takeField(key, std::move(donor));
    }
    taken.revision = source.revision;
    EXPECT_EQ(taken, source);
}

}  // namespace
}  // namespace vevu
