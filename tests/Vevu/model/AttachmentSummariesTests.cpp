// A thought's files as the screens show them: the count label, the files
// list of own, raw and shared rows, and the two readers of raw rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "crypto/Seal.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace attachment_summaries_tests {

// Checks what the model tells the screens about a note's files, and how it reads rows that came as
// loose JSON. Typed rows are sealed under a test key, while raw rows are put together member by
// member so that single values can be odd or absent; unlockWith places both in the snapshot.
// Labels need only the rows, whereas the list also depends on the key and on the sets of files
// here and files loading. The last tests call the static readers for numbers and sealed texts
// directly, without a model.
constexpr double kSealedAt = 1'700'000'000'000;

// Most tests give the first three members and rely on the defaults, which mean no transcript, no
// duration and note-1.
struct FileSpec {
    std::string id;
    std::string filename;
    std::string mimeType;
    std::optional<std::string> transcript = std::nullopt;
    std::optional<double> durationMs = std::nullopt;
    std::string noteId = "note-1";
};

// A typed row sealed with the key, its bytes inline.
StoredAttachment sealedRow(const FileSpec& spec, const crypto::SymmetricKey& key) {
    // Three clear bytes, which is where the size of 3 in the expected summaries comes from.
    IncomingAttachment clear{spec.filename, spec.mimeType, {1, 2, 3}, spec.transcript, spec.durationMs};
    StoredAttachment row = Seal::attachment(clear, spec.noteId, key, kSealedAt);
    row.id = spec.id;
    return row;
}

// A raw row of note-1 as a newer or older version might have stored it.
JSONValue rawRow(const std::string& id, const std::optional<JSONValue>& kind, const JSONValue& filename) {
    JSONObject row{{"id", JSONValue(id)}, {"noteId", JSONValue("note-1")}, {"filename", filename}};
    // An absent kind leaves the member out altogether, which is not the same as storing a null.
    if (kind) row.set("kind", *kind);
    return JSONValue(std::move(row));
}

// Works on a copy, so calls can be nested and the row passed in stays as it was. The row must be
// an object, since objectValue is dereferenced unchecked.
JSONValue withMember(JSONValue row, const std::string& key, JSONValue value) {
    row.objectValue()->set(key, std::move(value));
    return row;
}

class AttachmentSummariesTest : public ::testing::Test {
protected:
    fixtures::AppModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    const crypto::SymmetricKey key = fixtures::keyOf(7);
    const crypto::SymmetricKey otherKey = fixtures::keyOf(9);

    // A raw row carries its name as the JSON form of an envelope, so this is what a readable one
    // looks like.
    JSONValue sealedName(const std::string& name) const { return Vault::encrypt(std::string_view(name), key).toJSON(); }

    void unlockWith(std::vector<StoredAttachment> typed, std::vector<JSONValue> raw = {}) {
        VaultSnapshot snapshot;
        // Without typed rows the optional list stays absent instead of being set to an empty one.
        if (!typed.empty()) snapshot.attachments = RowList<StoredAttachment>(std::move(typed));
        snapshot.rawAttachments = RowList<JSONValue>(std::move(raw));
        model->remoteSnapshot.set(std::move(snapshot));
        model->dek.set(key);
    }
};

