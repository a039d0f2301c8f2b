// Notes, todos and tags: what is sealed, what stays in the clear, what is
// stored absent, and how strictly each field opens.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "SealTestSupport.hpp"
#include "crypto/Seal.hpp"
#include "model/RichText.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::jsonText;
using fixtures::vault::keyOf;

// Values chosen to show unwanted changes: outer spaces and a decomposed accent in the title, and
// half a millisecond in createdAt, which must survive because note times are not cut as attachment
// times are.
Note sampleNote() {
    return Note{
        .id = "note-1",
        .title = "  Title with e\xCC\x81 kept as typed  ",
        .body = RichText::plainToDoc("first line\n\nthird ✓"),
        .plainText = "first line\n\nthird ✓",
        .brainId = "brain-work",
        .tagIds = {"tag-1"},
        .personIds = {"person-1", "person-2"},
        .source = NoteSource::email,
        .externalId = "ext-1",
        .eventId = "event-1",
        .datedAt = 1767225600000.0,
        .pinned = false,
        .archivedAt = 1767225700000.0,
        .habitId = "habit-1",
        .createdAt = 1767225600000.5,
        .updatedAt = 1767225601000.0,
        .sealedAt = 1767225600000.0,
    };
}

// Every one of the 31 fields set, so a field left out of the copy shows.
Todo fullTodo() {
    // All the times differ from each other, as do the two ingest ids, so a value copied into the
    // wrong field shows too. The checklist envelope is a literal that was not sealed with the
    // test's key: the round trip can only pass if it is copied without being opened.
    return Todo{
        .id = "todo-1",
        .title = "Call Ana",
        .noteId = "note-1",
        .brainId = "brain-inbox",
        .tagIds = std::vector<std::string>{"tag-1"},
        .status = TodoStatus::other("someday"),
        .dueAt = 1767312000000.0,
        .recurrence = TodoRecurrence::monthly,
        .repeatRule = JSONValue(JSONObject{{"unit", "month"}, {"every", 1}}),
        .dateOnly = true,
        .items = CipherEnvelope{1, "aXY=", "ZGF0YQ=="},
        .completedAt = 1767312000001.0,
        .createdAt = 1767225600000.0,
        .updatedAt = 1767225600002.0,
        .ingestId = "ingest-1",
        .nudgeText = "nudge",
        .nudgeAt = 1767225600003.0,
        .nudgeChannel = "sms",
        .nudgeTo = "+15550100",
        .nudgeStatus = "pending",
        .personIds = std::vector<std::string>{"person-1"},
        .waitingSince = 1767225600004.0,
        .followUpAt = 1767225600005.0,
        .followUpCount = 4,
        .lastFollowUpAt = 1767225600006.0,
        .chaseIngestId = "ingest-2",
        .kind = "await",
        .eventId = "event-1",
        .waitingOnLabel = "Ana",
        .awaitedSince = 1767225600007.0,
        .awaitEndedAt = 1767225600008.0,
    };
}

TEST(SealNote, RoundTripsWithEveryClearFieldUnsealed) {
    const auto key = keyOf(7);
    const Note note = sampleNote();
    const StoredNote stored = Seal::note(note, key);

    EXPECT_EQ(Vault::decryptString(stored.title, key), note.title);  // no trimming or normalising
    // The body is sealed as its JSON text, not as the plain text, which has an envelope of its
    // own.
    EXPECT_EQ(Vault::decryptString(stored.body, key), note.body.toJSONText());
    EXPECT_EQ(Vault::decryptString(stored.plainText, key), note.plainText);
    EXPECT_EQ(stored.personIds, note.personIds);
    EXPECT_EQ(stored.createdAt, note.createdAt);
    EXPECT_EQ(stored.sealedAt, note.sealedAt);

    const Seal::OpenedNote opened = Seal::openNote(stored, key);
    EXPECT_FALSE(opened.sealedValueUnreadable);
    // Comparing the full JSON text covers the fields that have no check of their own above.
    EXPECT_EQ(jsonText(opened.note), jsonText(note));
}

TEST(SealNote, SealingTwiceGivesNewEnvelopesThatOpenAlike) {
    const auto key = keyOf(7);
    const StoredNote first = Seal::note(sampleNote(), key);
    const StoredNote second = Seal::note(sampleNote(), key);
    // Each sealing uses new nonces, so equal text gives different envelopes. Stored rows therefore
    // cannot be compared to find out whether a note has changed; they have to be opened first.
    EXPECT_NE(first.title, second.title);
    EXPECT_NE(first.body, second.body);
    EXPECT_NE(first.plainText, second.plainText);
    EXPECT_EQ(jsonText(Seal::openNote(first, key).note), jsonText(Seal::openNote(second, key).note));
}

TEST(SealNote, MissingPeopleOpenAsEmptyAndAreWrittenAgain) {
    const auto key = keyOf(7);
    StoredNote stored = Seal::note(sampleNote(), key);
    // Stands for a stored row without the people list. Opening turns missing into empty, and
    // sealing writes the empty list out, so the difference is gone after one round trip.
    stored.personIds.reset();
    const Note opened = Seal::openNote(stored, key).note;
    EXPECT_TRUE(opened.personIds.empty());
    const StoredNote again = Seal::note(opened, key);
    ASSERT_TRUE(again.personIds.has_value());
    EXPECT_TRUE(again.personIds->empty());
}

