// Brain keys wrapped for an account's P-256 key, the JSON Web Keys they
// travel with, and the account key pair read from the vault configuration.
#include <gtest/gtest.h>

#include <functional>

#include "SealTestSupport.hpp"
#include "crypto/WrapKeys.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"

namespace vevu {
namespace {

using WrapKind = WrapKeyError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::fromHex;
using fixtures::vault::keyOf;
using fixtures::vault::wrapErrorOf;

// The group order n of P-256.
const char* const kOrderHex = "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551";

// Encodes bytes the way a JWK member holds them: URL-safe Base64 without padding, so 32 bytes
// become 43 characters.
std::string b64url(const crypto::Bytes& bytes) { return crypto::base64::encodeUrlUnpadded(bytes); }

// Builds a private JWK from the scalar alone. The entries x and y are left out because reading a
// private key recomputes the public half from d. The scalar leaves its SecureBytes for a plain
// copy here, since the encoder takes crypto::Bytes.
JSONObject privateJwkOf(const crypto::P256PrivateKey& key) {
    const crypto::SecureBytes d = key.rawScalar();
    return JSONObject{{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(crypto::Bytes(d.begin(), d.end()))}};
}

// Reads the JSON fixture again before each test, so a test may not rely on changes made by
// another. A name given to at() must exist in the file, and one given to object() must hold an
// object, because both dereference the lookup directly.
class BrainKeyWrapFixture : public ::testing::Test {
protected:
    void SetUp() override { fixture_ = fixtures::vault::jsonFixture("brain-key-wrap.json"); }
    const JSONValue& at(const char* key) const { return *fixture_.find(key); }
    const JSONObject& object(const char* key) const { return *at(key).objectValue(); }

    JSONValue fixture_;
};

// A wrap made elsewhere for a known account key opens to the known brain key,
// and the account's public key is written exactly as the other client wrote it.
TEST_F(BrainKeyWrapFixture, UnwrapsAWrapMadeByAnotherImplementation) {
    // The keys open one another in a chain: dek opens the account's private wrap, the account key
    // opens the brain key wrap, and the result is compared with the brain key in the fixture.
    const auto dek = fixtures::vault::keyFromHex(fixtures::vault::textOf(at("dek")));
    VaultConfigV2 config;
    config.wrapPublicJwk = object("accountPublicJwk");
    config.wrapPrivateWrap = CipherEnvelope::fromJSON(at("accountPrivateWrap"));

    const crypto::P256PrivateKey account = WrapKeys::openAccountPrivateKey(config, dek);
    // The public half compared here comes from the unsealed scalar, not from config.wrapPublicJwk,
    // so this also shows that the two halves in the fixture belong together.
    EXPECT_EQ(WrapKeys::publicJwk(account.publicKey()), object("accountPublicJwk"));

    const BrainKeyWrap wrap = BrainKeyWrap::fromJSON(at("wrap"));
    const SymmetricKey brainKey = WrapKeys::unwrapBrainKey(wrap, account);
    EXPECT_EQ(brainKey, fixtures::vault::keyFromHex(fixtures::vault::textOf(at("brainKey"))));
}

TEST_F(BrainKeyWrapFixture, AccountPublicJwkIsTheStoredOneUntouched) {
    VaultConfigV2 config;
    JSONObject stored = object("accountPublicJwk");
    // An entry that publicJwk never writes. If the result were rebuilt from the coordinates, "kid"
    // would be lost and the comparison below would fail.
    stored.set("kid", "extra entry kept");
    config.wrapPublicJwk = stored;
    EXPECT_EQ(WrapKeys::accountPublicJwk(config), std::nullopt);  // no private half: nothing to publish

    // The presence of the private wrap is enough to publish the public key. No dek is passed, so
    // the wrap cannot be opened or checked at this point.
    config.wrapPrivateWrap = CipherEnvelope::fromJSON(at("accountPrivateWrap"));
    EXPECT_EQ(WrapKeys::accountPublicJwk(config), stored);
    EXPECT_EQ(WrapKeys::accountPublicJwk(std::optional<VaultConfigV2>(config)), stored);
    EXPECT_EQ(WrapKeys::accountPublicJwk(std::optional<VaultConfigV2>()), std::nullopt);

    // The private wrap is still in place, so the changed curve alone makes the key unpublishable.
    // Next the public JWK is removed altogether, with the same result.
    config.wrapPublicJwk->set("crv", "P-384");
    EXPECT_EQ(WrapKeys::accountPublicJwk(config), std::nullopt);
    config.wrapPublicJwk.reset();
    EXPECT_EQ(WrapKeys::accountPublicJwk(config), std::nullopt);
}

TEST(BrainKeyWrap, WrapsForOurOwnKeyAndOnlyThatKeyUnwraps) {
    const auto account = crypto::P256PrivateKey::generate();
    const auto brainKey = SymmetricKey::random();
    const JSONObject jwk = WrapKeys::publicJwk(account.publicKey());

    // The same key is wrapped twice for the same recipient. Each call has to make its own
    // ephemeral key and IV, so epk, iv and data all differ, yet both wraps open to the same brain
    // key.
    const BrainKeyWrap first = WrapKeys::wrapBrainKey(brainKey, jwk);
    const BrainKeyWrap second = WrapKeys::wrapBrainKey(brainKey, jwk);
    EXPECT_EQ(first.v, 1);
    EXPECT_EQ(first.alg, "ecdh-p256+aes-gcm");
    // 32 bytes of encrypted key followed by the 16-byte GCM tag make 48.
    EXPECT_EQ(Vault::b64ToBytes(first.data).size(), 48u);
    EXPECT_NE(first.epk, second.epk);
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.data, second.data);
    EXPECT_EQ(WrapKeys::unwrapBrainKey(first, account), brainKey);
    EXPECT_EQ(WrapKeys::unwrapBrainKey(second, account), brainKey);

