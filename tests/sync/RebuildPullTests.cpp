// A pull that rebuilds the vault from the record log: what of the local vault
// it keeps, and the synced table it leaves for the next push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordPullFixture.hpp"
#include "model/JSONWriter.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::idsOf;
using recordsync::keysText;
using recordsync::noteRow;
using recordsync::todoRow;
using recordsync::vaultOf;

// Between the stamps of the local rows below: 5000 and 9000 are later and may be kept, 500 is
// earlier and may not.
constexpr double kKeepAfter = 1000;

// A tag row has no time stamp, so nothing about its age can keep it; only a kept note that names
// it brings it along.
std::string tagRow(std::string_view id) {
    return R"({"id":")" + std::string(id) + R"(","name":{"v":1,"iv":"aXY=","data":"ZGF0YQ=="}})";
}

// Created at 1, long before kKeepAfter, so when this brain is kept it is because of the draft and
// not because of its own age.
std::string brainRow(std::string_view id) {
    return R"({"id":")" + std::string(id) + R"(","name":"Work","color":"#112233","createdAt":1})";
}

// Stamped 1, so an attachment too survives only through its note. The sealed data and the member
// "unknown" are there to be looked for again in the rebuilt vault.
std::string keptAttachmentRow(std::string_view id, std::string_view noteId) {
    return R"({"id":")" + std::string(id) + R"(","noteId":")" + std::string(noteId) +
           R"(","kind":"file","mimeType":"text/plain","filename":{"v":1,"iv":"aXY=","data":"ZGF0YQ=="},"size":4,"createdAt":1,"updatedAt":1,"data":{"v":1,"iv":"aXY=","data":"Ynl0ZXM="},"unknown":"kept"})";
}

// A local vault with a draft note written after the last sync, naming a
// brain, two tags and a person, with an attachment; notes and todos older
// than that; a note the log deleted; a note the log has; and unknown keys.
VaultSnapshot localVaultWithDraft() {
    // "tag-nowhere" is named by the draft but is in no list, so it must never turn into a kept
    // key. "tag-unused" and "p-unused" are the reverse: they exist, but no note names them.
    return vaultOf(
        R"({"revision":4,"notes":[)" +
        noteRow(
            "draft", 5000,
            R"("brainId":"brain-local","tagIds":["tag-local","tag-shared","tag-nowhere"],"personIds":["p-local","p-shared"],"unknown":"kept")") +
        "," + noteRow("stale", 500) + "," + noteRow("deleted-there", 9000) + "," + noteRow("on-log", 9000) +
        R"(],"todos":[)" + todoRow("todo-new", 5000) + "," + todoRow("todo-old", 500) + "," +
        todoRow("todo-deleted-there", 9000) + R"(],"tags":[)" + tagRow("tag-local") + "," + tagRow("tag-shared") + "," +
        tagRow("tag-unused") + R"(],"brains":[)" + brainRow("brain-local") + R"(],"attachments":[)" +
        keptAttachmentRow("att-draft", "draft") + "," + keptAttachmentRow("att-stale", "stale") +
        R"(],"people":[{"id":"p-local","name":"Ana"},{"id":"p-shared","name":"Bo"},{"id":"p-unused"}],"mystery":1})");
}

class RebuildPull : public RecordPullTest {
protected:
    // The log: the shared tag and person, the note "on-log" in an older
    // version, and deletions of "deleted-there" and "todo-deleted-there".
    void SetUp() override {
        RecordPullTest::SetUp();
        // The local copies of both deleted rows are stamped 9000, well after kKeepAfter, so these
        // records check that a recent stamp does not bring back what the log deleted.
        appendRecords({
            recordText("tags", "tag-shared", tagRow("tag-shared")),
            recordText("people", "p-shared", R"({"id":"p-shared","name":"Bo, pulled"})"),
            recordText("notes", "on-log", noteRow("on-log", 100)),
            recordText("deletedNotes", "deleted-there", R"({"id":"deleted-there","deletedAt":1})"),
            recordText("deletedTodos", "todo-deleted-there", R"({"id":"todo-deleted-there","deletedAt":1})"),
        });
    }
};

