/*
 * Checks SHA-256 and HMAC-SHA-256 against fixed results, both as one-shot functions and through
 * objects that are reused. The one-shot hash is held to known digests, and the reusable hasher is
 * then compared with it text by text. The one-shot HMAC and the keyed HMAC object run through the
 * same vector table, so both must give the same MACs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/Sha256.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::bytesOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(toHex(sha256(bytesOf("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Empty input is valid and has a digest of its own.
    EXPECT_EQ(toHex(sha256({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// One hasher over text after text gives each text's own digest: nothing of
// a text (or of its length) carries over into the next.
TEST(Sha256, AHasherReusedFromTextToTextGivesEachTextsDigest) {
    Sha256Hasher hasher;
    // The order matters: the empty text and the second "abc" each follow a longer text, so
    // leftover data or length would change their digests. A text of 55 bytes is the longest whose
    // padding still fits one block (55 + 1 + 8 = 64); one of 64 bytes fills a block and pushes all
    // its padding into a second.
    const std::vector<std::vector<std::uint8_t>> texts = {bytesOf("abc"),
                                                          {},
                                                          std::vector<std::uint8_t>(1000, 0x61),
                                                          bytesOf("abc"),
                                                          std::vector<std::uint8_t>(55, 0),
                                                          std::vector<std::uint8_t>(64, 0xff)};
    for (const auto& text : texts) EXPECT_EQ(toHex(hasher.digest(text)), toHex(sha256(text)));
    // Compared with the literal digest as well, since the loop only shows that the two forms agree
    // with each other.
    EXPECT_EQ(toHex(hasher.digest(bytesOf("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

struct HmacVector {
    const char* name;
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> data;
    // The expected 32 bytes as 64 lowercase hex characters, the form toHex gives.
    const char* mac;
};

// RFC 4231 section 4 (test case 5, a truncated MAC, is left out), plus the
// empty key with empty data.
std::vector<HmacVector> hmacVectors() {
    // Longer than the 64-byte block of SHA-256, so HMAC first hashes this key to 32 bytes; shorter
    // keys are padded with zeros instead.
    const std::vector<std::uint8_t> longKey(131, 0xaa);
    return {
        {"rfc4231 case 1", std::vector<std::uint8_t>(20, 0x0b), bytesOf("Hi There"),
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"rfc4231 case 2", bytesOf("Jefe"), bytesOf("what do ya want for nothing?"),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"rfc4231 case 3", std::vector<std::uint8_t>(20, 0xaa), std::vector<std::uint8_t>(50, 0xdd),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"rfc4231 case 4", fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
         std::vector<std::uint8_t>(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"rfc4231 case 6", longKey, bytesOf("Test Using Larger Than Block-Size Key - Hash Key First"),
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"rfc4231 case 7", longKey,
         bytesOf("This is a test using a larger than block-size key and a larger than block-size data. "
                 "The key needs to be hashed before being used by the HMAC algorithm."),
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"empty key and data", {}, {}, "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
}

TEST(HmacSha256, MatchesPublishedVectors) {
    for (const auto& v : hmacVectors()) {
        EXPECT_EQ(toHex(hmacSha256(v.key, v.data)), v.mac) << v.name;
    }
}

TEST(HmacSha256, PiecewiseAndResetGiveTheSameMacs) {
    // One keyed object serves many MACs: each reset must start from the key
    // alone, with nothing carried over from the previous message.
    for (const auto& v : hmacVectors()) {
        HmacSha256 mac(v.key);
        for (int round = 0; round < 3; ++round) {
            // Called before the first message too, so all three rounds run alike; rounds 1 and 2
            // show that a reset after finish() gives a usable object again.
            mac.reset();
            // Two updates must add up to one message: the 8 bytes of "Hi There" go in as 4 and 4,
            // and empty data as two empty updates.
            const std::size_t half = v.data.size() / 2;
            mac.update(std::span(v.data).first(half));
            mac.update(std::span(v.data).subspan(half));
            Sha256Digest digest{};
            mac.finish(digest);
            EXPECT_EQ(toHex(digest), v.mac) << v.name << " round " << round;
        }
    }
}

}  // namespace
}  // namespace vevu::crypto
