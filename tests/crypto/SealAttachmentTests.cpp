// Attachments: classification, the default MIME types, what is sealed and
// the times and ids made while sealing.
#include <gtest/gtest.h>

#include <cmath>

#include "SealTestSupport.hpp"
#include "crypto/Seal.hpp"
#include "platform/text/Regex.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::keyOf;

// The five bytes are what the size check below counts. Duration and transcript are left for the
// tests that need them.
IncomingAttachment incoming(std::string filename, std::string mimeType) {
    IncomingAttachment a;
    a.filename = std::move(filename);
    a.mimeType = std::move(mimeType);
    a.bytes = {1, 2, 3, 4, 5};
    return a;
}

// Extensions match in either case, and each kind has its own fallback: image/jpeg for images,
// application/octet-stream for files and audio/webm for audio. An extension without an entry, such
// as heic or ogg, gets the fallback of its kind just as a name with no extension does.
TEST(SealAttachment, DefaultMimeTypeByKindAndExtension) {
    const struct {
        const char* filename;
        AttachmentKind kind;
        const char* expected;
    } cases[] = {
        {"a.png", AttachmentKind::image, "image/png"},
        {"a.GIF", AttachmentKind::image, "image/gif"},
        {"a.webp", AttachmentKind::image, "image/webp"},
        {"a.heic", AttachmentKind::image, "image/jpeg"},
        {"photo", AttachmentKind::image, "image/jpeg"},
        {"a.pdf", AttachmentKind::file, "application/pdf"},
        {"a.txt", AttachmentKind::file, "text/plain"},
        {"notes.MD", AttachmentKind::file, "text/plain"},
        {"archive.tar.gz", AttachmentKind::file, "application/octet-stream"},
        {"README", AttachmentKind::file, "application/octet-stream"},
        {"a.mp3", AttachmentKind::audio, "audio/mpeg"},
        {"a.m4a", AttachmentKind::audio, "audio/mp4"},
        {"a.wav", AttachmentKind::audio, "audio/wav"},
        {"a.ogg", AttachmentKind::audio, "audio/webm"},
        {"memo", AttachmentKind::audio, "audio/webm"},
        {"a.png", AttachmentKind::audio, "audio/webm"},  // the kind decides the family
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Seal::mimeType(c.filename, c.kind), c.expected) << c.filename;
    }
}

// An empty MIME type stands for a missing one. The song.mp3 row shows that the filename still has
// a say in the kind when a type is given: application/x-custom does not name audio, yet the
// attachment is classified as audio and keeps its custom type.
TEST(SealAttachment, ClassifiesAndFillsInTheMimeTypeOnlyWhenMissing) {
    const auto key = keyOf(9);
    const struct {
        const char* filename;
        const char* mimeType;
        AttachmentKind kind;
        const char* stored;
    } cases[] = {
        {"Scan.PNG", "", AttachmentKind::image, "image/png"},
        {"Notes.MD", "", AttachmentKind::file, "text/plain"},
        {"Memo.M4A", "", AttachmentKind::audio, "audio/mp4"},
        {"photo.png", "image/heic", AttachmentKind::image, "image/heic"},  // kept as given
        {"song.mp3", "application/x-custom", AttachmentKind::audio, "application/x-custom"},
    };
    for (const auto& c : cases) {
        const StoredAttachment stored = Seal::attachment(incoming(c.filename, c.mimeType), "note-1", key, 0);
        EXPECT_EQ(stored.kind, c.kind) << c.filename;
        EXPECT_EQ(stored.mimeType, c.stored) << c.filename;
    }
}