TEST_F(AttachmentSummariesTest, TheLabelCountsByKindAndNeedsNoKey) {
    using K = AttachmentKind;
    struct Case {
        std::vector<K> typed;
        std::vector<std::optional<JSONValue>> rawKinds;
        std::optional<std::string> label;
    };
    // Rows of one kind are counted under that kind's word, and a mix becomes "attachments": two
    // recordings and an image give "3 attachments". A raw kind that is unknown, missing or not a
    // text counts as a file, so "video" and no kind give "2 files", while 3.0 beside an image is a
    // mix of two. In the last case one typed image hides three raw recordings.
    const std::vector<Case> cases{
        {{}, {}, std::nullopt},
        {{K::audio}, {}, "1 recording"},
        {{K::audio, K::audio}, {}, "2 recordings"},
        {{K::image, K::image, K::image}, {}, "3 images"},
        {{K::file}, {}, "1 file"},
        {{K::audio, K::audio, K::image}, {}, "3 attachments"},
        {{K::image, K::file}, {}, "2 attachments"},
        {{}, {JSONValue("video"), std::nullopt}, "2 files"},
        {{}, {JSONValue("audio")}, "1 recording"},
        {{}, {JSONValue(3.0), JSONValue("image")}, "2 attachments"},
        {{K::image}, {JSONValue("audio"), JSONValue("audio"), JSONValue("audio")}, "1 image"},  // typed rows win
    };
    for (const Case& c : cases) {
        std::vector<StoredAttachment> typed;
        for (K kind : c.typed) {
            StoredAttachment row = sealedRow({"att-" + std::to_string(typed.size()), "a", "text/plain"}, key);
            // Set by hand, as every row here is sealed as text/plain and would otherwise count as
            // a file.
            row.kind = kind;
            typed.push_back(row);
        }
        std::vector<JSONValue> raw;
        for (const auto& kind : c.rawKinds) raw.push_back(rawRow("raw-" + std::to_string(raw.size()), kind, 1.0));
        // Rows of other notes and rows that are not a note's count for none.
        StoredAttachment elsewhere = sealedRow({"att-other", "b", "audio/mp4", std::nullopt, 1.0, "note-2"}, key);
        // Makes the typed list non-empty even in the cases with raw rows alone, so the choice
        // between typed and raw has to be made from the rows of this note and not from the list as
        // a whole.
        typed.push_back(elsewhere);
        // A bare text where an object is expected; the next row is an object whose noteId is a
        // number. Both must be passed over without spoiling the count.
        raw.push_back(JSONValue("note-1"));
        raw.push_back(withMember(rawRow("raw-num", JSONValue("image"), 1.0), "noteId", 1.0));
        unlockWith(typed, raw);
        // Taken away after unlockWith has set it: kinds are readable without the key.
        model->dek.set(std::nullopt);
        EXPECT_EQ(model->attachmentsLabel("note-1"), c.label) << c.label.value_or("none");
        EXPECT_EQ(model->attachmentKinds("note-1").size(), c.typed.empty() ? c.rawKinds.size() : c.typed.size());
    }
}

TEST_F(AttachmentSummariesTest, OwnTypedRowsListWhereEachFileStands) {
    StoredAttachment inlineMemo = sealedRow({"att-inline", "memo.m4a", "audio/mp4", "call Ana", 1500.0}, key);
    StoredAttachment filedMemo = sealedRow({"att-here", "Notes/memo two.m4a", "audio/mp4", std::nullopt, 900.0}, key);
    // The bytes go but the size of 3 stays in the expected list, so the size comes from the row
    // and not from its envelope.
    filedMemo.data = CipherEnvelope{};
    StoredAttachment fetching = sealedRow({"att-fetching", "photo.png", "image/png"}, key);
    fetching.data = CipherEnvelope{};
    StoredAttachment lostTranscript = sealedRow({"att-lost", "voice.m4a", "audio/mp4", "kept", 300.0}, key);
    // Only the transcript fails to open. The name and the duration are still listed, and the
    // transcript is left out as if there were none.
    lostTranscript.transcript = Vault::encrypt(std::string_view("other key"), otherKey);
    lostTranscript.data = CipherEnvelope{};
    StoredAttachment unnamed = sealedRow({"att-unnamed", "secret.pdf", "application/pdf"}, key);
    // A typed row whose name does not open is still listed, under "Attachment".
    unnamed.filename = Vault::encrypt(std::string_view("secret.pdf"), otherKey);
    unlockWith({inlineMemo, filedMemo, fetching, lostTranscript, unnamed});
    model->filesOnDevice.set({"att-here"});
    model->filesLoading.set({"att-fetching"});

    // Of the three flags at the end, the first is true for the audio rows, the second when the
    // bytes are inline or the id is among the files on the device, and the third when the id is
    // among those loading. att-lost has neither bytes nor an entry, so its last two are both
    // false.
    const std::vector<AttachmentSummary> expected{
        {"att-inline", "memo.m4a", AttachmentKind::audio, 3, 1500.0, "call Ana", true, true, false},
        {"att-here", "Notes/memo two.m4a", AttachmentKind::audio, 3, 900.0, std::nullopt, true, true, false},
        {"att-fetching", "photo.png", AttachmentKind::image, 3, std::nullopt, std::nullopt, false, false, true},
        {"att-lost", "voice.m4a", AttachmentKind::audio, 3, 300.0, std::nullopt, true, false, false},
        {"att-unnamed", "Attachment", AttachmentKind::file, 3, std::nullopt, std::nullopt, false, true, false},
    };
    EXPECT_EQ(model->attachmentSummaries("note-1"), expected);

    model->dek.set(std::nullopt);
    EXPECT_TRUE(model->attachmentSummaries("note-1").empty()) << "nothing is listed while locked";
    EXPECT_EQ(model->attachmentsLabel("note-1"), "5 attachments");
}

