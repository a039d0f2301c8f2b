/*
 * Checks AES-GCM sealing and opening against published vectors, by round trips under random keys,
 * and with altered or wrongly sized input. seal gives a box of nonce, ciphertext and tag, which
 * open takes whole or as separate parts; sealInto and openInto do the same work in buffers the
 * caller supplies. Failing calls run inside errorOf, whose code tells a failed authentication from
 * a wrong nonce, tag, key or buffer size. The tests share only the constant vector table, so they
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/CryptoError.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::bytesOf;
using fixtures::primitives::errorOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

// All fields are hex text and are compared with toHex output as strings, so new rows must use
// lower-case letters.
struct GcmVector {
    const char* name;
    const char* key;
    const char* nonce;
    const char* plaintext;
    const char* ciphertext;
    const char* tag;
};

// McGrew and Viega, "The Galois/Counter Mode of Operation", test cases 13 to
// 15: the 256-bit-key cases with a 96-bit IV and no additional data.
const GcmVector gcmVectors[] = {
    {"case 13", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"case 14", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
};

TEST(AesGcm, MatchesPublishedVectorsBothWays) {
    for (const auto& v : gcmVectors) {
        SCOPED_TRACE(v.name);
        const SymmetricKey key(fromHex(v.key));
        // Passing the nonce makes the output repeatable, which a comparison with fixed vectors
        // needs.
        const auto box = aesgcm::seal(key, fromHex(v.plaintext), fromHex(v.nonce));
        EXPECT_EQ(toHex(box.nonce), v.nonce);
        EXPECT_EQ(toHex(box.ciphertext), v.ciphertext);
        EXPECT_EQ(toHex(box.tag), v.tag);
        // The joined form is the ciphertext followed by the tag, with no nonce in it; the nonce
        // has to be kept separately.
        EXPECT_EQ(toHex(box.ciphertextAndTag()), std::string(v.ciphertext) + v.tag);

        const SecureBytes opened = aesgcm::open(key, fromHex(v.nonce), fromHex(v.ciphertext), fromHex(v.tag));
        EXPECT_EQ(toHex(opened), v.plaintext);
    }
}

// Without a nonce argument seal must pick a fresh one each time. Using a nonce twice under one key
// in GCM reveals the XOR of the two plaintexts and helps to forge tags. Two random 12-byte nonces
// are equal with a chance of 1 in 2^96, so the test won't fail by luck.
TEST(AesGcm, RandomNonceSealsOpenAndNeverRepeat) {
    const SymmetricKey key = SymmetricKey::random();
    const auto plaintext = bytesOf("a note title");
    const auto first = aesgcm::seal(key, plaintext);
    const auto second = aesgcm::seal(key, plaintext);
    EXPECT_EQ(first.nonce.size(), aesgcm::nonceSize);
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.ciphertext, second.ciphertext);
    const SecureBytes opened = aesgcm::open(key, second);
    EXPECT_EQ(std::vector<std::uint8_t>(opened.begin(), opened.end()), plaintext);
}

// An empty message is still authenticated: its stored form is the 16-byte tag alone.
TEST(AesGcm, EmptyPlaintextGivesTagOnlyAndOpens) {
    const SymmetricKey key = SymmetricKey::random();
    const auto box = aesgcm::seal(key, {});
    EXPECT_TRUE(box.ciphertext.empty());
    EXPECT_EQ(box.ciphertextAndTag().size(), aesgcm::tagSize);
    EXPECT_TRUE(aesgcm::open(key, box).empty());
}

TEST(AesGcm, WrongKeyOrAnyFlippedBitFailsAuthentication) {
    const SymmetricKey key = SymmetricKey::random();
    const auto box = aesgcm::seal(key, bytesOf("sixteen-ish bytes of secret"));

    EXPECT_EQ(errorOf([&] { aesgcm::open(SymmetricKey::random(), box); }), CryptoErrorCode::authenticationFailure);

    // Steps of 7 bits touch each byte at least once and move through the bit positions: i = 7
    // flips bit 7 of byte 0, i = 14 flips bit 6 of byte 1. Each round alters a fresh copy, so
    // exactly one bit is wrong.
    for (std::size_t i = 0; i < box.ciphertext.size() * 8; i += 7) {
        auto altered = box;
        altered.ciphertext[i / 8] ^= static_cast<std::uint8_t>(1u << (i % 8));
        EXPECT_EQ(errorOf([&] { aesgcm::open(key, altered); }), CryptoErrorCode::authenticationFailure) << i;
    }
    // Each bit of the tag is tried, so comparing only part of the tag would be caught.
    for (std::size_t i = 0; i < box.tag.size() * 8; ++i) {
        auto altered = box;
        altered.tag[i / 8] ^= static_cast<std::uint8_t>(1u << (i % 8));
        EXPECT_EQ(errorOf([&] { aesgcm::open(key, altered); }), CryptoErrorCode::authenticationFailure) << i;
    }
    auto otherNonce = box;
    otherNonce.nonce[0] ^= 1;
    EXPECT_EQ(errorOf([&] { aesgcm::open(key, otherNonce); }), CryptoErrorCode::authenticationFailure);
    // The tag also covers the ciphertext's length, so a missing last byte fails like a changed
    // one.
    auto truncated = box;
    truncated.ciphertext.pop_back();
    EXPECT_EQ(errorOf([&] { aesgcm::open(key, truncated); }), CryptoErrorCode::authenticationFailure);
}

TEST(AesGcm, RefusesNonceAndTagOfOtherLengths) {
    const SymmetricKey key = SymmetricKey::random();
    const auto box = aesgcm::seal(key, bytesOf("x"));
    // 11 and 13 sit on either side of the one accepted length, 12. GCM itself allows other nonce
    // lengths; these functions refuse them.
    for (std::size_t length : {0u, 8u, 11u, 13u, 16u}) {
        const std::vector<std::uint8_t> nonce(length, 1);
        EXPECT_EQ(errorOf([&] { aesgcm::seal(key, bytesOf("x"), nonce); }), CryptoErrorCode::invalidNonceSize);
        EXPECT_EQ(errorOf([&] { aesgcm::open(key, nonce, box.ciphertext, box.tag); }),
                  CryptoErrorCode::invalidNonceSize);
    }
    // GCM also defines shorter tags, such as 12 bytes, but they are easier to forge. Only the full
    // 16 bytes are accepted here, and a wrong length gets its own code, not authenticationFailure.
    for (std::size_t length : {0u, 4u, 12u, 15u, 17u}) {
        const std::vector<std::uint8_t> tag(length, 1);
        EXPECT_EQ(errorOf([&] { aesgcm::open(key, box.nonce, box.ciphertext, tag); }), CryptoErrorCode::invalidTagSize);
    }
}

// The stored form written in place: the ciphertext then the tag, in one
// buffer of the caller's; opening in place leaves nothing behind on failure.
TEST(AesGcm, SealsAndOpensInPlaceAndWipesAFailedOpen) {
    const auto& v = gcmVectors[2];
    const SymmetricKey key(fromHex(v.key));
    const auto plaintext = fromHex(v.plaintext);
    // The output must be exactly the plaintext plus the tag: 64 + 16 = 80 bytes for this vector.
    std::vector<std::uint8_t> sealed(plaintext.size() + aesgcm::tagSize);
    aesgcm::sealInto(key, plaintext, fromHex(v.nonce), sealed);
    EXPECT_EQ(toHex(sealed), std::string(v.ciphertext) + v.tag);

    // This views sealed without copying, so sealed must not be resized while the spans are in use.
    const std::span<const std::uint8_t> all(sealed);
    const auto ciphertext = all.first(plaintext.size());
    std::vector<std::uint8_t> opened(plaintext.size(), 0xAA);
    aesgcm::openInto(key, fromHex(v.nonce), ciphertext, all.last(aesgcm::tagSize), opened);
    EXPECT_EQ(opened, plaintext);

    // A copy, so that sealed keeps its valid tag for the calls below.
    std::vector<std::uint8_t> badTag(all.last(aesgcm::tagSize).begin(), all.last(aesgcm::tagSize).end());
    badTag[0] ^= 1;
    // Refilled so that the zeros expected below can only come from openInto wiping the buffer; a
    // buffer left untouched would still hold 0xAA.
    std::fill(opened.begin(), opened.end(), 0xAA);
    EXPECT_EQ(errorOf([&] { aesgcm::openInto(key, fromHex(v.nonce), ciphertext, badTag, opened); }),
              CryptoErrorCode::authenticationFailure);
    EXPECT_EQ(opened, std::vector<std::uint8_t>(plaintext.size(), 0));

    // Buffers of another size are refused before anything is written.
    std::vector<std::uint8_t> small(plaintext.size());
    EXPECT_EQ(errorOf([&] { aesgcm::sealInto(key, plaintext, fromHex(v.nonce), small); }),
              CryptoErrorCode::libraryFailure);
    // Too large is refused as well as too small: sealed has 80 bytes where the plaintext needs 64.
    EXPECT_EQ(errorOf([&] { aesgcm::openInto(key, fromHex(v.nonce), ciphertext, all.last(aesgcm::tagSize), sealed); }),
              CryptoErrorCode::libraryFailure);
}

// Moving takes the key bytes away, and the size check must stop the emptied key from reaching the
// cipher.
TEST(AesGcm, MovedFromKeyIsRefusedBeforeTheCipher) {
    SymmetricKey key = SymmetricKey::random();
    SymmetricKey taken = std::move(key);
    (void)taken;
    EXPECT_EQ(errorOf([&] { aesgcm::seal(key, bytesOf("x")); }),
              CryptoErrorCode::invalidKeySize);  // NOLINT(bugprone-use-after-move)
}

TEST(AesGcm, LargePlaintextRoundTrips) {
    const SymmetricKey key = SymmetricKey::random();
    // 1 MiB is 65,536 blocks of 16 bytes. GCM numbers data blocks from 2 with a 12-byte nonce, so
    // the counter has to carry past its low 16 bits.
    std::vector<std::uint8_t> plaintext(1 << 20);
    for (std::size_t i = 0; i < plaintext.size(); ++i) plaintext[i] = static_cast<std::uint8_t>(i * 31);
    const auto box = aesgcm::seal(key, plaintext);
    const SecureBytes opened = aesgcm::open(key, box);
    // With both end iterators given, std::equal also fails when the lengths differ.
    EXPECT_TRUE(std::equal(opened.begin(), opened.end(), plaintext.begin(), plaintext.end()));
}

}  // namespace
}  // namespace vevu::crypto
