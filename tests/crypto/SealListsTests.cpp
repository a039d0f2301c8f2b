// Checklists and template item lists open softly, and say when the soft
// result stands in for a sealed value that could not be read.
#include <gtest/gtest.h>

#include <limits>

#include "SealTestSupport.hpp"
#include "crypto/Seal.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::keyOf;

// The items differ in which optional fields are set, and the last has an empty title, so a field
// lost or mixed up between items shows in the comparison.
std::vector<TodoItem> threeItems() {
    return {
        TodoItem{.id = "todo-item-1",
                 .title = "Eggs",
                 .done = false,
                 .dueAt = std::nullopt,
                 .dateOnly = std::nullopt,
                 .externalId = std::nullopt},
        TodoItem{.id = "todo-item-2",
                 .title = "Milk",
                 .done = true,
                 .dueAt = 1767225600000.0,
                 .dateOnly = true,
                 .externalId = std::nullopt},
        TodoItem{.id = "todo-item-3",
                 .title = "",
                 .done = false,
                 .dueAt = std::nullopt,
                 .dateOnly = std::nullopt,
                 .externalId = "ext"},
    };
}

// The two times are one millisecond apart, so swapping them would be noticed.
TodoTemplate sampleTemplate() {
    return TodoTemplate{.id = "template-1",
                        .name = "Trip",
                        .title = "Pack",
                        .items = {{"tpl-1", "Charger"}, {"tpl-2", "Passport"}},
                        .createdAt = 1767225600000.0,
                        .updatedAt = 1767225600001.0};
}

TEST(SealChecklist, RoundTripsInOrder) {
    const auto key = keyOf(1);
    const auto sealed = Seal::todoItems(threeItems(), key);
    ASSERT_TRUE(sealed.has_value());
    const Seal::OpenedTodoItems opened = Seal::openTodoItems(sealed, key);
    // Comparing whole vectors checks the order along with the contents.
    EXPECT_EQ(opened.items, threeItems());
    EXPECT_FALSE(opened.sealedValueUnreadable);
    EXPECT_EQ(opened.skippedItems, 0u);
}

// The empty list is stored as no envelope at all, so a missing envelope is a normal state and must
// not raise the flag. Templates differ: their empty list is sealed as the text [].
TEST(SealChecklist, EmptyListIsNoEnvelopeAndNoEnvelopeIsAnEmptyListNotAFailure) {
    const auto key = keyOf(1);
    EXPECT_FALSE(Seal::todoItems({}, key).has_value());
    const Seal::OpenedTodoItems opened = Seal::openTodoItems(std::nullopt, key);
    EXPECT_TRUE(opened.items.empty());
    EXPECT_FALSE(opened.sealedValueUnreadable);
}

// Each case breaks a different step: the key, the text decoding, the JSON syntax, the JSON type or
// the envelope itself. None of them may throw. The caller gets an empty list, and only the flag
// tells it from a checklist that is really empty, which matters before anything is written back.
TEST(SealChecklist, UnreadableEnvelopeOpensEmptyAndIsFlagged) {
    const auto key = keyOf(1);
    // 0xc3 announces a two-byte sequence, but 0x28 is no continuation byte.
    const crypto::Bytes notUtf8{0xc3, 0x28};
    const struct {
        const char* name;
        // In the nonce case, four base64 characters give only three bytes, too few for the cipher.
        // The 20 data bytes are more than the 16 of a GCM tag, so the data length is not what gets
        // refused.
        CipherEnvelope envelope;
    } cases[] = {
        {"another key", *Seal::todoItems(threeItems(), keyOf(2))},
        {"not UTF-8", Vault::encrypt(notUtf8, key)},
        {"not JSON", Vault::encrypt(std::string_view("[{"), key)},
        {"an object, not an array", Vault::encrypt(std::string_view(R"({"id":"todo-item-1"})"), key)},
        {"the emptied envelope", CipherEnvelope{}},
        {"a nonce the cipher refuses", CipherEnvelope{1, "AAAA", Vault::bytesToB64(crypto::Bytes(20, 1))}},
        {"iv not base64", CipherEnvelope{1, "!!", "AAAA"}},
    };
    for (const auto& c : cases) {
        const Seal::OpenedTodoItems opened = Seal::openTodoItems(c.envelope, key);
        EXPECT_TRUE(opened.items.empty()) << c.name;
        EXPECT_TRUE(opened.sealedValueUnreadable) << c.name;
    }
}

