/*
 * Checks how attachment rows from the local and the remote vault are combined when some rows
 * arrive without their sealed contents. One function fills remote rows from local ones with the
 * same id; the other merges by stamp, applies deletions and includes that rescue of local bytes.
 * Test rows carry their side in the note id and their origin in the bytes, so a description such
 * as "a/R=LA" reads as the remote row a holding local bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeTestSupport.hpp"
#include "merge/AttachmentMerge.hpp"

namespace vevu {
namespace {

// An attachment row; `bytes` names its sealed contents, "" for none. The
// note id says which input the row is.
StoredAttachment storedAttachment(const std::string& id, const std::string& from, double updatedAt,
                                  const std::string& bytes, double createdAt = 1) {
    StoredAttachment row;
    row.id = id;
    row.noteId = from;
    row.createdAt = createdAt;
    row.updatedAt = updatedAt;
    // Without bytes the nonce is empty too, so the row has no contents at all. Otherwise the nonce
    // is derived from the name, so two envelopes with different bytes differ in both fields.
    row.data = CipherEnvelope{1, bytes.empty() ? "" : "iv-" + bytes, bytes};
    return row;
}

// "id/from=bytes" of each row, in order.
std::string described(const std::vector<StoredAttachment>& rows) {
    std::string text;
    for (const StoredAttachment& row : rows) {
        // The separator comes only before later rows, so an empty list gives "", which the merge
        // cases use to expect no row.
        text += (text.empty() ? "" : " ") + row.id + "/" + row.noteId + "=" + row.data.data.str();
    }
    return text;
}

TEST(KeepAttachmentCiphertext, RemoteRowsLeadAndBorrowOnlyTheBytesTheyLack) {
    const std::vector<StoredAttachment> local = {
        storedAttachment("a", "L", 5, "LA"),  storedAttachment("b", "L", 5, "LB"), storedAttachment("c", "L", 1, "LC1"),
        storedAttachment("c", "L", 2, "LC2"), storedAttachment("x", "L", 1, "LX"), storedAttachment("e", "L", 1, ""),
        storedAttachment("x", "L", 2, "")};
    // The remote list has b before a, the reverse of the local order, so the result shows whose
    // order is kept.
    const std::vector<StoredAttachment> remote = {storedAttachment("b", "R", 9, "RB"),
                                                  storedAttachment("a", "R", 1, ""), storedAttachment("c", "R", 1, ""),
                                                  storedAttachment("e", "R", 1, "")};
    // a: filled from local; b: keeps its own bytes; c: filled from the newer
    // local repeat; e: a local row without bytes fills nothing; x: both local
    // repeats follow, in local order.
    EXPECT_EQ(described(VaultMerge::keepAttachmentCiphertext(remote, local)), "b/R=RB a/R=LA c/R=LC2 e/R= x/L=LX x/L=");
}

TEST(KeepAttachmentCiphertext, TheWholeEnvelopeIsTakenAndTheRestStaysRemote) {
    StoredAttachment mine = storedAttachment("a", "L", 1, "bytes");
    // A version and MIME type unlike the remote row's make a partial copy visible: taking only the
    // ciphertext would leave the remote version and nonce behind.
    mine.data.v = 7;
    mine.mimeType = "image/png";
    StoredAttachment theirs = storedAttachment("a", "R", 1, "");
    theirs.data.iv = "remote-iv";  // a nonce without ciphertext is still no ciphertext
    theirs.mimeType = "text/plain";
    const std::vector<StoredAttachment> result = VaultMerge::keepAttachmentCiphertext({theirs}, {mine});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].data, mine.data);
    EXPECT_EQ(result[0].mimeType, "text/plain");
}

TEST(KeepAttachmentCiphertext, AnEmptyRemoteListGivesTheLocalListUnchanged) {
    // Unsorted, with b twice and bytes only in its second row. Nothing may be sorted, joined or
    // filled among the local rows themselves.
    const std::vector<StoredAttachment> local = {storedAttachment("b", "L", 2, ""), storedAttachment("a", "L", 1, "LA"),
                                                 storedAttachment("b", "L", 1, "LB")};
    EXPECT_EQ(VaultMerge::keepAttachmentCiphertext({}, local), local);
}

// One merge to check. The deletions are written as "id@stamp", so "a@5" is row a deleted at 5, and
// an empty text means no deletion.
struct AttachmentCase {
    const char* name;
    std::vector<StoredAttachment> local;
    std::vector<StoredAttachment> remote;
    const char* deleted;
    const char* expected;  // the one row's description, or "" for none
};

TEST(MergeAttachments, MergesByStampDropsDeletedRowsAndRescuesLocalBytes) {
    // At equal stamps the remote row wins and is then filled, giving "a/R=LA". The rescue works
    // one way only, so a newer local row without bytes stays empty. A deletion removes rows
    // stamped at or before it: "a@5" takes a row at 5, "a@4" does not. An update time of 0 falls
    // back to the creation time, so the local row created at 7 beats the remote one updated at 6.
    const AttachmentCase cases[] = {
        {"a remote row without bytes takes the local bytes",
         {storedAttachment("a", "L", 5, "LA")},
         {storedAttachment("a", "R", 5, "")},
         "",
         "a/R=LA"},
        {"a newer local row without bytes is not filled from the remote row",
         {storedAttachment("a", "L", 6, "")},
         {storedAttachment("a", "R", 5, "RA")},
         "",
         "a/L="},
        {"a remote row with bytes keeps them",
         {storedAttachment("a", "L", 5, "LA")},
         {storedAttachment("a", "R", 5, "RA")},
         "",
         "a/R=RA"},
        {"a deletion at the row's stamp removes it", {storedAttachment("a", "L", 5, "LA")}, {}, "a@5", ""},
        {"a row strictly newer than its deletion stays", {storedAttachment("a", "L", 5, "LA")}, {}, "a@4", "a/L=LA"},
        {"a local row deleted remotely does not come back through the rescue",
         {storedAttachment("a", "L", 5, "LA")},
         {storedAttachment("a", "R", 3, "")},
         "a@5",
         ""},
        {"without an update time the creation time is the stamp",
         {storedAttachment("a", "L", 0, "LA", 7)},
         {storedAttachment("a", "R", 6, "RA")},
         "",
         "a/L=LA"},
        {"the creation time also meets the tombstone", {storedAttachment("a", "L", 0, "LA", 7)}, {}, "a@7", ""},
    };
    for (const AttachmentCase& c : cases) {
        const auto merged = VaultMerge::mergeAttachments(c.local, c.remote, fixtures::merge::tombsFrom(c.deleted));
        EXPECT_EQ(described(merged), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vevu