TEST(SealNote, BodyThatIsNotADocumentOpensAsOneEmptyParagraphAndSaysSo) {
    const auto key = keyOf(7);
    for (const char* body : {"[]", "{\"type\":\"doc\"}", "not json", ""}) {
        StoredNote stored = Seal::note(sampleNote(), key);
        stored.body = Vault::encrypt(std::string_view(body), key);
        const Seal::OpenedNote opened = Seal::openNote(stored, key);
        EXPECT_TRUE(opened.sealedValueUnreadable) << body;
        EXPECT_EQ(opened.note.body, RichText::plainToDoc("")) << body;
        EXPECT_EQ(opened.note.title, sampleNote().title);
        EXPECT_EQ(opened.note.plainText, sampleNote().plainText);
    }
}

// The counterpart of the soft body case: a body that fails in decryption or text decoding throws,
// while one that only fails to parse as a document is replaced and flagged.
TEST(SealNote, EveryFieldThatDoesNotOpenFailsTheWholeNote) {
    const auto key = keyOf(7);
    const auto otherKey = keyOf(8);
    const crypto::Bytes notUtf8{0xff, 0xfe};
    struct Case {
        const char* name;
        // std::function lets lambdas with different captures share one array. They capture the
        // keys and bytes by reference, which is fine because those locals outlive the array.
        std::function<void(StoredNote&)> damage;
        Kind expected;
    };
    const Case cases[] = {
        {"title under another key", [&](StoredNote& s) { s.title = Vault::encrypt(std::string_view("t"), otherKey); },
         Kind::decryptFailed},
        {"body under another key", [&](StoredNote& s) { s.body = Vault::encrypt(std::string_view("{}"), otherKey); },
         Kind::decryptFailed},
        {"body not UTF-8", [&](StoredNote& s) { s.body = Vault::encrypt(notUtf8, key); }, Kind::decryptFailed},
        {"plain text not UTF-8", [&](StoredNote& s) { s.plainText = Vault::encrypt(notUtf8, key); },
         Kind::decryptFailed},
        {"title envelope of version 2", [](StoredNote& s) { s.title.v = 2; }, Kind::invalidEnvelope},
    };
    // Damage is done to a newly sealed note each time, so cases cannot add up. For version 2 the
    // ciphertext is left intact, and the version number alone makes the envelope invalid.
    for (const Case& c : cases) {
        StoredNote stored = Seal::note(sampleNote(), key);
        c.damage(stored);
        EXPECT_EQ(cryptoErrorOf([&] { Seal::openNote(stored, key); }), c.expected) << c.name;
    }
}

TEST(SealTodo, RoundTripsAllThirtyOneFields) {
    const auto key = keyOf(3);
    const Todo todo = fullTodo();
    const StoredTodo stored = Seal::todo(todo, key);
    EXPECT_EQ(stored.items, todo.items);  // the checklist is copied, still sealed
    ASSERT_TRUE(stored.waitingOnLabel.has_value());
    EXPECT_EQ(Vault::decryptString(*stored.waitingOnLabel, key), "Ana");
    // Because the sample sets every field, a field forgotten in either direction makes the two
    // texts differ.
    EXPECT_EQ(jsonText(Seal::openTodo(stored, key)), jsonText(todo));
}

// An empty label does not round trip as such: both empty and absent come back as absent. The JSON
// leaves the key out altogether instead of writing null.
TEST(SealTodo, EmptyWaitingLabelIsStoredAbsentAndOpensAbsent) {
    const auto key = keyOf(3);
    for (const std::optional<std::string>& label : {std::optional<std::string>(""), std::optional<std::string>()}) {
        Todo todo = fullTodo();
        todo.waitingOnLabel = label;
        const StoredTodo stored = Seal::todo(todo, key);
        EXPECT_FALSE(stored.waitingOnLabel.has_value());
        EXPECT_FALSE(stored.toJSON().find("waitingOnLabel"));
        EXPECT_FALSE(Seal::openTodo(stored, key).waitingOnLabel.has_value());
    }
}

TEST(SealTodo, LabelThatDoesNotOpenFailsTheTodo) {
    const auto key = keyOf(3);
    StoredTodo stored = Seal::todo(fullTodo(), key);
    stored.waitingOnLabel = Vault::encrypt(std::string_view("Ana"), keyOf(4));
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openTodo(stored, key); }), Kind::decryptFailed);
}

TEST(SealTag, RoundTripsAndFailsUnderAnotherKey) {
    const auto key = keyOf(5);
    const Tag tag{
        .id = "tag-1", .name = "Küche", .parentId = "tag-0", .sharedId = "shared-1", .updatedAt = 1767225600000.0};
    const StoredTag stored = Seal::tag(tag, key);
    // Only the name is sealed. Parent and shared ids stay readable without the key.
    EXPECT_EQ(stored.parentId, tag.parentId);
    EXPECT_EQ(stored.sharedId, tag.sharedId);
    EXPECT_EQ(Seal::openTag(stored, key), tag);
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openTag(stored, keyOf(6)); }), Kind::decryptFailed);
}

TEST(SealNote, BodyThatJSONCannotHoldIsRefusedWhenSealing) {
    Note note = sampleNote();
    // The sample text gives the document at least one paragraph, so front() is valid. JSON cannot
    // write infinity, and the error comes from turning the body into text, which has to happen
    // before it can be sealed.
    note.body.content.front().attrs = JSONValue(JSONObject{{"level", std::numeric_limits<double>::infinity()}});
    EXPECT_THROW(Seal::note(note, keyOf(7)), JSONEncodeError);
}

}  // namespace
}  // namespace vevu