TEST(SealChecklist, ItemsThatDoNotDecodeAreSkippedAndCounted) {
    const auto key = keyOf(1);
    // Four entries, two kept. The second has no id and the third is no object, so both are
    // skipped. The last has no title and a done value of the wrong type, but its id is enough:
    // done falls back to false.
    const std::string text = R"([{"id":"a","title":"one"},{"title":"no id"},7,{"id":"c","done":"yes"}])";
    const Seal::OpenedTodoItems opened = Seal::openTodoItems(Vault::encrypt(std::string_view(text), key), key);
    ASSERT_EQ(opened.items.size(), 2u);
    EXPECT_EQ(opened.items[0].id, "a");
    EXPECT_EQ(opened.items[1].id, "c");
    EXPECT_FALSE(opened.items[1].done);
    // The list itself could be read, so the flag stays down and the loss shows only in
    // skippedItems. A caller has to look at both to know whether the list is complete.
    EXPECT_FALSE(opened.sealedValueUnreadable);
    EXPECT_EQ(opened.skippedItems, 2u);
}

TEST(SealChecklist, ItemThatJSONCannotHoldIsRefusedWhenSealing) {
    auto items = threeItems();
    // JSON has no way to write NaN. Sealing throws the encoder's own error instead of sealing a
    // list with the value dropped or changed.
    items[0].dueAt = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(Seal::todoItems(items, keyOf(1)), JSONEncodeError);
}

TEST(SealTemplate, RoundTrips) {
    const auto key = keyOf(4);
    const StoredTodoTemplate stored = Seal::todoTemplate(sampleTemplate(), key);
    // Pins the exact JSON text under the seal: id before title, no spaces.
    EXPECT_EQ(Vault::decryptString(stored.items, key),
              R"([{"id":"tpl-1","title":"Charger"},{"id":"tpl-2","title":"Passport"}])");
    const Seal::OpenedTodoTemplate opened = Seal::openTodoTemplate(stored, key);
    EXPECT_EQ(opened.todoTemplate, sampleTemplate());
    EXPECT_FALSE(opened.sealedValueUnreadable);

    TodoTemplate empty = sampleTemplate();
    empty.items.clear();
    const StoredTodoTemplate emptyStored = Seal::todoTemplate(empty, key);
    EXPECT_EQ(Vault::decryptString(emptyStored.items, key), "[]");  // sealed even when empty
    EXPECT_FALSE(Seal::openTodoTemplate(emptyStored, key).sealedValueUnreadable);
}

TEST(SealTemplate, UnreadableItemsOpenAsNoneAndAreFlaggedWhileNameAndTitleOpen) {
    const auto key = keyOf(4);
    // The first envelope holds a perfectly good empty list, so only its key is wrong. The second
    // opens to an object where an array is needed, and the third to bytes that are not UTF-8.
    for (const CipherEnvelope& items :
         {Vault::encrypt(std::string_view("[]"), keyOf(5)), Vault::encrypt(std::string_view("{}"), key),
          Vault::encrypt(crypto::Bytes{0xff}, key)}) {
        // Only the items are replaced, so name and title keep envelopes that open under the key.
        // The soft handling of the items must not spill over to them.
        StoredTodoTemplate stored = Seal::todoTemplate(sampleTemplate(), key);
        stored.items = items;
        const Seal::OpenedTodoTemplate opened = Seal::openTodoTemplate(stored, key);
        EXPECT_TRUE(opened.todoTemplate.items.empty());
        EXPECT_TRUE(opened.sealedValueUnreadable);
        EXPECT_EQ(opened.todoTemplate.name, "Trip");
        EXPECT_EQ(opened.todoTemplate.title, "Pack");
    }
}

TEST(SealTemplate, ItemsWithoutTitlesAreSkippedAndCounted) {
    const auto key = keyOf(4);
    StoredTodoTemplate stored = Seal::todoTemplate(sampleTemplate(), key);
    // Template items need a title as well as an id, so b is dropped. A checklist item without a
    // title is kept.
    stored.items = Vault::encrypt(std::string_view(R"([{"id":"a","title":"A"},{"id":"b"}])"), key);
    const Seal::OpenedTodoTemplate opened = Seal::openTodoTemplate(stored, key);
    ASSERT_EQ(opened.todoTemplate.items.size(), 1u);
    EXPECT_EQ(opened.todoTemplate.items[0].id, "a");
    EXPECT_EQ(opened.skippedItems, 1u);
    EXPECT_FALSE(opened.sealedValueUnreadable);
}

// Name and title have no soft fallback: if either fails to open, the call throws and no part of
// the template is returned.
TEST(SealTemplate, NameOrTitleThatDoesNotOpenFails) {
    const auto key = keyOf(4);
    StoredTodoTemplate badName = Seal::todoTemplate(sampleTemplate(), key);
    // The text is the right one and only the key differs, so the failure cannot come from the
    // contents.
    badName.name = Vault::encrypt(std::string_view("Trip"), keyOf(5));
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openTodoTemplate(badName, key); }), Kind::decryptFailed);

    StoredTodoTemplate badTitle = Seal::todoTemplate(sampleTemplate(), key);
    badTitle.title = CipherEnvelope{1, "", ""};
    EXPECT_EQ(cryptoErrorOf([&] { Seal::openTodoTemplate(badTitle, key); }), Kind::invalidEnvelope);
}

}  // namespace
}  // namespace vevu