TEST(SealAttachment, MakesIdSizeTimesAndSealsContents) {
    const auto key = keyOf(9);
    IncomingAttachment in = incoming("memo.wav", "audio/wav");
    in.durationMs = 1234.5;
    // A double of this size still resolves steps of about 0.00024, so the .999 really reaches the
    // code. Rounding would give ...124, cutting gives ...123.
    const StoredAttachment stored = Seal::attachment(in, "note-7", key, 1767225600123.999);

    const text::Regex idPattern("att-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(idPattern.matchesWhole(std::string_view(stored.id))) << stored.id;
    // Sealing the same input again must give another id, so the id cannot be derived from the
    // contents, the name or the note.
    EXPECT_NE(Seal::attachment(in, "note-7", key, 0).id, stored.id);
    EXPECT_EQ(stored.noteId, "note-7");
    EXPECT_EQ(stored.size, 5);
    EXPECT_EQ(stored.createdAt, 1767225600123.0);
    EXPECT_EQ(stored.updatedAt, 1767225600123.0);
    // Only the two times are cut to whole milliseconds; the duration keeps its fraction.
    EXPECT_EQ(stored.durationMs, 1234.5);
    EXPECT_EQ(Vault::decrypt(stored.data, key), in.bytes);
    EXPECT_EQ(Vault::decryptString(stored.filename, key), "memo.wav");
    EXPECT_FALSE(stored.transcript.has_value());
    // Full equality holds because the input already had a MIME type. With an empty one, the opened
    // attachment would carry the type filled in while sealing.
    EXPECT_EQ(Seal::openAttachment(stored, key), in);
}

TEST(SealAttachment, TimesAreCutTowardZero) {
    const auto key = keyOf(9);
    // The negative values tell cutting from flooring: -1.75 becomes -1, where floor would give -2.
    // For -0.5 the sign of the zero does not matter, because -0.0 equals 0.0.
    for (const auto& [now, expected] : {std::pair{1.75, 1.0}, std::pair{-1.75, -1.0}, std::pair{-0.5, 0.0},
                                        std::pair{1767225600000.0, 1767225600000.0}}) {
        const StoredAttachment stored = Seal::attachment(incoming("a.txt", ""), "note-1", key, now);
        EXPECT_EQ(stored.createdAt, expected) << now;
        EXPECT_EQ(stored.updatedAt, expected) << now;
    }
}

TEST(SealAttachment, EmptyTranscriptIsStillSealedAndAbsentOneIsNot) {
    const auto key = keyOf(9);
    IncomingAttachment in = incoming("memo.webm", "");
    in.transcript = "";
    const StoredAttachment stored = Seal::attachment(in, "note-1", key, 0);
    ASSERT_TRUE(stored.transcript.has_value());
    EXPECT_EQ(Vault::decryptString(*stored.transcript, key), "");
    EXPECT_EQ(Seal::openAttachment(stored, key).transcript, std::optional<std::string>(""));
}

// A file of zero bytes still gets a real envelope that opens. That keeps it apart from a default
// CipherEnvelope, which is refused as invalid.
TEST(SealAttachment, EmptyFileRoundTrips) {
    const auto key = keyOf(9);
    IncomingAttachment in = incoming("empty.txt", "text/plain");
    in.bytes.clear();
    const StoredAttachment stored = Seal::attachment(in, "note-1", key, 0);
    EXPECT_EQ(stored.size, 0);
    EXPECT_TRUE(Seal::openAttachment(stored, key).bytes.empty());
}

// Each damaged row is a copy of one good row with a single field changed, so the error kind can
// only come from that field or, in the last check, from the key.
TEST(SealAttachment, OpeningFailsOnTheFirstFieldThatDoesNotOpen) {
    const auto key = keyOf(9);
    IncomingAttachment in = incoming("memo.webm", "");
    in.transcript = "hello";
    const StoredAttachment sealed = Seal::attachment(in, "note-1", key, 0);

    StoredAttachment emptied = sealed;
    emptied.data = CipherEnvelope{};  // contents moved to a sealed file
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openAttachment(emptied, key); }), Kind::invalidEnvelope);

    StoredAttachment badTranscript = sealed;
    // Sealed under the right key, so decryption itself succeeds. The byte 0xff cannot occur in
    // UTF-8, and a transcript must be text, so opening still ends in decryptFailed.
    badTranscript.transcript = Vault::encrypt(crypto::Bytes{0xff}, key);
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openAttachment(badTranscript, key); }), Kind::decryptFailed);

    EXPECT_EQ(cryptoErrorOf([&] { Seal::openAttachment(sealed, keyOf(10)); }), Kind::decryptFailed);
}

}  // namespace
}  // namespace vevu
