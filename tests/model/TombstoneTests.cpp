/*
 * Decodes deletion rows from JSON text and checks what is kept, what is refused and what is
 * written back. Keys the type does not know travel in its `unknown` object, so they take part in
 * both the written text and equality. A bad row decoded by itself throws, while a list decode
 * drops such rows and goes on.
 */
#include <gtest/gtest.h>

#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/Tombstone.hpp"

namespace vevu {
namespace {

Tombstone decodeTombstone(const char* text) { return Tombstone::fromJSON(JSONValue::parse(text)); }

TEST(Tombstone, RoundTripKeepsUnknownKeysNullIncluded) {
    const char* text =
        R"({"id":"n1","deletedAt":1700000000000,"sharedId":"s","meta":{"by":["x",{"y":1}]},"gone":null})";
    const Tombstone t = decodeTombstone(text);
    EXPECT_EQ(t.id, "n1");
    EXPECT_EQ(t.deletedAt, 1700000000000.0);
    EXPECT_EQ(t.sharedId, "s");
    EXPECT_EQ(t.unknown.size(), 2u);
    EXPECT_TRUE(t.unknown.find("gone")->isNull());
    // Comparing texts also fixes the key order and the number form: the time compares as a double
    // yet is written without a fraction.
    EXPECT_EQ(toJSONText(t.toJSON()), text);
    EXPECT_EQ(decodeTombstone(toJSONText(t.toJSON()).c_str()), t);
}

TEST(Tombstone, OptionalSharedIdAndFractionalTimes) {
    const Tombstone t = decodeTombstone(R"({"id":"n1","deletedAt":2.5,"sharedId":null})");
    EXPECT_EQ(t.deletedAt, 2.5);
    EXPECT_FALSE(t.sharedId.has_value());
    EXPECT_TRUE(t.unknown.empty());
    EXPECT_EQ(toJSONText(t.toJSON()), R"({"id":"n1","deletedAt":2.5})");
    EXPECT_EQ(toJSONText(Tombstone("x", 5).toJSON()), R"({"id":"x","deletedAt":5})");
}

TEST(Tombstone, MalformedRowsFailToDecode) {
    const char* bad[] = {
        R"({"deletedAt":1})",
        R"({"id":"a"})",
        R"({"id":null,"deletedAt":1})",
        R"({"id":"a","deletedAt":"1"})",
        R"({"id":"a","deletedAt":true})",
        R"({"id":1,"deletedAt":1})",
        R"({"id":"a","deletedAt":1,"sharedId":5})",
        R"(["a",1])",
    };
    for (const char* text : bad) EXPECT_THROW(decodeTombstone(text), JSONDecodeError) << text;
}

TEST(Tombstone, EqualityComparesEveryFieldUnknownKeysIncluded) {
    // Neither key order nor the spelling of a number matters, as 1 and 1.0 compare equal.
    EXPECT_EQ(decodeTombstone(R"({"id":"a","deletedAt":1,"x":1})"),
              decodeTombstone(R"({"x":1.0,"deletedAt":1,"id":"a"})"));
    EXPECT_NE(decodeTombstone(R"({"id":"a","deletedAt":1,"x":1})"),
              decodeTombstone(R"({"id":"a","deletedAt":1,"x":2})"));
    EXPECT_NE(decodeTombstone(R"({"id":"a","deletedAt":1})"),
              decodeTombstone(R"({"id":"a","deletedAt":1,"sharedId":"s"})"));
    // The first id ends in the single code point U+00E9, the second in an e followed by U+0301, so
    // equality goes by canonical equivalence and not by bytes.
    EXPECT_EQ(Tombstone("caf\xc3\xa9", 1), Tombstone("cafe\xcc\x81", 1));
}

TEST(Tombstone, DecodeRowsKeepsTheGoodOnes) {
    const JSONValue list = JSONValue::parse(R"([{"id":"a","deletedAt":1},{"id":"b"},7,{"id":"c","deletedAt":3}])");
    const std::vector<Tombstone> kept = JSONValue::decodeRows<Tombstone>(*list.arrayValue());
    // The row for b has no `deletedAt` and 7 is no object, so two of the four rows remain.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].id, "c");
}

}  // namespace
}  // namespace vevu