    // Another valid private key still agrees on a secret with epk, but a different one. The
    // failure therefore shows up as a tag mismatch, decryptFailed, and not as badKey.
    const auto stranger = crypto::P256PrivateKey::generate();
    EXPECT_EQ(cryptoErrorOf([&] { WrapKeys::unwrapBrainKey(first, stranger); }), VevuCryptoError::Kind::decryptFailed);
}

TEST(BrainKeyWrap, JSONHasExactlyFiveKeysAndRoundTrips) {
    const auto account = crypto::P256PrivateKey::generate();
    const BrainKeyWrap wrap = WrapKeys::wrapBrainKey(keyOf(1), WrapKeys::publicJwk(account.publicKey()));
    const JSONValue json = wrap.toJSON();
    ASSERT_TRUE(json.isObject());
    std::vector<std::string> keys;
    // The keys are collected in the order the object yields them, so the comparison fixes their
    // order as well as their names.
    for (const auto& [key, value] : *json.objectValue()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"v", "alg", "epk", "iv", "data"}));
    EXPECT_EQ(BrainKeyWrap::fromJSON(JSONValue::parse(toJSONText(json))), wrap);

    // Unknown entries are ignored and dropped when read, while each of the five known ones is
    // required. The loop erases them one at a time from a fresh copy.
    JSONObject extra = *json.objectValue();
    extra.set("note", "ignored");
    EXPECT_EQ(BrainKeyWrap::fromJSON(JSONValue(extra)), wrap);
    for (const char* key : {"v", "alg", "epk", "iv", "data"}) {
        JSONObject missing = *json.objectValue();
        missing.erase(key);
        EXPECT_THROW(BrainKeyWrap::fromJSON(JSONValue(missing)), JSONDecodeError) << key;
    }
    // 1.5 is a valid JSON number but not a whole one, so it must fail instead of being rounded or
    // cut to version 1.
    JSONObject fractional = *json.objectValue();
    fractional.set("v", 1.5);
    EXPECT_THROW(BrainKeyWrap::fromJSON(JSONValue(fractional)), JSONDecodeError);
}

