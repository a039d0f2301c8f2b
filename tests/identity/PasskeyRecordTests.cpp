/*
 * Checks the base64url helpers and the passkey records built on them: request options, assertions,
 * creation options, registrations and the account's passkey list entries. Byte fields travel as
 * unpadded base64url text inside the JSON, so the first two tests fix the encoding that the later
 * ones rely on. The record tests parse JSON, look at derived values such as decoded bytes or the
 * fallback domain, and write it again to see which members survive. Input lacking a required
 * member must throw JSONDecodeError.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "identity/AccountPasskey.hpp"
#include "identity/PasskeyRecords.hpp"
#include "identity/ServiceHosts.hpp"
#include "identity/WebAuthnBase64URL.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

using crypto::Bytes;

TEST(WebAuthnBase64URL, TextReadsWithOrWithoutPaddingInEitherAlphabet) {
    struct Case {
        const char* text;
        Bytes bytes;
    };
    // Each character carries six bits. "-_8" is 62, 63, 60, that is 111110 111111 111100, which
    // gives 0xFB and 0xFF with two bits left over. Undecodable text and empty text both give no
    // bytes, so a caller cannot tell them apart from the result.
    const Case cases[] = {
        {"", {}},
        {"AQ", {0x01}},
        {"AQ=", {0x01}},
        {"AQ==", {0x01}},
        {"-_8", {0xFB, 0xFF}},
        {"+/8=", {0xFB, 0xFF}},
        {"+/8", {0xFB, 0xFF}},
        {"AQID", {0x01, 0x02, 0x03}},
        // Nothing that does not decode fails: it reads as no bytes.
        {"AQIDB", {}},   // 4k+1 characters
        {"AQ ID", {}},   // a space
        {"AQ\nID", {}},  // a line break
        {"AQ*D", {}},    // outside both alphabets
        {"A===", {}},    // padding where a character must be
        {"AQ=D", {}},    // padding inside
    };
    for (const Case& c : cases) EXPECT_EQ(webauthn::bytesFromBase64URL(c.text), c.bytes) << c.text;
}

TEST(WebAuthnBase64URL, BytesAreWrittenUrlSafeWithoutPaddingAndReadBack) {
    struct Case {
        Bytes bytes;
        const char* text;
    };
    // The values are picked to hit the two characters in which the alphabets differ. 0xFB 0xEF
    // 0xBE splits into four groups of 62, hence "----"; in the last row the final byte 0xFE gives
    // 63 and then 32, hence "_g" at the end.
    const Case cases[] = {
        {{}, ""},
        {{0x01}, "AQ"},
        {{0xFB, 0xFF}, "-_8"},
        {{0xFB, 0xEF, 0xBE}, "----"},
        {{0xFF, 0xFF, 0xFF, 0xFE}, "_____g"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webauthn::base64URL(c.bytes), c.text);
        // The written form must read back to the same bytes, including the empty array.
        EXPECT_EQ(webauthn::bytesFromBase64URL(c.text), c.bytes) << c.text;
    }
}

TEST(PasskeyRequestOptionsCoding, OnlyTheChallengeIsRequiredAndOtherKeysAreDropped) {
    const auto full = PasskeyRequestOptions::fromJSON(JSONValue::parse(
        R"({"challenge":"AQID","rpId":"id.example","timeout":60000,"userVerification":"preferred","extra":[1]})"));
    EXPECT_EQ(full.challengeData(), (Bytes{1, 2, 3}));
    EXPECT_EQ(full.relyingPartyId(), "id.example");
    // The unknown member "extra" is gone after reading and writing, while the known optional
    // members are kept.
    EXPECT_EQ(toJSONText(full.toJSON()),
              R"({"challenge":"AQID","rpId":"id.example","timeout":60000,"userVerification":"preferred"})");

    const auto bare = PasskeyRequestOptions::fromJSON(JSONValue::parse(R"({"challenge":"AQ","rpId":null})"));
    // A null rpId counts as absent. The fallback domain appears only in the derived value; the
    // line below shows that it is not written into the JSON.
    EXPECT_EQ(bare.relyingPartyId(), hosts::relyingPartyDomain);
    EXPECT_EQ(toJSONText(bare.toJSON()), R"({"challenge":"AQ"})");

    // A missing challenge, a null one and one of the wrong type all fail, as does an optional
    // member of the wrong type. The last text is valid JSON but not an object.
    for (const char* unreadable :
         {R"({})", R"({"challenge":null})", R"({"challenge":1})", R"({"challenge":"AQ","timeout":"60"})", R"("AQ")"}) {
        EXPECT_THROW((void)PasskeyRequestOptions::fromJSON(JSONValue::parse(unreadable)), JSONDecodeError)
            << unreadable;
    }
}

TEST(PasskeyAssertionCoding, TheUserHandleIsLeftOutWhenAbsentAndRequiredFieldsMustBeThere) {
    // The arguments are the credential id, client data, authenticator data, signature and user
    // handle, in that order. Each holds different bytes, so swapping two would show in the text
    // below. The bytes of "{}" encode to "e30".
    const PasskeyAssertion assertion =
        PasskeyAssertion::fromPlatform({0xFB, 0xFF}, {'{', '}'}, {0x01}, {0x02, 0x03}, {0x04});
    EXPECT_EQ(toJSONText(assertion.toJSON()),
              R"({"id":"-_8","rawId":"-_8","type":"public-key","response":{"clientDataJSON":"e30",)"
              R"("authenticatorData":"AQ","signature":"AgM","userHandle":"BA"}})");

    // A copy is changed so that only the user handle differs from the assertion checked above.
    PasskeyAssertion withoutHandle = assertion;
    withoutHandle.response.userHandle.reset();
    const std::string written = toJSONText(withoutHandle.toJSON());
    // The key itself must be missing; a null value would still leave its name in the text.
    EXPECT_EQ(written.find("userHandle"), std::string::npos);
    // The written texts are compared before and after a round trip, so a member lost or added by
    // reading would show.
    EXPECT_EQ(toJSONText(PasskeyAssertion::fromJSON(JSONValue::parse(written)).toJSON()), written);

    // Missing in turn are the whole response, its authenticatorData and the rawId.
    for (
        const char* unreadable : {
            R"({"id":"a","rawId":"a","type":"public-key"})",
            R"({"id":"a","rawId":"a","type":"public-key","response":{"clientDataJSON":"e30","signature":"AQ"}})",
            R"({"id":"a","type":"public-key","response":{"clientDataJSON":"e30","authenticatorData":"AQ","signature":"AQ"}})",
        }) {
        EXPECT_THROW((void)PasskeyAssertion::fromJSON(JSONValue::parse(unreadable)), JSONDecodeError) << unreadable;
    }
}

TEST(PasskeyCreationOptionsCoding, DerivedMembersReadTheirBase64URLAndFallBackToTheWebDomain) {
    const auto options = PasskeyCreationOptions::fromJSON(JSONValue::parse(
        R"({"challenge":"AQID","rp":{"name":"Vevu"},"user":{"id":"-_8","name":"anna","displayName":"Anna"},)"
        R"("excludeCredentials":[{"id":"AQ","type":"public-key"},{"id":"not base64"},{"id":"AgM"}],"attestation":"none"})"));
    // The rp object has a name but no id, so the domain falls back to the web one.
    EXPECT_EQ(options.relyingPartyId(), hosts::relyingPartyDomain);
    EXPECT_EQ(options.challengeData(), (Bytes{1, 2, 3}));
    EXPECT_EQ(options.userIdData(), (Bytes{0xFB, 0xFF}));
    // "not base64" cannot be decoded, yet it keeps its place as an empty entry, so the list stays
    // aligned with excludeCredentials.
    EXPECT_EQ(options.excludedCredentialIds(), (std::vector<Bytes>{{0x01}, {}, {0x02, 0x03}}));
    // Writing keeps the credential's original id text, even the undecodable one, but drops its
    // type and the attestation member.
    EXPECT_EQ(toJSONText(options.toJSON()),
              R"({"challenge":"AQID","rp":{"name":"Vevu"},"user":{"id":"-_8","name":"anna","displayName":"Anna"},)"
              R"("excludeCredentials":[{"id":"AQ"},{"id":"not base64"},{"id":"AgM"}]})");

    const auto named = PasskeyCreationOptions::fromJSON(JSONValue::parse(
        R"({"challenge":"AQ","rp":{"id":"Id.Example ","name":"V"},"user":{"id":"AQ","name":"a","displayName":"A"}})"));
    // A given id is used exactly as received: neither its capitals nor the trailing space are
    // changed.
    EXPECT_EQ(named.relyingPartyId(), "Id.Example ");
    // A missing exclude list reads as an empty one and is no error.
    EXPECT_TRUE(named.excludedCredentialIds().empty());

    // Missing in turn are rp, the rp name, the user's displayName and the id of an excluded
    // credential. An excluded id may be undecodable, but it may not be absent.
    for (
        const char* unreadable : {
            R"({"challenge":"AQ","user":{"id":"AQ","name":"a","displayName":"A"}})",
            R"({"challenge":"AQ","rp":{"id":"x"},"user":{"id":"AQ","name":"a","displayName":"A"}})",
            R"({"challenge":"AQ","rp":{"name":"V"},"user":{"id":"AQ","name":"a"}})",
            R"({"challenge":"AQ","rp":{"name":"V"},"user":{"id":"AQ","name":"a","displayName":"A"},"excludeCredentials":[{}]})",
        }) {
        EXPECT_THROW((void)PasskeyCreationOptions::fromJSON(JSONValue::parse(unreadable)), JSONDecodeError)
            << unreadable;
    }
}

TEST(PasskeyRegistrationCoding, APlatformCredentialIsWrittenWithItsFixedMembers) {
    // Only the credential id, client data and attestation object are passed in; the type, the
    // attachment and the empty extension results come from the constructor.
    const PasskeyRegistration registration({0xFB, 0xFF}, {'{', '}'}, {0xA0});
    const std::string written = toJSONText(registration.toJSON());
    EXPECT_EQ(written, R"({"id":"-_8","rawId":"-_8","type":"public-key","authenticatorAttachment":"platform",)"
                       R"("response":{"clientDataJSON":"e30","attestationObject":"oA"},"clientExtensionResults":{}})");
    EXPECT_EQ(toJSONText(PasskeyRegistration::fromJSON(JSONValue::parse(written)).toJSON()), written);
    // The text lacks only clientExtensionResults, so that member is required even though it is
    // written as an empty object.
    EXPECT_THROW((void)PasskeyRegistration::fromJSON(JSONValue::parse(
                     R"({"id":"a","rawId":"a","type":"public-key","authenticatorAttachment":"platform",)"
                     R"("response":{"clientDataJSON":"e30","attestationObject":"oA"}})")),
                 JSONDecodeError);
}

TEST(AccountPasskeyCoding, LastUsedIsOptionalAndTimesAreSecondsSince1970) {
    const auto never = AccountPasskey::fromJSON(
        JSONValue::parse(R"({"id":"pk","name":"Laptop","createdAt":1700000000500,"lastUsedAt":null,"extra":1})"));
    EXPECT_EQ(never.lastUsed(), std::nullopt);
    // The JSON holds milliseconds and the time point counts seconds as a double: 1700000000500
    // becomes 1700000000.5, so the half second is not lost.
    EXPECT_DOUBLE_EQ(never.created().time_since_epoch().count(), 1700000000.5);
    EXPECT_EQ(toJSONText(never.toJSON()), R"({"id":"pk","name":"Laptop","createdAt":1700000000500})");

    const auto used =
        AccountPasskey::fromJSON(JSONValue::parse(R"({"id":"pk","name":"Laptop","createdAt":0,"lastUsedAt":-1500})"));
    // ASSERT guards the dereference in the next line.
    ASSERT_TRUE(used.lastUsed());
    // Times before 1970 are valid: -1500 milliseconds give -1.5 seconds.
    EXPECT_DOUBLE_EQ(used.lastUsed()->time_since_epoch().count(), -1.5);
    EXPECT_NE(used, never);
}

}  // namespace
}  // namespace vevu
