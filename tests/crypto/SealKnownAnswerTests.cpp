// Rows sealed by an independent AES-GCM implementation with fixed nonces
// (fixtures/make_sealed_fixtures.py): they must open to the fixture's opened
// rows, and sealing those rows again with the same nonces must give the very
// same envelopes, byte for byte. That pins what is sealed (the exact JSON
// text of bodies and lists), in which order, and under which nonce.
#include <gtest/gtest.h>

#include "SealTestSupport.hpp"
#include "crypto/Seal.hpp"

namespace vevu {
namespace {

using fixtures::vault::jsonText;
using fixtures::vault::noncesOf;

// Loads the fixture anew for each test. A row holds its opened form, its stored form and the
// nonces used to seal it; tests open the stored form and then seal the opened one again.
class SealKnownAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        fixture_ = fixtures::vault::jsonFixture("sealed-rows.json");
        // The key is an optional because it can only be built once the fixture has been read,
        // after the test object exists.
        key_.emplace(fixtures::vault::keyFromHex(fixtures::vault::textOf(*fixture_.find("key"))));
    }
    // The name must exist in the fixture, since the result of find is dereferenced directly. The
    // reference points into fixture_, which stays unchanged after SetUp.
    const JSONValue& row(const char* name) const { return *fixture_.find("rows")->find(name); }
    const SymmetricKey& key() const { return *key_; }

    JSONValue fixture_;
    std::optional<SymmetricKey> key_;
};

TEST_F(SealKnownAnswer, Note) {
    const JSONValue& data = row("note");
    const Note opened = Note::fromJSON(*data.find("opened"));
    const StoredNote stored = StoredNote::fromJSON(*data.find("stored"));

    const Seal::OpenedNote result = Seal::openNote(stored, key());
    EXPECT_FALSE(result.sealedValueUnreadable);
    EXPECT_EQ(jsonText(result.note), jsonText(opened));

    // The nonces are handed out in sequence, one for each sealed value. If the fields were sealed
    // in another order, each would get a different nonce and the envelopes would no longer match.
    // The detail functions take the sealer as an argument, which is how the fixed nonces get in.
    Seal::RecordSealer sealer(key(), noncesOf(data));
    EXPECT_EQ(jsonText(Seal::detail::note(opened, sealer)), jsonText(stored));
}

TEST_F(SealKnownAnswer, Todo) {
    const JSONValue& data = row("todo");
    const Todo opened = Todo::fromJSON(*data.find("opened"));
    const StoredTodo stored = StoredTodo::fromJSON(*data.find("stored"));

    EXPECT_EQ(jsonText(Seal::openTodo(stored, key())), jsonText(opened));
    Seal::RecordSealer sealer(key(), noncesOf(data));
    EXPECT_EQ(jsonText(Seal::detail::todo(opened, sealer)), jsonText(stored));
}

TEST_F(SealKnownAnswer, Checklist) {
    const JSONValue& data = row("checklist");
    const auto items = JSONValue::decodeRows<TodoItem>(*data.find("opened")->arrayValue());
    // Pins the count, so two equally shortened lists cannot pass as a match.
    ASSERT_EQ(items.size(), 3u);
    // A checklist is stored as one envelope for the entire list, not as a row with fields.
    const CipherEnvelope stored = CipherEnvelope::fromJSON(*data.find("stored"));

    const Seal::OpenedTodoItems opened = Seal::openTodoItems(stored, key());
    EXPECT_FALSE(opened.sealedValueUnreadable);
    EXPECT_EQ(opened.skippedItems, 0u);
    EXPECT_EQ(opened.items, items);

    Seal::RecordSealer sealer(key(), noncesOf(data));
    EXPECT_EQ(Seal::detail::todoItems(items, sealer), stored);
}

TEST_F(SealKnownAnswer, Tag) {
    const JSONValue& data = row("tag");
    const Tag opened = Tag::fromJSON(*data.find("opened"));
    const StoredTag stored = StoredTag::fromJSON(*data.find("stored"));

    // Tags open strictly: the result is the tag itself or an exception, so there is no flag to
    // check.
    EXPECT_EQ(jsonText(Seal::openTag(stored, key())), jsonText(opened));
    Seal::RecordSealer sealer(key(), noncesOf(data));
    EXPECT_EQ(jsonText(Seal::detail::tag(opened, sealer)), jsonText(stored));
}

TEST_F(SealKnownAnswer, TodoTemplate) {
    const JSONValue& data = row("template");
    const TodoTemplate opened = TodoTemplate::fromJSON(*data.find("opened"));
    const StoredTodoTemplate stored = StoredTodoTemplate::fromJSON(*data.find("stored"));

    const Seal::OpenedTodoTemplate result = Seal::openTodoTemplate(stored, key());
    // Without this check, items that failed to open would show up only as a difference in the text
    // below, with no hint of the cause.
    EXPECT_FALSE(result.sealedValueUnreadable);
    EXPECT_EQ(jsonText(result.todoTemplate), jsonText(opened));

    Seal::RecordSealer sealer(key(), noncesOf(data));
    EXPECT_EQ(jsonText(Seal::detail::todoTemplate(opened, sealer)), jsonText(stored));
}

TEST_F(SealKnownAnswer, Attachment) {
    const JSONValue& data = row("attachment");
    const JSONValue& in = *data.find("opened");
    IncomingAttachment incoming;
    incoming.filename = fixtures::vault::textOf(*in.find("filename"));
    incoming.mimeType = fixtures::vault::textOf(*in.find("mimeType"));
    // The fixture carries the file contents as base64 because JSON has no type for raw bytes.
    incoming.bytes = Vault::b64ToBytes(fixtures::vault::textOf(*in.find("bytes")));
    incoming.transcript = fixtures::vault::textOf(*in.find("transcript"));
    incoming.durationMs = *in.find("durationMs")->numberValue();
    const StoredAttachment stored = StoredAttachment::fromJSON(*data.find("stored"));

    // Opening gives the contents with the MIME type as stored.
    IncomingAttachment expected = incoming;
    expected.mimeType = stored.mimeType;
    EXPECT_EQ(Seal::openAttachment(stored, key()), expected);

    Seal::RecordSealer sealer(key(), noncesOf(data));
    // Note id and time come from the fixture too, so the id made while sealing is the one value
    // that can differ.
    StoredAttachment sealed =
        Seal::detail::attachment(incoming, stored.noteId, sealer, *data.find("now")->numberValue());
    // The prefix has to be checked before the id is overwritten for the comparison.
    EXPECT_TRUE(sealed.id.starts_with("att-"));
    sealed.id = stored.id;  // the only random part
    EXPECT_EQ(jsonText(sealed), jsonText(stored));
}

TEST_F(SealKnownAnswer, FixedNoncesAreUsedOnceEach) {
    // A pinned sealer never falls back to reusing a nonce.
    const Tag tag{
        .id = "tag-x", .name = "x", .parentId = std::nullopt, .sharedId = std::nullopt, .updatedAt = std::nullopt};
    // One nonce of 12 bytes, enough for one tag because only its name is sealed. The second call
    // finds none left and must throw: using a GCM nonce twice under one key gives away relations
    // between the plaintexts and makes forged messages possible.
    Seal::RecordSealer sealer(key(), {fixtures::vault::fromHex("000000000000000000000001")});
    Seal::detail::tag(tag, sealer);
    EXPECT_THROW(Seal::detail::tag(tag, sealer), std::logic_error);
}

}  // namespace
}  // namespace vevu