TEST(BrainKeyWrap, UnsupportedVersionOrSchemeIsRefusedBeforeAnyKeyIsRead) {
    const auto account = crypto::P256PrivateKey::generate();
    const BrainKeyWrap good = WrapKeys::wrapBrainKey(keyOf(1), WrapKeys::publicJwk(account.publicKey()));
    // Versions on both sides of 1 are refused, as are another curve, an empty name and the right
    // name in capitals: the scheme is compared exactly, case included.
    for (const auto& [v, alg] : {std::pair<std::int64_t, std::string>{2, "ecdh-p256+aes-gcm"},
                                 {0, "ecdh-p256+aes-gcm"},
                                 {1, "ecdh-p384+aes-gcm"},
                                 {1, "ECDH-P256+AES-GCM"},
                                 {1, ""}}) {
        BrainKeyWrap wrap = good;
        wrap.v = v;
        wrap.alg = alg;
        wrap.epk = JSONObject{};  // would be badKey if it were read
        EXPECT_EQ(wrapErrorOf([&] { WrapKeys::unwrapBrainKey(wrap, account); }), WrapKind::unsupportedWrap)
            << v << " " << alg;
    }
}

// Each kind of damage has its own error: a bad point is badKey, changed ciphertext is
// decryptFailed, and text that cannot be decoded is invalidEnvelope. Each case starts from a copy
// of the good wrap, so only one thing is wrong at a time.
TEST(BrainKeyWrap, DamagedWrapsFailWithTheirOwnErrors) {
    const auto account = crypto::P256PrivateKey::generate();
    const BrainKeyWrap good = WrapKeys::wrapBrainKey(keyOf(1), WrapKeys::publicJwk(account.publicKey()));

    BrainKeyWrap badEpk = good;
    badEpk.epk.set("y", badEpk.epk.find("x")->stringValue()->c_str());  // (x, x) is not on the curve
    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::unwrapBrainKey(badEpk, account); }), WrapKind::badKey);

    BrainKeyWrap altered = good;
    crypto::Bytes data = Vault::b64ToBytes(altered.data);
    // One flipped bit is enough, because the GCM tag covers the whole ciphertext.
    data[5] ^= 0x01;
    altered.data = Vault::bytesToB64(data);
    EXPECT_EQ(cryptoErrorOf([&] { WrapKeys::unwrapBrainKey(altered, account); }), VevuCryptoError::Kind::decryptFailed);

    BrainKeyWrap notBase64 = good;
    notBase64.iv = "not base64!";
    EXPECT_EQ(cryptoErrorOf([&] { WrapKeys::unwrapBrainKey(notBase64, account); }),
              VevuCryptoError::Kind::invalidEnvelope);
}

TEST(BrainKeyWrap, PayloadOfAnotherLengthIsBadKey) {
    // A valid seal under the agreed key of a 16-byte payload.
    const auto account = crypto::P256PrivateKey::generate();
    // The sender's side is done by hand here: the ephemeral key agrees on a secret with the
    // account's public key, and that secret is used directly as the sealing key. The seal has to
    // open correctly, or the test would end in decryptFailed and never reach the length check that
    // turns 16 bytes into badKey.
    const auto ephemeral = crypto::P256PrivateKey::generate();
    const crypto::SecureBytes secret = ephemeral.sharedSecret(account.publicKey());
    const CipherEnvelope sealed = Vault::encrypt(crypto::Bytes(16, 0x42), SymmetricKey(secret));
    const BrainKeyWrap wrap{.v = 1,
                            .alg = std::string(WrapKeys::alg),
                            .epk = WrapKeys::publicJwk(ephemeral.publicKey()),
                            .iv = sealed.iv,
                            .data = sealed.data};
    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::unwrapBrainKey(wrap, account); }), WrapKind::badKey);
}

TEST(BrainKeyWrap, UnusableBrainKeyIsBadKey) {
    const auto account = crypto::P256PrivateKey::generate();
    SymmetricKey brainKey = keyOf(1);
    // Moving the key out leaves brainKey without usable content, and that moved-from object is the
    // input wanted below. Without the move the wrap would simply succeed.
    SymmetricKey taken = std::move(brainKey);
    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::wrapBrainKey(brainKey, WrapKeys::publicJwk(account.publicKey())); }),
              WrapKind::badKey);
}

