// An incremental pull onto a vault whose rows the pulled records change in
// place: attachment rows rewritten without their bytes, a person whose
// files change ids, rows deleted and written again within one pull. Each
// pulled row must come out as the pull leaves it, with the bytes only this
// computer holds, the synced hash of its final form and the blob
// bookkeeping of its final ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RecordPullFixture.hpp"
#include "model/JSONWriter.hpp"
#include "storage/AttachmentBlobs.hpp"
#include "storage/BlobFetchBackoff.hpp"
#include "support/BlobFixtures.hpp"

namespace vevu::fixtures {
namespace {

using recordsync::attachmentRow;
using recordsync::noteRow;
using recordsync::vaultOf;

// Sealed bytes that only this computer holds.
CipherEnvelope localBytes() { return sealedEnvelope(16, 7); }

std::string localBytesJSON() { return toJSONText(localBytes().toJSON()); }

// A local vault at revision 2: notes n1 and n2, n1 with an attachment whose
// bytes only this computer holds and one that lacks them, n2 with one
// holding its bytes, and a person holding the bytes of its file "pf-old".
VaultSnapshot localVaultWithBytes() {
    return vaultOf(R"({"revision":2,"notes":[)" + noteRow("n1", 5) + "," + noteRow("n2", 5) + R"(],"attachments":[)" +
                   attachmentRow("a-held", "n1", 1, localBytesJSON()) + "," +
                   attachmentRow("a-lacking", "n1", 1, std::nullopt) + "," +
                   attachmentRow("a-other", "n2", 1, localBytesJSON()) +
                   R"(],"people":[{"id":"p1","updatedAt":1,"files":[{"id":"pf-old","blob":true,"size":10,"data":)" +
                   localBytesJSON() + "}]}]}");
}

const StoredAttachment* attachmentOf(const VaultSnapshot& snapshot, const std::string& id) {
    if (!snapshot.attachments) return nullptr;
    for (const StoredAttachment& row : *snapshot.attachments) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// The ids of the person's file entries and whether each holds bytes
// ("pf-new+" holds them, "pf-new-" does not).
std::string personFiles(const VaultSnapshot& snapshot) {
    std::string text;
    for (const JSONValue& file : *snapshot.people.front().find("files")->arrayValue()) {
        text += (text.empty() ? "" : " ") + *file.find("id")->stringValue() + (file.find("data") ? "+" : "-");
    }
    return text;
}

class IncrementalPull : public RecordPullTest {
protected:
    // A fresh account whose log runs up to the local revision: what the
    // local vault was pulled from.
    void startAfresh() override {
        RecordPullTest::startAfresh();
        appendRecords({recordText("notes", "n1", noteRow("n1", 5)), recordText("notes", "n2", noteRow("n2", 5))});
    }

    // Pulls the records onto the local vault, handed over and copied: both
    // must agree. The moved pull's result.
    RecordSyncResult pullOnto(const std::vector<std::string>& records, RecordSyncState state) {
        appendRecords(records);
        const VaultSnapshot local = localVaultWithBytes();
        const auto copied = pull(local, state);
        VaultSnapshot handed = local;
        const auto moved = engine.pull(std::move(handed), std::move(state), 0, false);
        EXPECT_TRUE(copied && moved);
        if (!copied || !moved) return {};
        EXPECT_EQ(moved->snapshot, copied->snapshot);
        EXPECT_EQ(moved->state, copied->state);
        return *moved;
    }

    // Every pulled key the table holds carries the hash of its row as the
    // result writes it; a pulled key whose row is gone is not held.
    static void expectSettled(const RecordSyncResult& result, const std::vector<std::string>& pulledKeys) {
        const RecordChanges::Synced hashes = RecordChanges::hashes(result.snapshot);
        ASSERT_TRUE(result.state.syncedRows);
        for (const std::string& key : pulledKeys) {
            const auto row = hashes.find(key);
            const auto synced = result.state.syncedRows->find(key);
            if (row == hashes.end()) {
                EXPECT_EQ(synced, result.state.syncedRows->end()) << key;
            } else {
                ASSERT_NE(synced, result.state.syncedRows->end()) << key;
                EXPECT_EQ(synced->second, row->second) << key;
            }
        }
    }
};

TEST_F(IncrementalPull, AttachmentRowsChangedByThePullKeepTheBytesOnlyThisComputerHas) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::string mimeType;  // of a-held after the pull
        bool held;             // a-held still holds the local bytes
        std::vector<std::string> pulledKeys;
    };
    const std::string changedHeld = attachmentRow("a-held", "n2", 3, std::nullopt);
    const auto withMime = [](std::string row, const std::string& mime) {
        const std::string from = R"("mimeType":"text/plain")";
        row.replace(row.find(from), from.size(), R"("mimeType":")" + mime + R"(")");
        return row;
    };
    const std::vector<Case> cases = {
        {"rewritten without its bytes",
         {recordText("attachments", "a-held", withMime(changedHeld, "image/png"))},
         "image/png",
         true,
         {"attachments:a-held"}},
        {"deleted, then written again",
         {recordText("deletedAttachments", "a-held", R"({"id":"a-held","deletedAt":2})"),
          recordText("attachments", "a-held", withMime(changedHeld, "image/gif"))},
         "image/gif",
         true,
         {"attachments:a-held", "deletedAttachments:a-held"}},
        {"deleted for good",
         {recordText("deletedAttachments", "a-held", R"({"id":"a-held","deletedAt":2})")},
         "",
         false,
         {"attachments:a-held", "deletedAttachments:a-held"}},
        {"rewritten twice, the last with bytes of its own",
         {recordText("attachments", "a-held", changedHeld),
          recordText(
              "attachments", "a-held",
              withMime(attachmentRow("a-held", "n2", 4, toJSONText(sealedEnvelope(8, 2).toJSON())), "text/csv"))},
         "text/csv",
         false,
         {"attachments:a-held"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const RecordSyncResult result = pullOnto(c.records, settledState());
        const StoredAttachment* held = attachmentOf(result.snapshot, "a-held");
        if (c.mimeType.empty()) {
            EXPECT_EQ(held, nullptr);
        } else {
            ASSERT_NE(held, nullptr);
            EXPECT_EQ(held->mimeType, c.mimeType);
            EXPECT_EQ(held->noteId, "n2");
            EXPECT_EQ(held->data == localBytes(), c.held);
            EXPECT_TRUE(AttachmentBlobs::hasCiphertext(*held));
        }
        // The rows the pull did not touch are as they were.
        const StoredAttachment* other = attachmentOf(result.snapshot, "a-other");
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->data, localBytes());
        const StoredAttachment* lacking = attachmentOf(result.snapshot, "a-lacking");
        ASSERT_NE(lacking, nullptr);
        EXPECT_FALSE(AttachmentBlobs::hasCiphertext(*lacking));
        // Typed and raw rows tell the same story: the written vault holds
        // the local bytes exactly where the typed rows do.
        const VaultSnapshot reread = VaultSnapshot::fromJSONText(result.snapshot.toJSONText());
        EXPECT_EQ(reread.attachments, result.snapshot.attachments);
        expectSettled(result, c.pulledKeys);
    }
}

TEST_F(IncrementalPull, APersonWhoseFilesChangeIdsAsksForTheNewBytesAndForgetsTheOld) {
    storeBlob("pf-new", sealedEnvelope(10, 4));
    RecordSyncState state = settledState();
    // An earlier miss of the old file, which the pull makes no longer needed.
    BlobFetchBackoff backoff;
    backoff.record({"pf-old"}, {}, kStart - 1000, false);
    state.blobFetch = backoff;

    const RecordSyncResult result =
        pullOnto({recordText("people", "p1",
                             R"({"id":"p1","updatedAt":2,"files":[{"id":"pf-new","blob":true,"size":10},)"
                             R"({"id":"pf-gone","blob":true,"size":10}]})")},
                 std::move(state));
    EXPECT_EQ(personFiles(result.snapshot), "pf-new+ pf-gone-");
    EXPECT_TRUE(result.filledBlobs);
    EXPECT_TRUE(result.state.serverBlobIds.contains("pf-new"));
    EXPECT_TRUE(result.state.serverBlobIds.contains("pf-gone"));
    // The service did not answer for pf-gone: only its miss is kept.
    ASSERT_TRUE(result.state.blobFetch);
    EXPECT_FALSE(result.state.blobFetch->misses.contains("pf-old"));
    EXPECT_TRUE(result.state.blobFetch->misses.contains("pf-gone"));
    expectSettled(result, {"people:p1"});
}

TEST_F(IncrementalPull, ANoteDeletedAndWrittenAgainSettlesItsFinalRow) {
    struct Case {
        const char* name;
        std::vector<std::string> records;
        bool present;
    };
    const std::vector<Case> cases = {
        {"written again after its deletion",
         {recordText("deletedNotes", "n1", R"({"id":"n1","deletedAt":6})"),
          recordText("notes", "n1", noteRow("n1", 7, R"("pinned":true)"))},
         true},
        {"a new note deleted within the pull",
         {recordText("notes", "n3", noteRow("n3", 7)),
          recordText("deletedNotes", "n3", R"({"id":"n3","deletedAt":8})")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const RecordSyncResult result = pullOnto(c.records, settledState());
        const std::string id = c.present ? "n1" : "n3";
        bool found = false;
        for (const StoredNote& note : result.snapshot.notes) found = found || note.id == id;
        EXPECT_EQ(found, c.present);
        expectSettled(result, {"notes:" + id, "deletedNotes:" + id});
        // The attachments of n1 stay with their bytes whatever happened to it.
        const StoredAttachment* held = attachmentOf(result.snapshot, "a-held");
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->data, localBytes());
    }
}

// The vault with the same rows and nothing known about its lists.
VaultSnapshot forgetting(VaultSnapshot vault) {
    for (RowList<JSONValue>* list :
         {&vault.rawNotes, &vault.rawTags, &vault.rawTodos, &vault.rawAttachments, &vault.rawBrains, &vault.people}) {
        *list = list->rows();
    }
    vault.notes = vault.notes.rows();
    vault.brains = vault.brains.rows();
    vault.tags = vault.tags.rows();
    vault.todos = vault.todos.rows();
    if (vault.attachments) *vault.attachments = vault.attachments->rows();
    return vault;
}

TEST_F(IncrementalPull, AVaultChangedInPlaceSinceThePullBeforePullsAsAVaultThatKnowsNothing) {
    struct Case {
        const char* name;
        void (*change)(VaultSnapshot&);
    };
    const std::vector<Case> cases = {
        {"a typed attachment given bytes, its raw row left as it was",
         [](VaultSnapshot& v) {
             for (StoredAttachment& row : *v.attachments) {
                 if (row.id == "a-lacking") row.data = sealedEnvelope(8, 3);
             }
         }},
        {"a note and its raw row given the id of a later record",
         [](VaultSnapshot& v) {
             v.notes.front().id = "n4";
             v.rawNotes.front().objectValue()->set("id", JSONValue("n4"));
         }},
        {"the notes turned around",
         [](VaultSnapshot& v) {
             std::reverse(v.notes.begin(), v.notes.end());
             std::reverse(v.rawNotes.begin(), v.rawNotes.end());
         }},
        {"a raw attachment row dropped", [](VaultSnapshot& v) { v.rawAttachments.pop_back(); }},
        {"a person's file given its bytes",
         [](VaultSnapshot& v) {
             JSONValue& file = v.people.front().objectValue()->find("files")->arrayValue()->front();
             file.objectValue()->set("data", localBytes().toJSON());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The pull before touches notes, attachments and people, so the
        // vault it leaves knows where their rows stand.
        const RecordSyncResult before = pullOnto(
            {recordText("notes", "n3", noteRow("n3", 6)),
             recordText("attachments", "a-new", attachmentRow("a-new", "n3", 6, std::nullopt)),
             recordText("people", "p1", R"({"id":"p1","updatedAt":2,"files":[{"id":"pf-2","blob":true,"size":4}]})")},
            settledState());
        EXPECT_TRUE(before.snapshot.notes.knowsSomething());
        EXPECT_TRUE(before.snapshot.attachments->knowsSomething());
        EXPECT_TRUE(before.snapshot.people.knowsSomething());

        VaultSnapshot changed = before.snapshot;
        c.change(changed);
        appendRecords({recordText("notes", "n4", noteRow("n4", 7)),
                       recordText("attachments", "a-lacking", attachmentRow("a-lacking", "n1", 7, std::nullopt)),
                       recordText("notes", "n5", noteRow("n5", 7))});
        const auto fresh = engine.pull(forgetting(changed), RecordSyncState(before.state), 0, false);
        const auto kept = engine.pull(std::move(changed), RecordSyncState(before.state), 0, false);
        ASSERT_TRUE(fresh && kept);
        EXPECT_EQ(kept->snapshot, fresh->snapshot);
        EXPECT_EQ(kept->snapshot.toJSONText(), fresh->snapshot.toJSONText());
        EXPECT_EQ(kept->state, fresh->state);
    }
}

}  // namespace
}  // namespace vevu::fixtures