TEST_F(RebuildPull, RecentLocalRowsTheLogLacksSurviveAndStayUnsent) {
    const VaultSnapshot local = localVaultWithDraft();
    // The state has no synced table, and the stamp alone decides how recent a local row must be.
    const auto result = pull(local, RecordSyncState::make(std::nullopt, {}, 0, false), kKeepAfter);
    ASSERT_TRUE(result);
    const VaultSnapshot& rebuilt = result->snapshot;

    // The log's rows first, then the kept local ones in local order.
    EXPECT_EQ(rowIds(rebuilt.notes), "on-log draft");
    // The log's version wins although the local one is stamped 9000: a row the log has is never
    // taken from the local vault.
    EXPECT_EQ(rebuilt.notes.front().updatedAt, 100);
    EXPECT_EQ(rowIds(rebuilt.todos), "todo-new");
    // "tag-local" comes along because the draft names it, while "tag-shared" is already there from
    // the log and is not added twice.
    EXPECT_EQ(rowIds(rebuilt.tags), "tag-shared tag-local");
    EXPECT_EQ(rowIds(rebuilt.brains), "brain-local");
    ASSERT_TRUE(rebuilt.attachments);
    // "att-stale" hangs on the note "stale", which was not kept.
    EXPECT_EQ(rowIds(*rebuilt.attachments), "att-draft");
    EXPECT_EQ(idsOf(rebuilt.people), "p-shared p-local");
    EXPECT_EQ(toJSONText(rebuilt.people.front()), R"({"id":"p-shared","name":"Bo, pulled"})");
    // Unknown keys at the top of the local vault are dropped, unlike unknown members inside a kept
    // row.
    EXPECT_EQ(recordsync::memberText(rebuilt, "mystery"), "-");
    // One more than the local revision of 4.
    EXPECT_EQ(rebuilt.revision, 5);

    // Kept rows are written with what this build does not know of them.
    const std::string notes = recordsync::memberText(rebuilt, "notes");
    const std::string attachments = recordsync::memberText(rebuilt, "attachments");
    EXPECT_NE(notes.find(R"("unknown":"kept")"), std::string::npos) << notes;
    EXPECT_NE(attachments.find(R"("unknown":"kept")"), std::string::npos) << attachments;
    EXPECT_NE(attachments.find("Ynl0ZXM="), std::string::npos) << attachments;

    // Every row is synced but the kept ones, which the next push sends.
    const StringSet kept = {"notes:draft",        "todos:todo-new",        "tags:tag-local",
                            "brains:brain-local", "attachments:att-draft", "people:p-local"};
    // Starts from the hashes of the whole rebuilt vault and takes the kept keys out. Each key is
    // checked before it is erased, since erasing a key that is not there would pass unnoticed.
    RecordChanges::Synced expected = RecordChanges::hashes(rebuilt);
    for (const std::string& key : kept) {
        EXPECT_TRUE(expected.contains(key)) << key;
        expected.erase(key);
    }
    // A key missing from the table counts as never sent, which is what makes the next push send
    // the row.
    EXPECT_EQ(result->state.syncedRows, expected);
    EXPECT_TRUE(result->state.syncedRows->contains("notes:on-log"));
    EXPECT_TRUE(result->state.rebased);
    EXPECT_EQ(result->state.reread, RecordSyncState::rereadVersion);
    // The rebuilt vault now has each row worth keeping, so asking again finds nothing more to
    // keep.
    EXPECT_EQ(keysText(RecordSyncEngine::localKeysToKeep(local, rebuilt, kKeepAfter)), "");
}

// Without a positive stamp there is no way to tell recent rows from old ones, so even the draft at
// 5000 is dropped and the vault is just what the log gives.
TEST_F(RebuildPull, AStampOfZeroOrLessKeepsNoLocalRow) {
    for (const double keepAfter : {0.0, -1.0}) {
        SCOPED_TRACE(keepAfter);
        // The table passed in has an entry for "notes:stale", a row that the rebuilt vault lacks.
        // The result must not contain it: the table is made anew, not merged with the old one.
        const auto result =
            pull(localVaultWithDraft(),
                 RecordSyncState::make(RecordChanges::Synced{{"notes:stale", "x"}}, {}, 0, false), keepAfter);
        ASSERT_TRUE(result);
        EXPECT_EQ(rowIds(result->snapshot.notes), "on-log");
        EXPECT_EQ(rowIds(result->snapshot.todos), "");
        EXPECT_EQ(idsOf(result->snapshot.people), "p-shared");
        // No row was kept, so no key is left out of the table and nothing waits for the next push.
        EXPECT_EQ(result->state.syncedRows, RecordChanges::hashes(result->snapshot));
    }
}