// Each case spoils one aspect of a valid public key. Both wrapBrainKey and publicKey must answer
// with badKey, so a caller sees the same error whether it reads the key first or wraps straight
// away.
TEST(BrainKeyWrap, RecipientJwkOfAnyOtherFormIsBadKey) {
    const JSONObject good = WrapKeys::publicJwk(crypto::P256PrivateKey::generate().publicKey());
    const crypto::SecureBytes y = WrapKeys::jwkBytes(*good.find("y")->stringValue());
    crypto::Bytes yOffByOne(y.begin(), y.end());
    // For a given x the curve has at most two values of y, namely y and p - y. Changing the lowest
    // bit moves y by one, which in practice lands on neither.
    yOffByOne.back() ^= 0x01;
    // The field prime p of P-256. A coordinate must be below p, so p itself is the smallest value
    // out of range, although it still fits in 32 bytes.
    const crypto::Bytes prime = fromHex("ffffffff00000001000000000000000000000000ffffffffffffffffffffffff");
    const struct {
        const char* name;
        std::function<void(JSONObject&)> change;
    } cases[] = {
        {"kty RSA", [](JSONObject& j) { j.set("kty", "RSA"); }},
        {"kty lower case", [](JSONObject& j) { j.set("kty", "ec"); }},
        {"kty a number", [](JSONObject& j) { j.set("kty", 1); }},
        {"crv P-384", [](JSONObject& j) { j.set("crv", "P-384"); }},
        {"crv missing", [](JSONObject& j) { j.erase("crv"); }},
        {"x missing", [](JSONObject& j) { j.erase("x"); }},
        {"y null", [](JSONObject& j) { j.set("y", nullptr); }},
        {"x not base64", [](JSONObject& j) { j.set("x", "***"); }},
        {"x of 33 bytes", [](JSONObject& j) { j.set("x", b64url(crypto::Bytes(33, 1))); }},
        {"point not on the curve", [&](JSONObject& j) { j.set("y", b64url(yOffByOne)); }},
        {"coordinate equal to the prime", [&](JSONObject& j) { j.set("x", b64url(prime)); }},
        {"zero point",
         [](JSONObject& j) {
             // With x and y both 0 the curve equation would need its constant term to be 0, which
             // it is not for P-256, so this is no point of the curve.
             j.set("x", b64url(crypto::Bytes(32, 0)));
             j.set("y", b64url(crypto::Bytes(32, 0)));
         }},
    };
    const auto brainKey = keyOf(1);
    for (const auto& c : cases) {
        // A fresh copy for each case, so that changes do not add up from one row to the next.
        JSONObject jwk = good;
        c.change(jwk);
        EXPECT_EQ(wrapErrorOf([&] { WrapKeys::wrapBrainKey(brainKey, jwk); }), WrapKind::badKey) << c.name;
        EXPECT_EQ(wrapErrorOf([&] { WrapKeys::publicKey(jwk); }), WrapKind::badKey) << c.name;
    }
}

TEST(JsonWebKey, PublicJwkHasTheSixEntriesOtherClientsWrite) {
    const auto key = crypto::P256PrivateKey::generate().publicKey();
    const JSONObject jwk = WrapKeys::publicJwk(key);
    std::vector<std::string> keys;
    for (const auto& [name, value] : jwk) keys.push_back(name);
    // The order is part of the comparison, as the object is walked from first to last entry.
    EXPECT_EQ(keys, (std::vector<std::string>{"kty", "crv", "x", "y", "ext", "key_ops"}));
    EXPECT_EQ(*jwk.find("kty"), JSONValue("EC"));
    EXPECT_EQ(*jwk.find("crv"), JSONValue("P-256"));
    EXPECT_EQ(*jwk.find("ext"), JSONValue(true));
    EXPECT_EQ(*jwk.find("key_ops"), JSONValue(JSONArray{}));
    for (const char* coordinate : {"x", "y"}) {
        const std::string& text = *jwk.find(coordinate)->stringValue();
        // 32 bytes are 256 bits. At 6 bits a character that takes 43 characters, and the 44th
        // would be the "=" that must not be written.
        EXPECT_EQ(text.size(), 43u);
        EXPECT_EQ(text.find_first_of("=+/"), std::string::npos);
    }
    EXPECT_EQ(WrapKeys::publicKey(jwk), key);
}

