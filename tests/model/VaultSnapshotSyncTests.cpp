/*
 * Covers what syncing asks of a snapshot: unpacking the service's answer, extracting a snapshot
 * around a readable vault configuration, cutting times to whole milliseconds for an upload, and
 * listing attachments that lack their sealed bytes. The readers are lenient, so many wrongly typed
 * parts become absent or zero values, while an answer that is not JSON throws. Raw rows are
 * carried beside the typed ones, which lets rows that were not decoded still be written back.
 */
#include <gtest/gtest.h>

#include <string>

#include "SnapshotTestSupport.hpp"
#include "model/JSONErrors.hpp"

namespace vevu {
namespace {

using namespace fixtures::snapshots;

TEST(SyncEnvelope, ReadsTheErrorTextAndTheSnapshot) {
    struct Case {
        const char* body;
        bool snapshot;
        std::optional<std::string> error;
    };
    // `error` counts only when it is a text and `snapshot` only when it is an object; the other
    // values here read as absent, without an exception. The two are independent, so one answer may
    // carry both, as the last case does.
    const Case cases[] = {
        {R"({"error":"rate limited"})", false, "rate limited"},
        {R"({"error":5})", false, std::nullopt},
        {R"({"snapshot":null})", false, std::nullopt},
        {"[1]", false, std::nullopt},
        {"{}", false, std::nullopt},
        {R"({"snapshot":[1]})", false, std::nullopt},
        {R"({"snapshot":"x","error":"bad"})", false, "bad"},
        {R"({"snapshot":{"revision":4},"error":"stale"})", true, "stale"},
    };
    for (const Case& c : cases) {
        const VaultSyncEnvelope answer = VaultSnapshot::decodeSyncEnvelope(c.body);
        EXPECT_EQ(answer.snapshot.has_value(), c.snapshot) << c.body;
        EXPECT_EQ(answer.error, c.error) << c.body;
    }
    EXPECT_EQ(VaultSnapshot::decodeSyncEnvelope(R"({"snapshot":{"revision":4}})").snapshot->revision, 4);
    EXPECT_THROW(VaultSnapshot::decodeSyncEnvelope("not json"), JSONParseError);
}

TEST(ExtractVaultOnly, KeepsTheConfigurationAndTheRowsAsReceived) {
    const std::string document = R"({"vault":)" + kVault + R"(,"revision":"+12","updatedAt":"1.5e3",)" +
                                 R"("notes":[)" + noteRow("n1") + R"(,{"bad":true}],"tags":"x","people":[{"p":1}],)" +
                                 R"("attachments":[{"id":"a"}],"deletedTodoTemplates":[{"id":"t","deletedAt":2},1],)" +
                                 R"("deletedNotes":[{"id":"n","deletedAt":1}],"other":1})";
    const std::optional<VaultSnapshot> s = VaultSnapshot::extractVaultOnly(JSONValue::parse(document));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->vault && s->settings.vault);
    EXPECT_EQ(s->revision, 12);
    EXPECT_EQ(s->updatedAt, 1500);
    // No note is decoded here, not even the well-formed one, so the typed list is empty while both
    // raw rows are kept. `attachments` likewise gets no typed list but is still written.
    EXPECT_TRUE(s->notes.empty());
    EXPECT_EQ(s->rawNotes.size(), 2u);
    EXPECT_FALSE(s->attachments);
    // These deletion rows, by contrast, are decoded, and the stray 1 among them is dropped.
    // `deletedNotes` gets no list although the text has a row for it.
    EXPECT_EQ(s->deletedTodoTemplates.size(), 1u);
    EXPECT_FALSE(s->deletedNotes);
    EXPECT_TRUE(s->extras.empty());
    const JSONValue written = JSONValue::parse(encode(*s));
    EXPECT_EQ(writtenText(*written.find("notes")), "[" + noteRow("n1") + R"(,{"bad":true}])");
    EXPECT_EQ(writtenText(*written.find("attachments")), R"([{"id":"a"}])");
    EXPECT_EQ(writtenText(*written.find("people")), R"([{"p":1}])");
}

TEST(ExtractVaultOnly, FindsTheConfigurationInTheSettingsOrGivesNone) {
    const auto extract = [](const std::string& text) {
        return VaultSnapshot::extractVaultOnly(JSONValue::parse(text));
    };
    // The 7 under the top-level `vault` is no configuration, so the one in `settings` is used
    // instead.
    EXPECT_TRUE(extract(R"({"vault":7,"settings":{"vault":)" + kVault + "}}"));
    EXPECT_FALSE(extract(R"({"vault":{"version":2},"notes":[]})"));
    EXPECT_FALSE(extract(R"({"settings":{}})"));
    EXPECT_FALSE(extract("[1]"));
    EXPECT_FALSE(extract("null"));
}

TEST(ExtractVaultOnly, ReadsRevisionAndTimeFromNumbersAndTexts) {
    struct Case {
        const char* revision;
        const char* updatedAt;
        std::int64_t expectedRevision;
        double expectedTime;
    };
    // Numeric revisions are cut toward zero, so -7.9 gives -7, and 1e300, too large for 64 bits,
    // gives 0. A revision text must be a whole integer with at most one sign: "3.5" and "+-3" give
    // 0. A time text is read as a floating-point number, hexadecimal included, so "0x10" gives 16,
    // but a leading space or a value that is not finite gives 0.
    const Case cases[] = {
        {"7.9", "5", 7, 5},           {"-7.9", "-1.5", -7, -1.5}, {"\"-3\"", "\"0x10\"", -3, 16},
        {"\"3.5\"", "\" 5\"", 0, 0},  {"\"+\"", "true", 0, 0},    {"\"99999999999999999999\"", "\"inf\"", 0, 0},
        {"\"+-3\"", "\"nan\"", 0, 0}, {"1e300", "null", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string document =
            R"({"vault":)" + kVault + R"(,"revision":)" + c.revision + R"(,"updatedAt":)" + c.updatedAt + "}";
        const std::optional<VaultSnapshot> s = VaultSnapshot::extractVaultOnly(JSONValue::parse(document));
        ASSERT_TRUE(s) << document;
        EXPECT_EQ(s->revision, c.expectedRevision) << c.revision;
        EXPECT_EQ(s->updatedAt, c.expectedTime) << c.updatedAt;
    }
}

TEST(IntegerMilliseconds, CutsTheUploadTimesTowardZero) {
    const std::string document =
        R"({"updatedAt":-1.5,"brains":[{"id":"b","createdAt":1.9,"archivedAt":2.5}],"notes":[)" +
        noteRow("n1", R"(,"createdAt":1.9,"sealedAt":1.5,"datedAt":-0.5)") + R"(],)" +
        R"("todos":[{"id":"t","title":)" + kSnapshotEnvelope +
        R"(,"brainId":"b","status":"open","recurrence":"none","createdAt":3.7,"updatedAt":4.2,)"
        R"("dueAt":9.9,"followUpAt":8.5}],)" +
        R"("attachments":[)" + attachmentRow("a1", R"(,"createdAt":5.5,"durationMs":1.5)") + R"(,)" +
        R"({"id":"a2","createdAt":"12.7","updatedAt":"soon"},{"id":"a3","createdAt":"inf","updatedAt":true},7]})";
    // Creation, update, due, follow-up and dated times lose their fraction, while `archivedAt`,
    // `sealedAt` and `durationMs` keep theirs. Cutting goes toward zero and not down, so -1.5
    // becomes -1. Raw attachment rows are cut too, even a time given as text: "12.7" becomes the
    // number 12, while "soon", "inf" and true stay.
    const VaultSnapshot cut = decode(document).integerMilliseconds();
    EXPECT_EQ(cut.updatedAt, -1);
    EXPECT_EQ(cut.brains[0].createdAt, 1);
    EXPECT_EQ(cut.brains[0].archivedAt, 2.5);
    EXPECT_EQ(cut.notes[0].createdAt, 1);
    EXPECT_EQ(cut.notes[0].sealedAt, 1.5);
    EXPECT_EQ(cut.notes[0].datedAt, 0);
    EXPECT_EQ(cut.todos[0].createdAt, 3);
    EXPECT_EQ(cut.todos[0].updatedAt, 4);
    EXPECT_EQ(cut.todos[0].dueAt, 9);
    EXPECT_EQ(cut.todos[0].followUpAt, 8);
    EXPECT_EQ((*cut.attachments)[0].createdAt, 5);
    EXPECT_EQ((*cut.attachments)[0].durationMs, 1.5);
    // (A repeated key in the text reads as its last value.)
    EXPECT_EQ(JSONValue(cut.rawAttachments),
              JSONValue::parse("[" + attachmentRow("a1", R"(,"createdAt":5,"durationMs":1.5)") +
                               R"(,{"id":"a2","createdAt":12,"updatedAt":"soon"},)" +
                               R"({"id":"a3","createdAt":"inf","updatedAt":true},7])"));
    // The written document carries the cut times; the rest is as it was.
    EXPECT_EQ(cut.rawNotes, decode(document).rawNotes);
    EXPECT_NO_THROW(cut.toJSONText());
}

TEST(AttachmentIdsNeedingBlobs, ListsRowsWithoutTheirSealedBytesOnce) {
    const std::string withData = R"(,"data":{"v":1,"iv":"aXY=","data":"Ynl0ZXM="})";
    const std::string document = R"({"attachments":[)" + attachmentRow("a1") + "," + attachmentRow("a2", withData) +
                                 "," + attachmentRow("", "") + "," + R"({"id":"a3","data":{"data":""}},)" +
                                 R"({"id":"a4","data":"x"},{"id":"a5","data":{"data":"Zg=="}},{"id":5},"x",)" +
                                 R"({"id":"a6"},{"id":"a3"}]})";
    const VaultSnapshot s = decode(document);
    // a2 and a5 hold non-empty sealed data and drop out. Empty data, as in a3, or data that is no
    // object, as in a4, counts as still missing. Rows without a usable text id are passed over,
    // and the second a3 adds nothing, so each id comes out once, in document order.
    const std::vector<std::string> expected = {"a1", "a3", "a4", "a6"};
    EXPECT_EQ(s.attachmentIdsNeedingBlobs(), expected);
    // Ids passed in are left out of the result; the others keep their order.
    EXPECT_EQ(s.attachmentIdsNeedingBlobs({"a3", "a6"}), (std::vector<std::string>{"a1", "a4"}));
    EXPECT_TRUE(s.attachmentIdsNeedingBlobs({"a1", "a3", "a4", "a6"}).empty());
    EXPECT_TRUE(VaultSnapshot::empty().attachmentIdsNeedingBlobs().empty());
}

}  // namespace
}  // namespace vevu