TEST_F(AttachmentSummariesTest, RawRowsListWhatOpensWithTheirNumbersReadLeniently) {
    // Numbers stored as text are read too: "1500" becomes 1500.0 and "42" becomes 42.
    const JSONValue memo = withMember(
        withMember(rawRow("raw-memo", JSONValue("audio"), sealedName("memo.m4a")), "durationMs", JSONValue("1500")),
        "size", JSONValue("42"));
    // "abc" gives no duration, and 1234.9 is cut to 1234.
    const JSONValue photo = withMember(
        withMember(rawRow("raw-photo", JSONValue("image"), sealedName("photo.png")), "durationMs", JSONValue("abc")),
        "size", 1234.9);
    // A size of true is no number and becomes 0, while the duration keeps its fraction, as it is
    // not cut to a whole number. The unknown kind is listed as a file.
    const JSONValue clip = withMember(
        withMember(rawRow("raw-clip", JSONValue("video"), sealedName("clip.mov")), "durationMs", 250.5), "size", true);
    // A raw row whose name does not open is dropped from the list, where a typed one would appear
    // as "Attachment". The next two rows drop out as well, one for a name that is not an envelope
    // and one for an id that is not a text.
    const JSONValue foreignName =
        rawRow("raw-foreign", JSONValue("file"), Vault::encrypt(std::string_view("x.txt"), otherKey).toJSON());
    const JSONValue notEnvelope = rawRow("raw-plain", JSONValue("file"), JSONValue("x.txt"));
    const JSONValue numericId = withMember(rawRow("raw-num", JSONValue("file"), sealedName("y.txt")), "id", 5.0);
    unlockWith({}, {memo, photo, clip, foreignName, notEnvelope, numericId});

    const std::vector<AttachmentSummary> expected{
        {"raw-memo", "memo.m4a", AttachmentKind::audio, 42, 1500.0, std::nullopt, false, true, false},
        {"raw-photo", "photo.png", AttachmentKind::image, 1234, std::nullopt, std::nullopt, false, true, false},
        {"raw-clip", "clip.mov", AttachmentKind::file, 0, 250.5, std::nullopt, false, true, false},
    };
    EXPECT_EQ(model->attachmentSummaries("note-1"), expected);
    EXPECT_EQ(model->attachmentsLabel("note-1"), "6 attachments") << "rows that do not open still count";
    // The key fits and the row is sound, but it belongs to note-1, and the reader checks the note
    // itself.
    EXPECT_EQ(AppModel::rawAttachmentSummary(memo, "note-2", key), std::nullopt);
}

// The list and the label have to choose alike. If the raw rows were counted too, the label would
// be "3 attachments" above a list of one.
TEST_F(AttachmentSummariesTest, TypedRowsWinOverRawOnesInTheList) {
    unlockWith({sealedRow({"att-typed", "typed.txt", "text/plain"}, key)},
               {rawRow("raw-1", JSONValue("file"), sealedName("raw.txt")),
                rawRow("raw-2", JSONValue("image"), sealedName("raw.png"))});
    const std::vector<AttachmentSummary> listed = model->attachmentSummaries("note-1");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, "att-typed");
    EXPECT_EQ(model->attachmentsLabel("note-1"), "1 file");
}