TEST(JsonWebKey, CoordinatesReadInEveryBase64FormAndArePaddedTo32Bytes) {
    crypto::Bytes value(32);
    // The cast wraps the values at 256, giving 0xf8, 0xff, 0x06 and so on. The top six bits of
    // 0xf8 are 62, so the text starts with "-" in the URL form and "+" in the standard one.
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(0xf8 + i * 7);
    const std::string url = b64url(value);
    const std::string standard = Vault::bytesToB64(value);
    ASSERT_NE(url + "=", standard);  // the value holds "-" or "_" in one form and "+" or "/" in the other

    const auto expect32 = [](const crypto::SecureBytes& bytes, const crypto::Bytes& wanted) {
        EXPECT_EQ(crypto::Bytes(bytes.begin(), bytes.end()), wanted);
    };
    expect32(WrapKeys::jwkBytes(url), value);
    expect32(WrapKeys::jwkBytes(standard), value);
    // The standard alphabet with its single "=" cut off, a mix of the two forms that must be read
    // as well.
    expect32(WrapKeys::jwkBytes(standard.substr(0, standard.size() - 1)), value);

    // Only 31 bytes, as from a writer that drops a leading zero. The missing byte goes in front,
    // because a coordinate is a big-endian number: a zero added at the end would multiply it by
    // 256.
    crypto::Bytes short31(value.begin() + 1, value.end());
    crypto::Bytes padded = short31;
    padded.insert(padded.begin(), 0);
    expect32(WrapKeys::jwkBytes(b64url(short31)), padded);
    expect32(WrapKeys::jwkBytes(""), crypto::Bytes(32, 0));

    // 33 bytes are too many and are not cut to 32. A single character holds 6 bits and cannot make
    // a byte, with or without padding, and spaces and line breaks are not skipped.
    for (const std::string& bad : {b64url(crypto::Bytes(33, 7)), std::string("a"), std::string("ab cd"),
                                   std::string("ab\ncd"), std::string("a===")}) {
        EXPECT_EQ(wrapErrorOf([&] { WrapKeys::jwkBytes(bad); }), WrapKind::badKey) << bad;
    }
}

