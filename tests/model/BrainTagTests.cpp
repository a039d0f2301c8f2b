/*
 * Checks the JSON form of brains, plain tags and stored tags, along with brain equality and the
 * default brains. Full rows are decoded and encoded again to compare the text. The FieldCase
 * tables then start from a complete row, change one field at a time and state what is written
 * back: a value, nothing (kAbsent), or a failure of the whole row (kFails). Brains forgive bad
 * times but are strict about most other types; tags are strict throughout.
 */
#include <gtest/gtest.h>

#include "RowTestSupport.hpp"
#include "model/Brain.hpp"
#include "model/StarterBrains.hpp"
#include "model/Tag.hpp"

namespace vevu {
namespace {

using namespace fixtures::rows;

constexpr std::string_view kFullBrain =
    R"({"id":"brain-x","name":"Side projects","color":"#112233","emoji":"\ud83d\udca1","parentId":"brain-work",)"
    R"("createdAt":1700000000000.5,"sharedId":"sh-1","sharedRole":"editor","sharedToken":"tok",)"
    R"("keyEpoch":3,"sharedRevision":41,"archivedAt":1700000005000})";

TEST(BrainJSON, FullRowRoundTripsInDeclarationOrder) {
    const Brain brain = decoded<Brain>(kFullBrain);
    EXPECT_EQ(brain.emoji, "\U0001F4A1");
    EXPECT_EQ(brain.keyEpoch, 3);
    // The emoji is written as plain UTF-8, not as the escape it was read from, so the expected
    // text is spelled out here and not compared with kFullBrain.
    EXPECT_EQ(toJSONText(brain.toJSON()),
              "{\"id\":\"brain-x\",\"name\":\"Side projects\",\"color\":\"#112233\",\"emoji\":\"\U0001F4A1\","
              "\"parentId\":\"brain-work\",\"createdAt\":1700000000000.5,\"sharedId\":\"sh-1\","
              "\"sharedRole\":\"editor\",\"sharedToken\":\"tok\",\"keyEpoch\":3,\"sharedRevision\":41,"
              "\"archivedAt\":1700000005000}");
    EXPECT_EQ(Brain::fromJSON(brain.toJSON()), brain);
}

TEST(BrainJSON, RowWithOnlyAnIdTakesTheDefaults) {
    const Brain brain = decoded<Brain>(R"({"id":"b1"})");
    EXPECT_EQ(brain.name, "Brain");
    EXPECT_EQ(brain.color, "#6B756E");
    EXPECT_EQ(brain.createdAt, 0);
    EXPECT_FALSE(brain.emoji || brain.parentId || brain.sharedId || brain.sharedRole || brain.sharedToken ||
                 brain.keyEpoch || brain.sharedRevision || brain.archivedAt);
    // Defaults are written out like values that were read, while absent optional fields leave no
    // key behind.
    EXPECT_EQ(toJSONText(brain.toJSON()), R"({"id":"b1","name":"Brain","color":"#6B756E","createdAt":0})");
}

TEST(BrainJSON, EachFieldFollowsItsOwnReadingRule) {
    // A case gives the field, the JSON put in its place (nullopt leaves the field out) and the
    // result. For keyEpoch 1e2 is the integer 100, and 9223372036854775808 is one more than a
    // signed 64-bit integer can hold, while the same number negated is the lowest that fits. For
    // createdAt 1e400 is beyond a double and reads as 0.
    const FieldCase cases[] = {
        // The id is required.
        {"id", std::nullopt, kFails},
        {"id", "null", kFails},
        {"id", "7", kFails},
        // Name and colour default when missing or null, but a wrong type breaks the row.
        {"name", "null", "\"Brain\""},
        {"name", std::nullopt, "\"Brain\""},
        {"name", "5", kFails},
        {"color", "null", "\"#6B756E\""},
        {"color", "false", kFails},
        {"emoji", "null", kAbsent},
        {"emoji", "1", kFails},
        {"parentId", "null", kAbsent},
        {"parentId", "[]", kFails},
        // createdAt: any number, anything else is 0.
        {"createdAt", "1700000000000", "1700000000000"},
        {"createdAt", "12.75", "12.75"},
        {"createdAt", "\"123\"", "0"},
        {"createdAt", "true", "0"},
        {"createdAt", "null", "0"},
        {"createdAt", "1e400", "0"},
        {"createdAt", "{}", "0"},
        // Integers: integral numbers in range only.
        {"keyEpoch", "12.0", "12"},
        {"keyEpoch", "1e2", "100"},
        {"keyEpoch", "null", kAbsent},
        {"keyEpoch", "2.5", kFails},
        {"keyEpoch", "\"3\"", kFails},
        {"keyEpoch", "true", kFails},
        {"keyEpoch", "1e300", kFails},
        {"keyEpoch", "9223372036854775808", kFails},
        {"keyEpoch", "-9223372036854775808", "-9223372036854775808"},
        {"sharedRevision", "7.9", kFails},
        {"sharedRevision", "0", "0"},
        {"sharedRole", "3", kFails},
        {"sharedToken", "null", kAbsent},
        // archivedAt never fails: a non-number is absent, a fraction is kept.
        {"archivedAt", "\"yesterday\"", kAbsent},
        {"archivedAt", "true", kAbsent},
        {"archivedAt", "0", "0"},
        {"archivedAt", "2.5", "2.5"},
    };
    expectFieldCases<Brain>(kFullBrain, cases);
    EXPECT_THROW(decoded<Brain>("[]"), JSONDecodeError);
}

// An archivedAt of 0 still means archived. The text "x" is read as absent, so that brain is not
// archived.
TEST(BrainArchive, PresentMeansArchivedWhateverTheValue) {
    EXPECT_TRUE(decoded<Brain>(R"({"id":"b","archivedAt":0})").isArchived());
    EXPECT_FALSE(decoded<Brain>(R"({"id":"b","archivedAt":"x"})").isArchived());
    EXPECT_FALSE(decoded<Brain>(R"({"id":"b"})").isArchived());
}

TEST(BrainEquality, ComparesEveryFieldAndTextsCanonically) {
    const Brain a = decoded<Brain>(kFullBrain);
    // The copy is taken afresh before each change, so each comparison differs in one field only.
    Brain b = a;
    b.sharedRevision = 42;
    EXPECT_NE(a, b);
    b = a;
    b.keyEpoch.reset();
    EXPECT_NE(a, b);
    b = a;
    b.archivedAt.reset();
    EXPECT_NE(a, b);

    // The first name has é as one code point, the second an e followed by a combining accent.
    // Their bytes differ, but Unicode treats them as equivalent, and so must the comparison.
    Brain composed = a;
    composed.name = "Caf\u00e9";
    Brain decomposed = a;
    decomposed.name = "Cafe\u0301";
    EXPECT_EQ(composed, decomposed);
}

TEST(BrainPersonal, StoresTheSixFieldsAndNoSharing) {
    // The emoji is passed as nullopt and therefore has no key in the written row.
    const Brain brain = Brain::personal("b", "Reading", "#000000", std::nullopt, "brain-inbox", 5);
    EXPECT_EQ(toJSONText(brain.toJSON()),
              R"({"id":"b","name":"Reading","color":"#000000","parentId":"brain-inbox","createdAt":5})");
}

TEST(StarterBrainsDefaults, FourPersonalBrainsInCreationOrder) {
    const std::vector<Brain> brains = StarterBrains::defaults(100);
    // The loop below indexes arrays of four by the brain count, so a longer list has to stop here.
    ASSERT_EQ(brains.size(), 4u);
    const char* ids[] = {"brain-inbox", "brain-work", "brain-personal", "brain-research"};
    const char* names[] = {"Inbox", "Work", "Personal", "Research"};
    const char* colors[] = {"#6B756E", "#C17A4A", "#173E32", "#3F5E54"};
    const char* emoji[] = {"\U0001F4E5", "\U0001F4BC", "\U0001F3E1", "\U0001F52C"};
    for (std::size_t i = 0; i < brains.size(); ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(brains[i].id, ids[i]);
        EXPECT_EQ(brains[i].name, names[i]);
        EXPECT_EQ(brains[i].color, colors[i]);
        EXPECT_EQ(brains[i].emoji, emoji[i]);
        // With 100 passed in, the four times are 96, 97, 98 and 99: they are all earlier than the
        // given time, and sorting by creation keeps the list order.
        EXPECT_EQ(brains[i].createdAt, 96.0 + static_cast<double>(i));
        EXPECT_FALSE(brains[i].parentId || brains[i].sharedId || brains[i].keyEpoch || brains[i].archivedAt);
    }
}

// Keys are in the order in which a Tag writes them, so the round trip can be compared with this
// very text.
constexpr std::string_view kTag =
    R"({"id":"tag-1","name":"errands","parentId":"tag-0","sharedId":"sh-1","updatedAt":17.5})";

TEST(TagJSON, RoundTripsAndWritesOnlyPresentOptionals) {
    EXPECT_EQ(reencoded<Tag>(kTag), kTag);
    Tag bare;
    bare.id = "t";
    bare.name = "x";
    EXPECT_EQ(toJSONText(bare.toJSON()), R"({"id":"t","name":"x"})");
    // Key order does not matter when reading, and an unknown key is ignored without failing the
    // row.
    EXPECT_EQ(decoded<Tag>(R"({"name":"x","id":"t","extra":true})"), bare);
}

// Unlike a brain, a tag has no default name, so null fails. A quoted time fails too, where a
// brain's createdAt would become 0.
TEST(TagJSON, ReadsStrictly) {
    const FieldCase cases[] = {
        {"id", std::nullopt, kFails},   {"name", std::nullopt, kFails},  {"name", "null", kFails},
        {"name", "3", kFails},          {"parentId", "null", kAbsent},   {"parentId", "1", kFails},
        {"sharedId", "true", kFails},   {"updatedAt", "\"17\"", kFails}, {"updatedAt", "17", "17"},
        {"updatedAt", "null", kAbsent},
    };
    expectFieldCases<Tag>(kTag, cases);
}

TEST(StoredTagJSON, HoldsTheNameSealed) {
    const std::string stored = R"({"id":"tag-1","name":)" + std::string(kEnvelope) + R"(,"updatedAt":3})";
    EXPECT_EQ(reencoded<StoredTag>(stored), stored);
    // Each form refuses the other's name.
    EXPECT_EQ(reencoded<StoredTag>(kTag), std::nullopt);
    // An empty result means that the row could not be decoded: a sealed name is an object where
    // Tag expects text.
    EXPECT_EQ(reencoded<Tag>(stored), std::nullopt);
    // The envelope needs its data, and a member it does not know is dropped when it is written
    // again.
    const FieldCase cases[] = {
        {"name", std::nullopt, kFails},
        {"name", R"({"v":1,"iv":"aXY="})", kFails},
        {"name", R"({"v":1,"iv":"aXY=","data":"ZA==","tag":1})", R"({"v":1,"iv":"aXY=","data":"ZA=="})"},
    };
    expectFieldCases<StoredTag>(stored, cases);
}

}  // namespace
}  // namespace vevu