TEST_F(RebuildPull, TheRebuiltVaultKeepsTheLocalConfigurationAndSettings) {
    const std::string config =
        R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":1000,"passphraseSalt":"c2FsdA==","recoverySalt":"cg==","passphraseWrap":{"v":1,"iv":"aXY=","data":"ZA=="},"recoveryWrap":{"v":1,"iv":"aXY=","data":"ZA=="},"verifier":{"v":1,"iv":"aXY=","data":"ZA=="}})";
    VaultSnapshot local = vaultOf(R"({"revision":0,"settings":{"vault":)" + config + "}}");
    ASSERT_TRUE(local.settings.vault);
    // Only the settings carry the configuration.
    local.vault.reset();
    // The log has no vault record and local.vault is empty, so the configuration in the result can
    // only come from the local settings.
    const auto result = pull(local, RecordSyncState::make(std::nullopt, {}, 0, false), kKeepAfter);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->snapshot.vault, local.settings.vault);
    EXPECT_EQ(result->snapshot.settings, local.settings);
}

TEST(KeptLocalRows, OnlyNotesBringWhatTheyNameAndOnlyWhatTheLogLacks) {
    const VaultSnapshot local = localVaultWithDraft();
    const VaultSnapshot empty = VaultSnapshot::empty();
    struct Case {
        const char* name;
        VaultSnapshot base;
        double keepAfter;
        const char* keys;
    };
    const std::vector<Case> cases = {
        {"empty log", empty, kKeepAfter,
         "attachments:att-draft brains:brain-local notes:deleted-there notes:draft notes:on-log people:p-local "
         "people:p-shared tags:tag-local tags:tag-shared todos:todo-deleted-there todos:todo-new"},
        {"a later stamp keeps less", empty, 6000, "notes:deleted-there notes:on-log todos:todo-deleted-there"},
        {"a changed note equal to the stamp stays out", empty, 9000, ""},
        {"the log has the notes, so nothing they name comes along",
         vaultOf(R"({"notes":[)" + noteRow("draft", 1) + "," + noteRow("deleted-there", 1) + "," +
                 noteRow("on-log", 1) + "]}"),
         kKeepAfter, "todos:todo-deleted-there todos:todo-new"},
        {"the log has what the note names",
         vaultOf(
             R"({"tags":[)" + tagRow("tag-local") + R"(],"brains":[)" + brainRow("brain-local") +
             R"(],"attachments":[)" + keptAttachmentRow("att-draft", "draft") +
             R"(],"people":[{"id":"p-local"},{"id":"p-shared"}],"deletedNotes":[{"id":"deleted-there","deletedAt":1},{"id":"on-log","deletedAt":1}],"deletedTodos":[{"id":"todo-new","deletedAt":1},{"id":"todo-deleted-there","deletedAt":1}]})"),
         kKeepAfter, "notes:draft tags:tag-shared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keysText(RecordSyncEngine::localKeysToKeep(local, c.base, c.keepAfter)), c.keys);
    }
}

// Carrying does not judge age: it adds whatever keys it is given, here even rows stamped 500.
TEST(KeptLocalRows, CarryingAppendsInLocalOrderAndLeavesAnAbsentListAlone) {
    const VaultSnapshot local = localVaultWithDraft();
    const VaultSnapshot base = vaultOf(R"({"notes":[)" + noteRow("log-note", 1) + "]}");
    EXPECT_EQ(RecordSyncEngine::carryingKeptRows({}, local, base), base);

    const VaultSnapshot carried =
        RecordSyncEngine::carryingKeptRows({"notes:stale", "notes:draft", "todos:todo-old"}, local, base);
    // The order is that of the local list, where the draft stands before "stale", and not that of
    // the key set.
    EXPECT_EQ(rowIds(carried.notes), "log-note draft stale");
    EXPECT_EQ(rowIds(carried.todos), "todo-old");
    // The base has no attachment list and no attachment was carried, so the list stays absent
    // instead of becoming an empty one.
    EXPECT_FALSE(carried.attachments);
    // The raw rows must grow along with the typed ones and in the same order.
    EXPECT_EQ(idsOf(carried.rawNotes), "log-note draft stale");

    // Carrying an attachment into a base without the list creates it.
    const VaultSnapshot withAttachment = RecordSyncEngine::carryingKeptRows({"attachments:att-stale"}, local, base);
    ASSERT_TRUE(withAttachment.attachments);
    EXPECT_EQ(rowIds(*withAttachment.attachments), "att-stale");
}

}  // namespace
}  // namespace vevu::fixtures