TEST(JsonWebKey, PrivateScalarIsValidatedAndThePublicHalfRecomputed) {
    const auto key = crypto::P256PrivateKey::generate();
    JSONObject jwk = privateJwkOf(key);
    // Neither value could be read as a coordinate, so the key opens only because x and y of a
    // private JWK are not looked at.
    jwk.set("x", "ignored");
    jwk.set("y", 7);
    EXPECT_EQ(WrapKeys::privateKey(jwk).publicKey(), key.publicKey());

    // Valid scalars run from 1 to n - 1, and this is the largest. The last byte goes from 0x51 to
    // 0x50, so there is no borrow to carry.
    crypto::Bytes orderMinusOne = fromHex(kOrderHex);
    orderMinusOne.back() -= 1;
    EXPECT_NO_THROW(WrapKeys::privateKey(JSONObject{{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(orderMinusOne)}}));

    // The scalar cases sit just outside the range, at 0 and n, and far above it. The rest have a
    // wrong length, a wrong type, or a missing or foreign entry.
    const struct {
        const char* name;
        JSONObject jwk;
    } cases[] = {
        {"d zero", {{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(crypto::Bytes(32, 0))}}},
        {"d equal to the order", {{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(fromHex(kOrderHex))}}},
        {"d above the order", {{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(crypto::Bytes(32, 0xff))}}},
        {"d of 33 bytes", {{"kty", "EC"}, {"crv", "P-256"}, {"d", b64url(crypto::Bytes(33, 1))}}},
        {"d missing", {{"kty", "EC"}, {"crv", "P-256"}}},
        {"d a number", {{"kty", "EC"}, {"crv", "P-256"}, {"d", 5}}},
        {"crv P-521", {{"kty", "EC"}, {"crv", "P-521"}, {"d", b64url(crypto::Bytes(32, 1))}}},
        {"kty missing", {{"crv", "P-256"}, {"d", b64url(crypto::Bytes(32, 1))}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapErrorOf([&] { WrapKeys::privateKey(c.jwk); }), WrapKind::badKey) << c.name;
    }
}

// One configuration is taken through several states, and only wrapPrivateWrap changes between
// them. The public JWK stays valid throughout, so each error comes from the private half or the
// key used to open it.
TEST(AccountPrivateKey, OpensTheSealedJwkOrSaysWhyNot) {
    const auto dek = keyOf(0x21);
    const auto account = crypto::P256PrivateKey::generate();
    VaultConfigV2 config;
    config.wrapPublicJwk = WrapKeys::publicJwk(account.publicKey());

    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::openAccountPrivateKey(config, dek); }), WrapKind::missingAccountKey);

    config.wrapPrivateWrap = Vault::encryptJSON(JSONValue(privateJwkOf(account)), dek);
    EXPECT_EQ(WrapKeys::openAccountPrivateKey(config, dek).publicKey(), account.publicKey());
    EXPECT_EQ(cryptoErrorOf([&] { WrapKeys::openAccountPrivateKey(config, keyOf(0x22)); }),
              VevuCryptoError::Kind::decryptFailed);

    // Sealed under the right key, so the seal itself opens. The byte 0xff cannot occur in UTF-8,
    // and content that is not text is reported as decryptFailed, just like a wrong key.
    config.wrapPrivateWrap = Vault::encrypt(crypto::Bytes{0xff, 0x00}, dek);
    EXPECT_EQ(cryptoErrorOf([&] { WrapKeys::openAccountPrivateKey(config, dek); }),
              VevuCryptoError::Kind::decryptFailed);

    // Readable JSON, but an array where a JWK object is needed: badKey, not a parse error.
    config.wrapPrivateWrap = Vault::encrypt(std::string_view("[1,2]"), dek);
    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::openAccountPrivateKey(config, dek); }), WrapKind::badKey);

    JSONObject noScalar = privateJwkOf(account);
    noScalar.erase("d");
    config.wrapPrivateWrap = Vault::encryptJSON(JSONValue(noScalar), dek);
    EXPECT_EQ(wrapErrorOf([&] { WrapKeys::openAccountPrivateKey(config, dek); }), WrapKind::badKey);

    // Text that is not JSON escapes as JSONParseError, so a caller has to expect it next to the
    // crypto and wrap errors.
    config.wrapPrivateWrap = Vault::encrypt(std::string_view("{not json"), dek);
    EXPECT_THROW(WrapKeys::openAccountPrivateKey(config, dek), JSONParseError);
}

TEST(AccountPrivateKey, WrapsPublishedFromTheConfigurationOpenWithItsPrivateKey) {
    const auto dek = keyOf(0x31);
    const auto account = crypto::P256PrivateKey::generate();
    VaultConfigV2 config;
    config.wrapPublicJwk = WrapKeys::publicJwk(account.publicKey());
    config.wrapPrivateWrap = Vault::encryptJSON(JSONValue(privateJwkOf(account)), dek);

    const auto published = WrapKeys::accountPublicJwk(config);
    // Stops the test here if nothing was published, since the value is dereferenced below.
    ASSERT_TRUE(published.has_value());
    const auto brainKey = SymmetricKey::random();
    const BrainKeyWrap wrap = WrapKeys::wrapBrainKey(brainKey, *published);
    EXPECT_EQ(WrapKeys::unwrapBrainKey(wrap, WrapKeys::openAccountPrivateKey(config, dek)), brainKey);
}

}  // namespace
}  // namespace vevu
