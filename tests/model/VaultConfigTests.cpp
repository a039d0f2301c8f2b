/*
 * Checks the decoding, encoding and equality of a vault's configuration record, mostly by starting
 * from one full JSON record and altering keys in it. Decoding puts known keys into typed fields
 * and the rest into `unknown`; encoding writes the fields in a fixed order, then the leftovers.
 * Unknown keys therefore survive a round trip at the top level, while envelopes nested in the
 * record keep just their own members. Failures are told apart by error kind and by the coding
 * path, which begins at the top-level key.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultConfigV2.hpp"

namespace vevu {
namespace {

// All fourteen keys, plus one this build does not know.
const char* const kFullRecord = R"({
  "version": 2, "enabled": true, "kdf": "pbkdf2-sha256", "iterations": 600000,
  "passphraseSalt": "AAECAwQFBgcICQoLDA0ODw==", "recoverySalt": "EBJSZrSGTqdAATqaPW2sKy==",
  "passphraseWrap": {"v": 1, "iv": "AQEBAQEBAQEBAQEB", "data": "cGFzcw=="},
  "recoveryWrap": {"v": 1, "iv": "AgICAgICAgICAgIC", "data": "cmVjbw=="},
  "recoveryKitWrap": {"v": 1, "iv": "AwMDAwMDAwMDAwMD", "data": "a2l0"},
  "wrapPublicJwk": {"kty": "EC", "crv": "P-256", "x": "eA", "y": "eQ", "ext": true},
  "wrapPrivateWrap": {"v": 1, "iv": "BQUFBQUFBQUFBQUF", "data": "cHJpdg=="},
  "wrapKeyCreatedAt": 1767225600000.5,
  "wrapsUpdatedAt": 1767225600123,
  "verifier": {"v": 1, "iv": "BAQEBAQEBAQEBAQE", "data": "dmVy", "extra": 1},
  "deviceHint": {"platform": "web", "seen": [1, 2.5, null]}
})";

// Returns a copy, so a test can erase or replace keys without touching the shared text. The text
// must hold a JSON object, since the result of objectValue() is dereferenced at once.
JSONObject parseObject(const std::string& text) { return *JSONValue::parse(text).objectValue(); }

VaultConfigV2 decodeConfig(const JSONObject& object) { return VaultConfigV2::fromJSON(JSONValue(object)); }

// Fills nine fields in code rather than from JSON and leaves the optional ones unset, so the
// written form has exactly nine keys. Tests that count or compare the output rely on that.
VaultConfigV2 minimalRecord() {
    VaultConfigV2 config;
    config.version = 2;
    config.enabled = true;
    config.kdf = "pbkdf2-sha256";
    config.iterations = 600000;
    config.passphraseSalt = "c2FsdA==";
    config.recoverySalt = "c2FsdDI=";
    config.passphraseWrap = {1, "aXY=", "ZGF0YQ=="};
    config.recoveryWrap = {1, "aXY=", "ZGF0YQ=="};
    config.verifier = {1, "aXY=", "dmVy"};
    return config;
}

TEST(VaultConfigV2, DecodesEveryFieldAndKeepsUnknownKeys) {
    const VaultConfigV2 config = decodeConfig(parseObject(kFullRecord));
    EXPECT_EQ(config.version, 2);
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.kdf, "pbkdf2-sha256");
    EXPECT_EQ(config.iterations, 600000);
    EXPECT_EQ(config.passphraseSalt, "AAECAwQFBgcICQoLDA0ODw==");
    // The extra parentheses keep the commas inside the braces from being read by the preprocessor
    // as more macro arguments.
    EXPECT_EQ(config.passphraseWrap, (CipherEnvelope{1, "AQEBAQEBAQEBAQEB", "cGFzcw=="}));
    ASSERT_TRUE(config.recoveryKitWrap);
    EXPECT_EQ(config.recoveryKitWrap->data, "a2l0");
    ASSERT_TRUE(config.wrapPublicJwk);
    EXPECT_EQ(*config.wrapPublicJwk->find("crv"), JSONValue("P-256"));
    EXPECT_EQ(config.wrapKeyCreatedAt, 1767225600000.5);
    EXPECT_EQ(config.wrapsUpdatedAt, 1767225600123.0);
    // Keys inside an envelope that it does not know are not kept.
    EXPECT_EQ(toJSONText(config.verifier.toJSON()), R"({"v":1,"iv":"BAQEBAQEBAQEBAQE","data":"dmVy"})");
    ASSERT_EQ(config.unknown.size(), 1u);
    EXPECT_EQ(config.unknown.keyAt(0), "deviceHint");
    EXPECT_EQ(config.unknown.valueAt(0), JSONValue::parse(R"({"platform":"web","seen":[1,2.5,null]})"));
}

TEST(VaultConfigV2, EncodesKnownKeysInOrderThenUnknownOnes) {
    const VaultConfigV2 config = decodeConfig(parseObject(kFullRecord));
    const JSONValue json = config.toJSON();
    const JSONObject& object = *json.objectValue();
    const char* const order[] = {"version",        "enabled",         "kdf",
                                 "iterations",     "passphraseSalt",  "recoverySalt",
                                 "passphraseWrap", "recoveryWrap",    "recoveryKitWrap",
                                 "wrapPublicJwk",  "wrapPrivateWrap", "wrapKeyCreatedAt",
                                 "wrapsUpdatedAt", "verifier",        "deviceHint"};
    // A size mismatch has to end the test here, or the loop below could index past the end of
    // `order`.
    ASSERT_EQ(object.size(), std::size(order));
    for (std::size_t i = 0; i < object.size(); ++i) EXPECT_EQ(object.keyAt(i), order[i]);
    EXPECT_EQ(VaultConfigV2::fromJSON(json), config);
    // The field compares as a double, but a whole value is written without a fraction or an
    // exponent.
    EXPECT_EQ(toJSONText(*object.find("wrapsUpdatedAt")), "1767225600123");
}

TEST(VaultConfigV2, AbsentAndNullOptionalFieldsWriteNoKey) {
    JSONObject object = parseObject(kFullRecord);
    for (const char* key : {"recoveryKitWrap", "wrapPublicJwk", "wrapPrivateWrap", "wrapKeyCreatedAt"}) {
        object.erase(key);
    }
    // This key stays in the object with a null value while the other four are erased, so both ways
    // of leaving a field out are decoded together.
    object.set("wrapsUpdatedAt", JSONValue(nullptr));
    const VaultConfigV2 config = decodeConfig(object);
    EXPECT_FALSE(config.recoveryKitWrap || config.wrapPublicJwk || config.wrapPrivateWrap || config.wrapKeyCreatedAt ||
                 config.wrapsUpdatedAt);
    const JSONValue json = config.toJSON();
    for (const char* key :
         {"recoveryKitWrap", "wrapPublicJwk", "wrapPrivateWrap", "wrapKeyCreatedAt", "wrapsUpdatedAt"}) {
        EXPECT_EQ(json.find(key), nullptr) << key;
    }
}

TEST(VaultConfigV2, RefusesMissingNullOrMistypedFields) {
    using K = JSONDecodeError::Kind;
    struct Case {
        const char* key;
        JSONValue value;  // null here with `remove` set means: take the key out
        bool remove;
        K expected;
    };
    // A missing key, a null under a required key and a value of the wrong type give three
    // different kinds. The fourth kind is for the right type with an unusable value: 600000.5 is a
    // number, hence no type mismatch, but it cannot become an integer. Booleans and numbers do not
    // stand in for each other, as 1 for `enabled` and true for `wrapsUpdatedAt` show.
    const Case cases[] = {
        {"verifier", nullptr, true, K::keyNotFound},
        {"version", nullptr, true, K::keyNotFound},
        {"kdf", nullptr, false, K::valueNotFound},
        {"iterations", "600000", false, K::typeMismatch},
        {"iterations", 600000.5, false, K::dataCorrupted},
        {"enabled", 1, false, K::typeMismatch},
        {"passphraseSalt", 12, false, K::typeMismatch},
        {"wrapsUpdatedAt", "1767225600123", false, K::typeMismatch},
        {"wrapsUpdatedAt", true, false, K::typeMismatch},
        {"wrapPublicJwk", JSONArray{}, false, K::typeMismatch},
        {"recoveryKitWrap", "envelope", false, K::typeMismatch},
        {"passphraseWrap", JSONObject{{"v", 1}, {"data", "ZGF0YQ=="}}, false, K::keyNotFound},
        {"wrapPrivateWrap", JSONObject{{"v", "1"}, {"iv", "aXY="}, {"data", "ZA=="}}, false, K::typeMismatch},
    };
    for (const Case& c : cases) {
        JSONObject object = parseObject(kFullRecord);
        if (c.remove)
            object.erase(c.key);
        else
            object.set(c.key, c.value);
        try {
            decodeConfig(object);
            ADD_FAILURE() << c.key << " decoded";
        } catch (const JSONDecodeError& error) {
            EXPECT_EQ(error.kind(), c.expected) << c.key;
            // Calling front() on an empty vector is undefined, so the test must stop here if there
            // is no path.
            ASSERT_FALSE(error.codingPath().empty()) << c.key;
            // For an error inside an envelope the path still begins with the outer key: the `iv`
            // missing from `passphraseWrap` is reported under `passphraseWrap` first.
            EXPECT_EQ(error.codingPath().front(), c.key);
        }
    }
    EXPECT_THROW(VaultConfigV2::fromJSON(JSONValue(JSONArray{})), JSONDecodeError);
}

TEST(VaultConfigV2, IntegralNumbersAreAcceptedWhereIntegersAreDue) {
    JSONObject object = parseObject(kFullRecord);
    // 6e5 is a C++ double, so the value starts out as 600000.0 and passes because it has no
    // fractional part.
    object.set("iterations", 6e5);
    object.set("wrapsUpdatedAt", 17);
    const VaultConfigV2 config = decodeConfig(object);
    EXPECT_EQ(config.iterations, 600000);
    EXPECT_EQ(config.wrapsUpdatedAt, 17.0);
}

TEST(VaultConfigV2, EqualityCoversUnknownKeysButNotKeyOrder) {
    const VaultConfigV2 a = decodeConfig(parseObject(kFullRecord));
    // The same members in reverse order.
    JSONObject reversed;
    const JSONObject original = parseObject(kFullRecord);
    // The index is tested before it is decremented, so the unsigned counter never wraps inside the
    // body: with fifteen keys it visits 14 down to 0.
    for (std::size_t i = original.size(); i-- > 0;) reversed.append(original.keyAt(i), original.valueAt(i));
    EXPECT_EQ(decodeConfig(reversed), a);

    JSONObject changed = original;
    changed.set("deviceHint", JSONValue("desktop"));
    EXPECT_FALSE(decodeConfig(changed) == a);

    VaultConfigV2 otherTime = a;
    otherTime.wrapsUpdatedAt = 1.0;
    EXPECT_FALSE(otherTime == a);
    VaultConfigV2 noKit = a;
    noKit.recoveryKitWrap.reset();
    EXPECT_FALSE(noKit == a);
}

TEST(VaultConfigV2, BuiltRecordHasNoUnknownKeysAndOnlyItsPresentFields) {
    const VaultConfigV2 config = minimalRecord();
    EXPECT_TRUE(config.unknown.empty());
    EXPECT_EQ(toJSONText(config.toJSON()), R"({"version":2,"enabled":true,"kdf":"pbkdf2-sha256","iterations":600000,)"
                                           R"("passphraseSalt":"c2FsdA==","recoverySalt":"c2FsdDI=",)"
                                           R"("passphraseWrap":{"v":1,"iv":"aXY=","data":"ZGF0YQ=="},)"
                                           R"("recoveryWrap":{"v":1,"iv":"aXY=","data":"ZGF0YQ=="},)"
                                           R"("verifier":{"v":1,"iv":"aXY=","data":"dmVy"}})");
}

TEST(VaultConfigV2, UnknownEntryUnderAKnownNameNeverOverwritesTheField) {
    VaultConfigV2 config = minimalRecord();
    // Decoding would have put these first two names into fields, so the clash has to be set up by
    // hand.
    config.unknown.set("verifier", JSONValue("garbage"));
    config.unknown.set("iterations", JSONValue(1));
    config.unknown.set("note", JSONValue("kept"));
    const JSONValue json = config.toJSON();
    EXPECT_EQ(toJSONText(*json.find("verifier")), R"({"v":1,"iv":"aXY=","data":"dmVy"})");
    EXPECT_EQ(*json.find("iterations"), JSONValue(600000));
    EXPECT_EQ(*json.find("note"), JSONValue("kept"));
    // Nine fields plus `note` make ten: the clashing entries are dropped, not written a second
    // time.
    EXPECT_EQ(json.objectValue()->size(), 10u);
}

}  // namespace
}  // namespace vevu
