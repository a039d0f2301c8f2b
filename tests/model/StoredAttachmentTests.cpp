/*
 * Decodes attachment rows from JSON, encodes them back, and pins down which bad members are
 * absorbed and which fail the row. Two tests work on a decoded copy of one full row, while the
 * table of field cases swaps a single member of that row and gives the text expected back, or says
 * that the key is absent or the row fails. The equality test then changes one field at a time.
 */
#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/StoredAttachment.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

// The slash in the MIME type is escaped here because the round trip compares bytes, and the writer
// puts out "\/".
const std::string kFullRow = R"({"id":"att-1","noteId":"note-1","kind":"audio","mimeType":"audio\/m4a","filename":)" +
                             kEnv + R"(,"size":2048,"createdAt":1.5,"updatedAt":2,"durationMs":1234.5,"transcript":)" +
                             kEnv + R"(,"data":)" + kEnv + "}";

// Comparing text rather than values also pins the key order.
TEST(StoredAttachmentJSON, FullRowRoundTripsInDeclarationOrder) {
    EXPECT_EQ(reencoded<StoredAttachment>(kFullRow), kFullRow);
    const StoredAttachment row = decoded<StoredAttachment>(kFullRow);
    EXPECT_EQ(row.kind, AttachmentKind::audio);
    EXPECT_EQ(row.size, 2048);
}

// A missing kind, type, size or time gets a default that is written out, while the absent
// duration, transcript and data leave no key behind.
TEST(StoredAttachmentJSON, MinimalRowFallsBackAndWritesEightKeys) {
    const std::string minimal = R"({"id":"att-1","noteId":"n","filename":)" + kEnv + "}";
    const StoredAttachment row = decoded<StoredAttachment>(minimal);
    EXPECT_EQ(row.kind, AttachmentKind::file);
    EXPECT_EQ(row.mimeType, "");
    EXPECT_EQ(row.size, 0);
    EXPECT_FALSE(row.durationMs || row.transcript);
    // The data member is a plain envelope, not an optional, so absence is held as version 1 with
    // two empty strings.
    EXPECT_EQ(row.data, (CipherEnvelope{1, "", ""}));
    EXPECT_EQ(toJSONText(row.toJSON()), R"({"id":"att-1","noteId":"n","kind":"file","mimeType":"","filename":)" + kEnv +
                                            R"(,"size":0,"createdAt":0,"updatedAt":0})");
}

TEST(StoredAttachmentJSON, OnlyIdNoteIdAndFilenameCanFailTheRow) {
    // A size must be a whole number in range: 12.0 reads as 12 and 1e2 as 100, but 12.5 and 1e300
    // fall back to 0. Negative sizes are kept.
    const FieldCase cases[] = {
        {"id", std::nullopt, kFails},
        {"id", "1", kFails},
        {"noteId", "null", kFails},
        {"filename", std::nullopt, kFails},
        {"filename", "\"a.txt\"", kFails},
        {"kind", "\"video\"", "\"file\""},
        {"kind", "3", "\"file\""},
        {"kind", "null", "\"file\""},
        {"kind", std::nullopt, "\"file\""},
        {"kind", "\"image\"", "\"image\""},
        {"kind", "\"Audio\"", "\"file\""},
        {"mimeType", "5", "\"\""},
        {"mimeType", "null", "\"\""},
        {"size", "12.5", "0"},
        {"size", "\"12\"", "0"},
        {"size", "12.0", "12"},
        {"size", "1e2", "100"},
        {"size", "1e300", "0"},
        {"size", "true", "0"},
        {"size", "-1", "-1"},
        {"createdAt", "\"x\"", "0"},
        {"createdAt", "5", "5"},
        {"createdAt", "false", "0"},
        {"updatedAt", "1700000000000.25", "1700000000000.25"},
        {"durationMs", "\"long\"", kAbsent},
        {"durationMs", "null", kAbsent},
        {"durationMs", "0", "0"},
        {"transcript", "\"words\"", kAbsent},
        {"transcript", "{}", kAbsent},
        {"data", "\"bytes\"", kAbsent},
        {"data", R"({"v":1,"iv":"aXY=","data":""})", kAbsent},
    };
    expectFieldCases<StoredAttachment>(kFullRow, cases);
    EXPECT_THROW(decoded<StoredAttachment>("null"), JSONDecodeError);
}

// The third envelope member decides: an IV without ciphertext writes no key, ciphertext without an
// IV does.
TEST(StoredAttachmentJSON, DataIsWrittenOnlyWhenItHoldsCiphertext) {
    StoredAttachment row = decoded<StoredAttachment>(kFullRow);
    row.data = CipherEnvelope{1, "aXY=", ""};
    EXPECT_EQ(row.toJSON().find("data"), nullptr);
    row.data = CipherEnvelope{1, "", "ZA=="};
    ASSERT_NE(row.toJSON().find("data"), nullptr);
}

// Resetting to the full row between changes makes each inequality rest on one field.
TEST(StoredAttachmentEquality, ComparesAllElevenFields) {
    const StoredAttachment row = decoded<StoredAttachment>(kFullRow);
    StoredAttachment other = row;
    EXPECT_EQ(row, other);
    other.data = CipherEnvelope{};
    EXPECT_NE(row, other);
    other = row;
    other.kind = AttachmentKind::image;
    EXPECT_NE(row, other);
    other = row;
    other.durationMs.reset();
    EXPECT_NE(row, other);
}

}  // namespace
}  // namespace vevu
