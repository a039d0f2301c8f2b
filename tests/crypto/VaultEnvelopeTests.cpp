/*
 * Pins how Vault seals bytes, text and JSON into a CipherEnvelope and opens them again. Known
 * answers fix the stored layout, round trips fix the exact bytes, and damaged envelopes fix which
 * error comes out. Two refusals are kept apart: an unusable version or base64 gives
 * invalidEnvelope, while a well-formed envelope that does not authenticate gives decryptFailed.
 * The tests share a key constant and the vault helpers but no mutable state, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VaultTestSupport.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/CryptoError.hpp"

namespace vevu {
namespace {

using Kind = VevuCryptoError::Kind;
using fixtures::vault::cryptoErrorOf;
using fixtures::vault::fromHex;
using fixtures::vault::keyFromHex;
using fixtures::vault::keyOf;

const char* const kKeyBytes0to31 = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Envelopes written by an independent AES-GCM implementation must open here
// and the other way round: the nonce goes to "iv", ciphertext and tag (in
// that order) to "data", both standard base64.
TEST(VaultEnvelope, KnownAnswerWithFixedNonce) {
    // McGrew and Viega GCM test case 15 (256-bit key, 96-bit IV, no AAD).
    const auto key = keyFromHex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    // 64 bytes of plaintext plus the 16-byte tag make 80 bytes, which base64 writes as 108
    // characters ending in one "=".
    const auto plaintext = fromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    const auto nonce = fromHex("cafebabefacedbaddecaf888");
    const CipherEnvelope expected{
        1, "yv66vvrO263eyviI",
        "Ui3B8JlWfQf0fzejKoRCfWQ6jNy/5cDJdZiivSVV0aqMsI5IWQ27PaewixBWgog4xfYeY5O6egq8yfZiiYAVrbCU2sXZNHG97BpQInDjzGw="};

    // The caller supplies the nonce here, which makes the output repeatable. Vault::encrypt picks
    // a new one per call and could not be compared with a fixed answer.
    const CipherEnvelope sealed = Vault::detail::encryptWithNonce(plaintext, key, nonce);
    EXPECT_EQ(sealed, expected);
    // The writer escapes "/" as "\/", so the slash in the base64 gains a backslash in the JSON
    // text. Comparing whole text also fixes the member order v, iv, data.
    EXPECT_EQ(toJSONText(sealed.toJSON()), std::string(R"({"v":1,"iv":"yv66vvrO263eyviI","data":)") + "\"" +
                                               "Ui3B8JlWfQf0fzejKoRCfWQ6jNy\\/5cDJdZiivSVV0aqMsI5IWQ27PaewixBWgog4xfYe"
                                               "Y5O6egq8yfZiiYAVrbCU2sXZNHG97BpQInDjzGw=\"}");
    EXPECT_EQ(Vault::decrypt(expected, key), plaintext);
}

TEST(VaultEnvelope, OpensTextSealedElsewhere) {
    // Sealed by another implementation: key 00..1f, nonce a0..ab, the UTF-8
    // of "Vevu ✓ note".
    const CipherEnvelope envelope{1, "oKGio6Slpqeoqaqr", "sH0KWGUpnixCC+inYunUegA6tG1TmLK0jRXxAu8="};
    // The check mark takes three bytes in UTF-8, so the text is 13 bytes long and "data" holds 13
    // + 16 = 29 bytes.
    EXPECT_EQ(Vault::decryptString(envelope, keyFromHex(kKeyBytes0to31)), "Vevu ✓ note");
}

TEST(VaultEnvelope, SealsTextAsItsExactBytesAndRoundTrips) {
    const auto key = Vault::generateDek();
    // Decomposed "é" and surrounding spaces must come back byte for byte.
    for (const std::string& text :
         {std::string(""), std::string("  e\xCC\x81  \n"), std::string("plain"), std::string(1000, 'x')}) {
        const CipherEnvelope envelope = Vault::encrypt(std::string_view(text), key);
        EXPECT_TRUE(envelope.isValid());
        // A 12-byte nonce fills four base64 groups exactly, giving 16 characters without padding.
        EXPECT_EQ(envelope.iv.size(), 16u);
        // GCM does not pad, so the sealed size is the text's byte count plus the 16-byte tag: 1000
        // characters of "x" give 1016 bytes.
        EXPECT_EQ(Vault::b64ToBytes(envelope.data).size(), text.size() + 16);
        EXPECT_EQ(Vault::decryptString(envelope, key), text);
    }
}

TEST(VaultEnvelope, FreshNonceEveryCall) {
    const auto key = keyOf(7);
    const auto a = Vault::encrypt(std::string_view("same"), key);
    const auto b = Vault::encrypt(std::string_view("same"), key);
    // Key and text are the same in both calls, so a repeated nonce would show here. Under AES-GCM
    // a nonce used twice with one key exposes how the plaintexts relate and lets tags be forged.
    EXPECT_NE(a.iv, b.iv);
    EXPECT_NE(a.data, b.data);
}

TEST(VaultEnvelope, InvalidEnvelopesAreRefusedBeforeOpening) {
    const auto key = keyOf(1);
    const CipherEnvelope good = Vault::encrypt(std::string_view("secret"), key);
    struct Case {
        const char* name;
        CipherEnvelope envelope;
        Kind expected;
    };
    // Each row changes one field of an envelope that opens, so the error belongs to that field.
    // The last row is valid base64 and passes the envelope checks, but 15 bytes cannot hold a
    // 16-byte tag, so it fails on opening instead.
    const std::vector<Case> cases = {
        {"version 2", {2, good.iv, good.data}, Kind::invalidEnvelope},
        {"version 0", {0, good.iv, good.data}, Kind::invalidEnvelope},
        {"empty iv", {1, "", good.data}, Kind::invalidEnvelope},
        {"empty data", {1, good.iv, ""}, Kind::invalidEnvelope},
        {"iv not base64", {1, "not base64!!", good.data}, Kind::invalidEnvelope},
        {"data not base64", {1, good.iv, good.data.str() + "\n"}, Kind::invalidEnvelope},
        {"data of 15 bytes", {1, good.iv, Vault::bytesToB64(crypto::Bytes(15, 0))}, Kind::decryptFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cryptoErrorOf([&] { Vault::decrypt(c.envelope, key); }), c.expected) << c.name;
    }
}

TEST(VaultEnvelope, WrongKeyOrAnyFlippedBitFailsToOpen) {
    const auto key = keyOf(1);
    const CipherEnvelope envelope = Vault::encrypt(std::string_view("hello vault"), key);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::decrypt(envelope, keyOf(2)); }), Kind::decryptFailed);

    const crypto::Bytes sealed = Vault::b64ToBytes(envelope.data);
    // The 11-byte text gives 27 sealed bytes, ciphertext first and then the tag. Stepping by 7
    // flips bit 0 and bit 7 of each, which makes 54 altered envelopes.
    for (std::size_t byte = 0; byte < sealed.size(); ++byte) {
        for (int bit = 0; bit < 8; bit += 7) {
            crypto::Bytes altered = sealed;
            altered[byte] ^= static_cast<std::uint8_t>(1u << bit);
            // Encoding the altered bytes again keeps the base64 valid, so the refusal comes from
            // authentication and not from decoding.
            const CipherEnvelope tampered{1, envelope.iv, Vault::bytesToB64(altered)};
            EXPECT_EQ(cryptoErrorOf([&] { Vault::decrypt(tampered, key); }), Kind::decryptFailed)
                << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(VaultEnvelope, NonceOfAnotherLengthKeepsTheCipherError) {
    const auto key = keyOf(1);
    const CipherEnvelope envelope = Vault::encrypt(std::string_view("x"), key);
    // Eight zero bytes are valid base64, so the envelope checks let them through and the cipher
    // refuses the length. Its CryptoError arrives unconverted, which is why this test catches it
    // directly: cryptoErrorOf returns only VevuCryptoError kinds.
    const CipherEnvelope shortNonce{1, Vault::bytesToB64(crypto::Bytes(8, 0)), envelope.data};
    try {
        Vault::decrypt(shortNonce, key);
        FAIL() << "opened with an 8-byte nonce";
    } catch (const crypto::CryptoError& error) {
        EXPECT_EQ(error.code(), crypto::CryptoErrorCode::invalidNonceSize);
    }
}

TEST(VaultEnvelope, BytesThatAreNotUtf8OpenOnlyAsBytes) {
    const auto key = keyOf(3);
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue, and 0xFF never occurs in
    // UTF-8. The envelope authenticates, yet decryptString reports decryptFailed, the same kind as
    // for a wrong key.
    const crypto::Bytes notUtf8 = {0x61, 0xC3, 0x28, 0xFF};
    const CipherEnvelope envelope = Vault::encrypt(notUtf8, key);
    EXPECT_EQ(Vault::decrypt(envelope, key), notUtf8);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::decryptString(envelope, key); }), Kind::decryptFailed);
}

TEST(VaultEnvelope, MovedFromKeyNeverReachesTheCipher) {
    auto key = keyOf(9);
    const CipherEnvelope envelope = Vault::encrypt(std::string_view("kept"), key);
    // The envelope has to be sealed before this move, because key cannot seal afterwards. Opening
    // with taken at the end shows that the envelope stayed good and the moved-from key caused the
    // refusals.
    SymmetricKey taken = std::move(key);
    // Sealing reports the cipher layer's refusal; opening reads as a failed open.
    EXPECT_THROW(Vault::encrypt(std::string_view("x"), key), crypto::CryptoError);
    EXPECT_EQ(cryptoErrorOf([&] { Vault::decrypt(envelope, key); }), Kind::decryptFailed);
    EXPECT_EQ(Vault::decryptString(envelope, taken), "kept");
}

TEST(VaultEnvelope, JsonValuesRoundTripAsTheirText) {
    const auto key = keyOf(4);
    const JSONValue value = JSONValue(JSONArray{JSONValue(JSONObject{{"id", "a"}, {"done", true}}), 2.5});
    const CipherEnvelope envelope = Vault::encryptJSON(value, key);
    // The sealed text is compact JSON with members in the order given, so another client reads
    // exactly these bytes.
    EXPECT_EQ(Vault::decryptString(envelope, key), R"([{"id":"a","done":true},2.5])");
    EXPECT_EQ(Vault::decryptJSON(envelope, key), value);
    // This envelope opens correctly; the failure comes from parsing its text, so it surfaces as
    // JSONParseError and not as a VevuCryptoError.
    EXPECT_THROW(Vault::decryptJSON(Vault::encrypt(std::string_view("{not json"), key), key), JSONParseError);
}

TEST(VaultEnvelope, Base64IsStrict) {
    // The bits of fb ff split into 62, 63 and 60, written "+", "/" and "8". The first two are the
    // symbols in which standard and URL-safe base64 differ.
    EXPECT_EQ(Vault::bytesToB64(crypto::Bytes{0xfb, 0xff}), "+/8=");
    EXPECT_EQ(Vault::b64ToBytes("+/8="), (crypto::Bytes{0xfb, 0xff}));
    EXPECT_TRUE(Vault::b64ToBytes("").empty());
    // In order: missing padding, a trailing newline, an inner space, the URL-safe alphabet, a line
    // break between groups, and padding in front. A lenient decoder would accept several of these.
    for (const char* bad : {"+/8", "+/8=\n", "+/ 8=", "-_8=", "QUJD\nREVG", "=AAA"}) {
        EXPECT_EQ(cryptoErrorOf([&] { Vault::b64ToBytes(bad); }), Kind::invalidEnvelope) << bad;
    }
}

TEST(VaultEnvelope, RandomBytesAndKeyBytes) {
    EXPECT_TRUE(Vault::randomBytes(0).empty());
    EXPECT_EQ(Vault::randomBytes(16).size(), 16u);
    EXPECT_NE(Vault::randomBytes(16), Vault::randomBytes(16));
    const auto key = keyFromHex(kKeyBytes0to31);
    const auto raw = Vault::dataRepresentation(key);
    EXPECT_EQ(crypto::Bytes(raw.begin(), raw.end()), fromHex(kKeyBytes0to31));
}

TEST(VevuCryptoErrorTest, ComparesAndHashesByCase) {
    const VevuCryptoError a(Kind::decryptFailed);
    const VevuCryptoError b(Kind::decryptFailed);
    const VevuCryptoError c(Kind::invalidEnvelope);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    // Equal errors must hash alike to work as keys in unordered containers. Unequal ones may
    // collide, so that is not tested.
    EXPECT_EQ(std::hash<VevuCryptoError>{}(a), std::hash<VevuCryptoError>{}(b));
    EXPECT_STREQ(a.what(), "decryptFailed");
}

}  // namespace
}  // namespace vevu
