/*
 * Checks the rules a person's data must pass on its way into storage, and how a note's mentions
 * are rewritten. Incoming files become person files with fresh ids, with pictures converted
 * through an encoder the tests replace by a fixed answer. Rows are then measured without the
 * sealed contents of their blob entries, and that measure decides whether a new or changed row is
 * accepted. The mention tests stand apart from this and compare whole notes, so a side effect on
 * another field also fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "people/PeopleError.hpp"
#include "people/PersonBlobs.hpp"
#include "people/PersonWrites.hpp"
#include "people/VaultPeople.hpp"
#include "platform/text/Regex.hpp"
#include "support/NoteFixtures.hpp"

namespace vevu {
namespace {

using Bytes = AttachmentPrep::Bytes;

// An encoder that answers every request with the same made-up JPEG, or with
// nothing, so that preparation is steered without real pictures.
AttachmentPrep::Encoder encoderGiving(std::optional<Bytes> jpeg) {
    // Both functions capture their own copy of the answer, so the encoder stays valid after the
    // argument is gone and can be asked repeatedly.
    return AttachmentPrep::Encoder{
        [jpeg](AttachmentPrep::ByteView, double) { return jpeg; },
        [jpeg](AttachmentPrep::ByteView, int, double) { return jpeg; },
    };
}

IncomingAttachment fileOf(std::string filename, std::string mimeType, Bytes bytes) {
    return IncomingAttachment{std::move(filename), std::move(mimeType), std::move(bytes), std::nullopt, std::nullopt};
}

bool isFileId(const std::string& id) {
    // Static, so the pattern is compiled once. It demands the prefix and a lower-case UUID over
    // the whole id.
    static const text::Regex kFileId("^pfile-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    return kFileId.matchesWhole(id);
}

// ---------------------------------------------------------------------------
// New files

TEST(PersonWritesNewFile, AnOrdinaryFileKeepsItsFormAndGetsAFreshId) {
    // The empty type and the capitals in "Report.PDF" must come through untouched, because a file
    // that needs no conversion is not renamed or given a guessed type.
    const IncomingAttachment file{"Report.PDF", "", Bytes{1, 2, 3}, "words", 1200.0};
    const PersonFile made = PersonWrites::newFile(file, 1700000000123.0);
    EXPECT_TRUE(isFileId(made.id)) << made.id;
    EXPECT_EQ(made.kind, AttachmentKind::file);
    EXPECT_EQ(made.mimeType, "");
    EXPECT_EQ(made.filename, "Report.PDF");
    EXPECT_EQ(made.size, 3);
    EXPECT_EQ(made.createdAt, 1700000000123.0);
    EXPECT_FALSE(made.stored);
    EXPECT_EQ(made.bytes, Bytes({1, 2, 3}));

    // The same file at the same time still gets another id, so the id cannot be derived from
    // contents or time.
    const PersonFile again = PersonWrites::newFile(file, 1700000000123.0);
    EXPECT_TRUE(isFileId(again.id));
    EXPECT_NE(again.id, made.id);
}

TEST(PersonWritesNewFile, KindComesFromTypeAndName) {
    struct Case {
        const char* filename;
        const char* mimeType;
        AttachmentKind kind;
    };
    // Either the extension or the type alone is enough to recognise audio. An SVG is kept as a
    // plain file although its type begins with "image/".
    const std::vector<Case> cases = {
        {"voice.m4a", "", AttachmentKind::audio},
        {"memo", "audio/mpeg", AttachmentKind::audio},
        {"drawing.svg", "image/svg+xml", AttachmentKind::file},
        {"notes.txt", "text/plain", AttachmentKind::file},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PersonWrites::newFile(fileOf(c.filename, c.mimeType, Bytes{1}), 0).kind, c.kind) << c.filename;
    }
}

TEST(PersonWritesNewFile, AHeicPictureBecomesAJpeg) {
    const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00};
    // Name, type, size and bytes all have to describe the converted picture: size is the 5 bytes
    // of the JPEG, not the 64 that came in.
    const PersonFile made =
        PersonWrites::newFile(fileOf("IMG_0042.HEIC", "image/heic", Bytes(64, 7)), 5, encoderGiving(jpeg));
    EXPECT_EQ(made.kind, AttachmentKind::image);
    EXPECT_EQ(made.mimeType, "image/jpeg");
    EXPECT_EQ(made.filename, "IMG_0042.jpg");
    EXPECT_EQ(made.size, 5);
    EXPECT_EQ(made.bytes, jpeg);
}

TEST(PersonWritesNewFile, OneHundredMebibytesIsTheLimit) {
    // The limit itself is allowed: 100 × 1024 × 1024 = 104,857,600 bytes pass, and one byte more
    // throws an error naming the file.
    const std::size_t limit = static_cast<std::size_t>(PersonWrites::maxFileBytes);
    ASSERT_EQ(limit, 104'857'600u);
    const PersonFile made = PersonWrites::newFile(fileOf("big.bin", "application/octet-stream", Bytes(limit)), 0);
    EXPECT_EQ(made.size, PersonWrites::maxFileBytes);

    try {
        PersonWrites::newFile(fileOf("bigger.bin", "application/octet-stream", Bytes(limit + 1)), 0);
        FAIL() << "a file over the limit was accepted";
    } catch (const PeopleError& error) {
        EXPECT_EQ(error, PeopleError::tooLarge("bigger.bin"));
        EXPECT_EQ(error.errorDescription(), "bigger.bin is too large.");
    }
}

TEST(PersonWritesNewPhoto, APictureBecomesASmallJpeg) {
    const Bytes jpeg(1000, 0xAB);
    const PersonFile made =
        PersonWrites::newPhoto(fileOf("me.png", "image/png", Bytes(5000, 1)), 9, encoderGiving(jpeg));
    EXPECT_TRUE(isFileId(made.id));
    EXPECT_EQ(made.kind, AttachmentKind::image);
    EXPECT_EQ(made.mimeType, "image/jpeg");
    EXPECT_EQ(made.filename, "me.jpg");
    EXPECT_EQ(made.size, 1000);
    EXPECT_EQ(made.createdAt, 9);
}

TEST(PersonWritesNewPhoto, WhatCannotBeAPhotoIsRefused) {
    // The three causes give the same error. In the last case the encoder returns 98,305 bytes, one
    // more than 96 × 1024, whatever is asked of it, so trying again cannot help.
    const std::vector<std::pair<IncomingAttachment, AttachmentPrep::Encoder>> cases = {
        {fileOf("cv.pdf", "application/pdf", Bytes(10, 1)), encoderGiving(Bytes(10, 2))},  // no picture
        {fileOf("me.png", "image/png", Bytes(10, 1)), encoderGiving(std::nullopt)},        // does not decode
        {fileOf("me.png", "image/png", Bytes(10, 1)), encoderGiving(Bytes(98'305, 2))},    // never small enough
    };
    for (const auto& [file, encoder] : cases) {
        try {
            PersonWrites::newPhoto(file, 0, encoder);
            ADD_FAILURE() << file.filename << " made a photo";
        } catch (const PeopleError& error) {
            EXPECT_EQ(error, PeopleError::notAPhoto());
            EXPECT_EQ(error.errorDescription(), "Choose a photo.");
        }
    }
}

// ---------------------------------------------------------------------------
// Row size

JSONValue blobEntry(std::string id, JSONValue data, bool blob = true) {
    // "data" is set last and "blob" only on request. An entry without the mark looks the same
    // otherwise, which lets the tests show that the mark decides what is left out.
    JSONObject entry{{"id", std::move(id)}, {"kind", "file"}, {"size", 3}};
    if (blob) entry.set("blob", true);
    entry.set("data", std::move(data));
    return entry;
}

TEST(PersonWritesRowBytes, CountsTheWrittenTextWithoutBlobContents) {
    const JSONValue bare = JSONObject{{"id", "person-1"}, {"path", "a/b"}, {"name", "Zo\u00eb"}, {"n", 1.5}};
    // "/" is written as "\/", the ë as two bytes of UTF-8.
    EXPECT_EQ(PersonWrites::rowBytes(bare),
              std::string(R"({"id":"person-1","path":"a\/b","name":"Zoë","n":1.5})").size());

    JSONObject row{{"id", "person-1"}};
    // The contents of "pfile-a" and "pfile-b" go uncounted, be they an object or a text. "KEPT"
    // counts because its entry has no blob mark, and list members that are no objects count as
    // written.
    row.set("avatar", blobEntry("pfile-a", JSONObject{{"v", 1}, {"iv", "abc"}, {"data", "SECRET"}}));
    row.set("files", JSONArray{blobEntry("pfile-b", "XYZ"), blobEntry("pfile-c", "KEPT", false), "odd", 7});
    const std::string expected = R"({"id":"person-1","avatar":{"id":"pfile-a","kind":"file","size":3,"blob":true},)"
                                 R"("files":[{"id":"pfile-b","kind":"file","size":3,"blob":true},)"
                                 R"({"id":"pfile-c","kind":"file","size":3,"data":"KEPT"},"odd",7]})";
    EXPECT_EQ(PersonWrites::rowBytes(row), expected.size());
}

TEST(PersonWritesRowBytes, NonObjectsMeasureZeroAndUnwritableRowsFail) {
    for (const JSONValue& row : {JSONValue(), JSONValue("text"), JSONValue(JSONArray{1, 2})}) {
        EXPECT_EQ(PersonWrites::rowBytes(row), 0u);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(PersonWrites::rowBytes(JSONObject{{"id", "p"}, {"createdAt", nan}}), JSONEncodeError);
    // Not even hidden inside the blob contents that are not counted.
    JSONObject hidden{{"id", "p"}, {"avatar", blobEntry("a", JSONObject{{"v", nan}})}};
    EXPECT_THROW(PersonWrites::rowBytes(hidden), JSONEncodeError);
    // An array of plain numbers measures zero, but this one still throws, so the check for
    // writable values also covers rows that are not objects.
    EXPECT_THROW(PersonWrites::rowBytes(JSONArray{std::numeric_limits<double>::infinity()}), JSONEncodeError);

    JSONValue deep = JSONArray{};
    // The innermost array is already one level, so the wraps alone go past kMaxJSONDepth. Too much
    // depth is reported as a parse error, not as an encode error.
    for (std::size_t i = 0; i < kMaxJSONDepth; ++i) deep = JSONArray{std::move(deep)};
    EXPECT_THROW(PersonWrites::rowBytes(JSONObject{{"id", "p"}, {"deep", std::move(deep)}}), JSONParseError);
}

TEST(PersonWritesRowBytes, OnlyTheSealedContentsOfBlobEntriesAreLeftOut) {
    const SymmetricKey key = fixtures::people::keyOf(5);
    VaultPerson person = fixtures::people::personNamed("person-1", "Ann", {"ann@x.io"});
    person.avatar = PersonWrites::newFile(fileOf("me.jpg", "image/jpeg", Bytes(3000, 1)), 1);
    person.files = {PersonWrites::newFile(fileOf("cv.pdf", "application/pdf", Bytes(50, 2)), 1)};
    const JSONValue row = VaultPeople::row(person, nullptr, key);
    const std::size_t measured = PersonWrites::rowBytes(row);
    // Measuring must agree with actually stripping the contents and writing the row.
    EXPECT_EQ(measured, toJSONText(PersonBlobs::strippingBlobData(*row.objectValue())).size());
    EXPECT_LT(measured + 4000, toJSONText(row).size());

    // Other contents, sealed afresh, under the same entries.
    JSONValue resealed = row;
    // This is a reference into the resealed row, so the edits below change the row that is
    // measured.
    JSONObject& object = *resealed.objectValue();
    object.find("avatar")->objectValue()->set("data", Vault::encrypt(Bytes(900'000, 7), key).toJSON());
    object.find("files")->arrayValue()->front().objectValue()->set("data", JSONObject{{"v", 1}});
    EXPECT_EQ(PersonWrites::rowBytes(resealed), measured);

    // Without the blob mark the contents count.
    object.find("files")->arrayValue()->front().objectValue()->set("blob", false);
    // The added text ,"data":{"v":1} is 15 bytes, and the extra 1 is there because "false" is one
    // letter longer than "true".
    EXPECT_EQ(PersonWrites::rowBytes(resealed), measured + std::string(R"(,"data":{"v":1})").size() + 1);
}

// A row of exactly `bytes` bytes: {"id":"p","pad":"xxx…"}.
JSONValue rowOfSize(std::size_t bytes) {
    // The frame is 19 bytes, so a row of 100 gets 81 letters of padding. Asking for fewer than 19
    // would wrap the unsigned subtraction.
    const std::size_t frame = std::string(R"({"id":"p","pad":""})").size();
    return JSONObject{{"id", "p"}, {"pad", std::string(bytes - frame, 'x')}};
}

TEST(PersonWritesRowSize, NewRowsUpToTheLimitAndChangedRowsThatDoNotGrow) {
    // 245,760 is 240 × 1024. The second assertion confirms that the helper builds rows of the
    // exact size, on which the one-byte steps below depend.
    const std::size_t limit = PersonWrites::maxRowBytes;
    ASSERT_EQ(limit, 245'760u);
    ASSERT_EQ(PersonWrites::rowBytes(rowOfSize(limit)), limit);

    // A null previous row stands for a new person, for whom only the limit counts.
    EXPECT_NO_THROW(PersonWrites::checkRowSize(rowOfSize(limit), nullptr));
    EXPECT_THROW(PersonWrites::checkRowSize(rowOfSize(limit + 1), nullptr), PeopleError);

    const JSONValue small = rowOfSize(100);
    // A row already over the limit may be changed as long as it does not grow: from limit + 50,
    // both limit + 50 and limit + 10 pass, and limit + 51 is refused. A small previous row gives
    // no such allowance.
    const JSONValue over = rowOfSize(limit + 50);
    EXPECT_THROW(PersonWrites::checkRowSize(rowOfSize(limit + 1), &small), PeopleError);
    EXPECT_NO_THROW(PersonWrites::checkRowSize(rowOfSize(limit), &small));
    EXPECT_NO_THROW(PersonWrites::checkRowSize(rowOfSize(limit + 50), &over));
    EXPECT_NO_THROW(PersonWrites::checkRowSize(rowOfSize(limit + 10), &over));
    try {
        PersonWrites::checkRowSize(rowOfSize(limit + 51), &over);
        FAIL() << "a row over the limit grew";
    } catch (const PeopleError& error) {
        EXPECT_EQ(error, PeopleError::tooBigToSync());
        EXPECT_EQ(error.errorDescription(), "This person has too much text to sync. Vevu long notes as a thought.");
    }
}

// ---------------------------------------------------------------------------
// Mentions in a thought

Note noteWith(std::string title, std::string plainText, std::vector<TipTapNode> body) {
    Note note = fixtures::blankNote("note-1");
    note.title = std::move(title);
    note.body = TipTapDoc("doc", std::move(body));
    note.plainText = std::move(plainText);
    // These fields are the same in each note built here, so comparing with an expected note also
    // proves that rewriting leaves tags, person ids, source and both times alone.
    note.tagIds = {"tag-1"};
    note.personIds = {"person-a", "person-b"};
    note.source = NoteSource::mobile;
    note.createdAt = 10;
    note.updatedAt = 20;
    return note;
}

TipTapNode paragraphOf(std::string text) {
    return TipTapNode("paragraph", std::nullopt, std::vector<TipTapNode>{TipTapNode("text", std::move(text))});
}

TEST(PersonWritesRewriteMentions, EveryOldTokenInTitlePlainTextAndBody) {
    // The old tokens match without regard to capitals, so "@SL." becomes "@sam-lee." and the full
    // stop stays. The mentions sit in separate places so that title, plain text and both
    // paragraphs are covered.
    const Note note = noteWith("Lunch with @sam-lee-sam and @sl", "Lunch with @sam-lee-sam and @sl\n@SL.",
                               {paragraphOf("Lunch with @sam-lee-sam and @sl"), paragraphOf("@SL.")});
    const Note rewritten = PersonWrites::rewriteMentions(note, {"@sam-lee-sam", "@sl"}, "@sam-lee");
    Note expected = noteWith("Lunch with @sam-lee and @sam-lee", "Lunch with @sam-lee and @sam-lee\n@sam-lee.",
                             {paragraphOf("Lunch with @sam-lee and @sam-lee"), paragraphOf("@sam-lee.")});
    EXPECT_EQ(rewritten, expected);
}

TEST(PersonWritesRewriteMentions, TokensApplyInTheGivenOrder) {
    // "@a" first turns "@a" into "@b"; "@b" then turns both into "@c".
    const Note note = noteWith("@a @b", "@a", {});
    // Both tokens are replaced by "@c", so "@a @b" ends as "@c @c" whichever comes first.
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {"@a", "@b"}, "@c").title, "@c @c");
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {"@b", "@a"}, "@c").title, "@c @c");
    // The replacement may equal a mention already in the note; that one stays and the result has
    // it twice.
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {"@b"}, "@a").title, "@a @a");
}

TEST(PersonWritesRewriteMentions, NoTokensOrNoMentionsLeaveTheNoteAlone) {
    // The double blank is deliberate data: a note without matches must come back exactly, with no
    // tidying of spaces.
    const Note note = noteWith("Lunch  with @sam", "Lunch  with @sam", {paragraphOf("Lunch  with @sam")});
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {}, "@keeper"), note);
    // A token of two blanks is ignored, even though the text does contain two blanks in a row.
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {"@bob", "  "}, "@keeper"), note);
    EXPECT_EQ(PersonWrites::rewriteMentions(note, {"@sam"}, "@sam"), note);
}

}  // namespace
}  // namespace vevu
