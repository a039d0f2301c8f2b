/*
 * Checks that a symmetric key is made from exactly 32 bytes, that copies equal their source while
 * moves empty it, and that random keys and bytes come out fresh. A moved-from key answers reads
 * with invalidKeySize, the same error a wrong length gives at construction, until a live key is
 * assigned to it.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/SymmetricKey.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::errorOf;
using fixtures::primitives::fromHex;

TEST(SymmetricKey, HoldsExactly32BytesAndReadsThemBack) {
    const auto raw = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const SymmetricKey key(raw);
    const SecureBytes back = key.bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), raw);
}

TEST(SymmetricKey, RefusesEveryOtherLength) {
    // Takes in 16 and 24, the other AES key lengths, and 31 and 33, the direct neighbours of the
    // accepted 32.
    for (std::size_t length : {0u, 1u, 16u, 24u, 31u, 33u, 64u}) {
        const std::vector<std::uint8_t> raw(length, 0x42);
        EXPECT_EQ(errorOf([&] { SymmetricKey key(raw); }), CryptoErrorCode::invalidKeySize) << length;
    }
}

TEST(SymmetricKey, RandomKeysDiffer) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int i = 0; i < 50; ++i) {
        const SecureBytes bytes = SymmetricKey::random().bytes();
        ASSERT_EQ(bytes.size(), 32u);
        // The set drops duplicates, so 50 entries at the end mean that no two keys were equal.
        seen.emplace(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(SymmetricKey, CopiesCompareEqualAndDifferentKeysDoNot) {
    const SymmetricKey a = SymmetricKey::random();
    const SymmetricKey copy = a;
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == SymmetricKey::random());
}

TEST(SymmetricKey, MovedFromKeyIsEmptyAndRefusesUse) {
    SymmetricKey source = SymmetricKey::random();
    // A copy kept as the reference, because source has no value left to compare with after the
    // move.
    const SymmetricKey original = source;
    SymmetricKey moved = std::move(source);
    EXPECT_TRUE(moved == original);
    // A moved-from key must never act as an all-zero key.
    EXPECT_EQ(errorOf([&] { (void)source.bytes(); }),
              CryptoErrorCode::invalidKeySize);  // NOLINT(bugprone-use-after-move)
    EXPECT_FALSE(source == SymmetricKey(std::vector<std::uint8_t>(32, 0)));

    SymmetricKey target = SymmetricKey::random();
    // Move assignment replaces a key that is already live, and must empty its source just as move
    // construction does.
    target = std::move(moved);
    EXPECT_TRUE(target == original);
    EXPECT_EQ(errorOf([&] { (void)moved.view(); }),
              CryptoErrorCode::invalidKeySize);  // NOLINT(bugprone-use-after-move)

    // Assigning a live key to a moved-from one makes it usable again.
    source = original;
    EXPECT_TRUE(source == original);
}

TEST(Random, GivesTheRequestedCountOfFreshBytes) {
    EXPECT_TRUE(randomBytes(0).empty());
    const Bytes a = randomBytes(64);
    const Bytes b = randomBytes(64);
    ASSERT_EQ(a.size(), 64u);
    // Two independent draws of 64 bytes are equal with a chance of 1 in 2^512, so a match would
    // mean the bytes are not fresh.
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vevu::crypto