TEST_F(AttachmentSummariesTest, ASharedBrainsNoteIsReadWithItsKeyOrListedUnnamedWithout) {
    const crypto::SymmetricKey brainKey = fixtures::keyOf(3);
    SharedBrainContents brain;
    brain.id = "brain-shared";
    brain.notes.push_back(fixtures::blankNote("note-s"));
    brain.attachments = {
        sealedRow({"att-s1", "plan.pdf", "application/pdf", std::nullopt, std::nullopt, "note-s"}, brainKey),
        sealedRow({"att-s2", "memo.m4a", "audio/mp4", "listen", 2000.0, "note-s"}, brainKey),
        sealedRow({"att-s3", "elsewhere.txt", "text/plain", std::nullopt, std::nullopt, "note-t"}, brainKey),
    };
    // An own row under the same note id is not the shared brain's.
    unlockWith({sealedRow({"att-own", "own.txt", "text/plain", std::nullopt, std::nullopt, "note-s"}, key)});
    model->sharedBrains.set({brain});
    // Files here are kept per brain for shared rows, whereas the loading set below is the one that
    // own rows use as well.
    model->sharedFilesOnDevice.set({{"brain-shared", {"att-s1"}}});
    model->filesLoading.set({"att-s2"});

    model->sharedKeys.set({{"brain-shared", brainKey}});
    const std::vector<AttachmentSummary> withKey{
        {"att-s1", "plan.pdf", AttachmentKind::file, 3, std::nullopt, std::nullopt, false, true, false},
        {"att-s2", "memo.m4a", AttachmentKind::audio, 3, 2000.0, "listen", true, false, true},
    };
    EXPECT_EQ(model->attachmentSummaries("note-s"), withKey) << "inline data of a shared row does not count as here";

    // The kind, size and duration are readable without the key, so the rows stay listed; the name
    // falls back to "Attachment" and the transcript disappears. The own vault differs, as it lists
    // nothing while locked.
    model->sharedKeys.set({});
    const std::vector<AttachmentSummary> withoutKey{
        {"att-s1", "Attachment", AttachmentKind::file, 3, std::nullopt, std::nullopt, false, true, false},
        {"att-s2", "Attachment", AttachmentKind::audio, 3, 2000.0, std::nullopt, true, false, true},
    };
    EXPECT_EQ(model->attachmentSummaries("note-s"), withoutKey);
}

TEST(AttachmentNumbers, AWholeNumberIsCutTowardZeroWhenItFits) {
    struct Case {
        std::optional<JSONValue> value;
        std::optional<std::int64_t> whole;
    };
    // Just above the largest 64-bit signed integer, about 9.223e18, while 9.2e18 still fits.
    // Converting a double outside the range is undefined in C++, so the range has to be checked
    // before the cast.
    const double huge = 9.3e18;
    // Cut toward zero means that -7.9 gives -7 and not -8. Text must be a number from its first
    // character on, exponent allowed: "-3.5e2" gives -350, but a leading blank gives nothing.
    // "inf" and "nan" are refused although common number parsers accept them.
    const std::vector<Case> cases{
        {JSONValue(1234.9), 1234},
        {JSONValue(-7.9), -7},
        {JSONValue("42"), 42},
        {JSONValue("-3.5e2"), -350},
        {JSONValue("abc"), std::nullopt},
        {JSONValue(" 42"), std::nullopt},
        {JSONValue(""), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue(nullptr), std::nullopt},
        {JSONValue(JSONArray{JSONValue(1.0)}), std::nullopt},
        {JSONValue(std::numeric_limits<double>::infinity()), std::nullopt},
        {JSONValue("inf"), std::nullopt},
        {JSONValue("nan"), std::nullopt},
        {JSONValue(huge), std::nullopt},
        {JSONValue(-huge), std::nullopt},
        {JSONValue(9.2e18), 9'200'000'000'000'000'000},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // An absent member reaches the reader as a null pointer, which gives no number just as an
        // unreadable value does.
        EXPECT_EQ(AppModel::wholeNumber(c.value ? &*c.value : nullptr), c.whole)
            << (c.value ? c.value->isString() ? *c.value->stringValue() : "a value" : "none");
    }
}

// Each way of failing gives nullopt instead of an exception: the wrong key, a plain text, an
// object without the other members of an envelope, and an envelope that has its members but no
// content. Callers can thus treat them all as a text that does not open.
TEST(AttachmentNumbers, ASealedTextOpensOnlyAsAnEnvelopeUnderItsKey) {
    const crypto::SymmetricKey key = fixtures::keyOf(7);
    const JSONValue sealed = Vault::encrypt(std::string_view("memo.m4a"), key).toJSON();
    EXPECT_EQ(AppModel::decryptSealedText(sealed, key), "memo.m4a");
    EXPECT_EQ(AppModel::decryptSealedText(sealed, fixtures::keyOf(8)), std::nullopt);
    EXPECT_EQ(AppModel::decryptSealedText(JSONValue("memo.m4a"), key), std::nullopt);
    EXPECT_EQ(AppModel::decryptSealedText(JSONValue(JSONObject{{"v", JSONValue(1.0)}}), key), std::nullopt);
    EXPECT_EQ(AppModel::decryptSealedText(CipherEnvelope{}.toJSON(), key), std::nullopt);
}

}  // namespace attachment_summaries_tests
}  // namespace vevu
