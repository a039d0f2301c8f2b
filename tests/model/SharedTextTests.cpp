// Long strings read from JSON text are held once and shared by the copies
// of the value and the records decoded from it. Sharing must never show:
// changing one copy leaves the others as they were.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultSnapshot.hpp"

namespace vevu {
namespace {

const std::string kLong(200, 'Q');

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

TEST(SharedText, ReleaseMovesTheTextOutOnlyFromItsLastHolder) {
    SharedText only(kLong);
    const char* bytes = only.data();
    const std::string taken = only.release();
    EXPECT_EQ(taken, kLong);
    EXPECT_EQ(taken.data(), bytes);  // moved, not copied
    EXPECT_TRUE(only.empty());

    SharedText first(kLong);
    const SharedText second = first;
    EXPECT_TRUE(first.sharesPayloadWith(second));
    const std::string copied = first.release();
    EXPECT_EQ(copied, kLong);
    EXPECT_NE(copied.data(), second.data());
    EXPECT_EQ(second, kLong);
}

TEST(SharedText, ComparesByteForByteWithEveryTextType) {
    const SharedText text("abc");
    EXPECT_EQ(text, SharedText(std::string("abc")));
    EXPECT_EQ(text, std::string("abc"));
    EXPECT_EQ(text, std::string_view("abc"));
    EXPECT_EQ(text, "abc");
    EXPECT_NE(text, "abd");
    EXPECT_EQ(SharedText(), "");
    EXPECT_EQ(SharedText(), SharedText(""));
    const std::string& asString = text;
    EXPECT_EQ(asString, "abc");
}

// Each of the ways a string value can be changed in place, on one copy of a
// tree whose long string the copies share.
TEST(JSONValueSharedStrings, ChangingOneCopyLeavesTheOthers) {
    const JSONValue original = JSONValue::parse("{\"a\":[" + quoted(kLong) + "]}");
    const std::string written = toJSONText(original);
    const auto element = [](JSONValue& value) -> JSONValue& {
        return (*value.objectValue()->find("a")->arrayValue())[0];
    };

    JSONValue appended = original;
    ASSERT_TRUE(appended.find("a")->arrayValue()->front().sharesStringWith(original.find("a")->arrayValue()->front()));
    *element(appended).stringValue() += "x";
    EXPECT_EQ(*element(appended).stringValue(), kLong + "x");

    JSONValue moved = original;
    const std::string out = std::move(*element(moved).stringValue());
    EXPECT_EQ(out, kLong);

    JSONValue taken = original;
    const std::optional<SharedText> payload = element(taken).takeSharedString();
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(*payload, kLong);
    EXPECT_TRUE(element(taken).isNull());

    JSONValue replaced = original;
    element(replaced) = JSONValue("short");

    EXPECT_EQ(toJSONText(original), written);
    EXPECT_NE(appended, original);
    EXPECT_NE(replaced, original);
}

TEST(JSONValueSharedStrings, OnlyLongStringsAreSharedAndBothFormsAreEqual) {
    const std::string atMinimum(kSharedStringMinimum, 'm');
    const std::string belowMinimum(kSharedStringMinimum - 1, 'b');
    const JSONValue read = JSONValue::parse("[" + quoted(atMinimum) + "," + quoted(belowMinimum) + "]");
    const JSONValue copy = read;
    const JSONArray& readElements = *read.arrayValue();
    const JSONArray& copyElements = *copy.arrayValue();
    EXPECT_TRUE(readElements[0].sharesStringWith(copyElements[0]));
    EXPECT_FALSE(readElements[1].sharesStringWith(copyElements[1]));

    // A string built in code is a plain string; it equals its shared form
    // (canonical equivalence included) and writes the same text.
    const std::string decomposed(60, 'e');
    const JSONValue shared = JSONValue(SharedText(decomposed + "e\xCC\x81"));
    const JSONValue plain = JSONValue(decomposed + "\xC3\xA9");
    EXPECT_EQ(shared, plain);
    EXPECT_EQ(shared.kind(), JSONValue::Kind::string);
    EXPECT_EQ(JSONValue(SharedText("12.5")).numberValue(), 12.5);
}

// The typed rows of a vault read from text refer to the base64 of the rows
// as received, and writing them back refers to it again: the bytes are held
// once, whatever the number of values that stand for them.
TEST(DecodedEnvelopes, ShareTheirTextWithTheRowsTheyWereReadFrom) {
    const std::string envelope = R"({"v":1,"iv":"aXYxMjM0NTY3ODkw","data":")" + kLong + "\"}";
    const VaultSnapshot snapshot =
        VaultSnapshot::fromJSONText(R"({"revision":3,"tags":[{"id":"tag-1","name":)" + envelope + "}]}");
    ASSERT_EQ(snapshot.tags.size(), 1u);
    const JSONValue& rawData = *snapshot.rawTags[0].find("name")->find("data");
    const CipherEnvelope& name = snapshot.tags[0].name;
    EXPECT_EQ(name.data, kLong);
    EXPECT_TRUE(name.data.sharesPayloadWith(*rawData.sharedStringValue()));
    EXPECT_TRUE(name.toJSON().find("data")->sharesStringWith(rawData));

    // A value given up hands its payload over instead of copying it.
    JSONValue givenUp = *snapshot.rawTags[0].find("name");
    const CipherEnvelope taken = CipherEnvelope::fromJSON(std::move(givenUp));
    EXPECT_TRUE(taken.data.sharesPayloadWith(name.data));
    EXPECT_EQ(taken, name);
}

}  // namespace
}  // namespace vevu
