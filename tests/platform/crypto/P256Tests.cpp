/*
 * Checks P-256 keys and key agreement. Published scalars must give the published points and the
 * same shared secret from both sides, and generated keys must survive a trip through their bytes.
 * Further tests fix what input is refused, with one error code for bad scalars and another for bad
 * points. The last ones cover keys used after a move and one key shared by several threads.
 */
#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <thread>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/P256.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::errorOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

// RFC 5903 section 8.1: ECDH on the 256-bit random ECP group.
const char* const initiatorScalar = "c88f01f510d9ac3f70a292daa2316de544e9aab8afe84049c62a9c57862d1433";
// Points are written as in X9.63: the byte 04, then X and Y with 32 bytes each, 65 bytes or 130
// hex digits in all.
const char* const initiatorPoint =
    "04dad0b65394221cf9b051e1feca5787d098dfe637fc90b9ef945d0c3772581180"
    "5271a0461cdb8252d61f1c456fa3e59ab1f45b33accf5f58389e0577b8990bb3";
const char* const responderScalar = "c6ef9c5d78ae012a011164acb397ce2088685d8f06bf9be0b283ab46476bee53";
const char* const responderPoint =
    "04d12dfb5289c8d4f81208b70270398c342296970a0bccb74c736fc7554494bf63"
    "56fbf3ca366cc23e8157854c13c58d6aac23f046ada30f8353e74f33039872ab";
// The secret is only the X coordinate of the point both sides arrive at, so 32 bytes and no
// leading 04.
const char* const sharedX = "d6840f6b42f6edafd13116e0e12565202fef8e9ece7dce03812464d04b9442de";

// The curve's group order n and generator G.
const char* const order = "ffffffff00000000ffffffffffffffffbce6faada7179e84f3b9cac2fc632551";
const char* const generatorX = "6b17d1f2e12c4247f8bce6e563a440f277037d812deb33a0f4a13945d898c296";
const char* const generatorY = "4fe342e2fe1a7f9b8ee7eb4a7c0f9e162bce33576b315ececbb6406837bf51f5";

TEST(P256, Rfc5903KeysAndSharedSecret) {
    const auto initiator = P256PrivateKey::fromRawScalar(fromHex(initiatorScalar));
    const auto responder = P256PrivateKey::fromRawScalar(fromHex(responderScalar));
    // Only the scalar went in, so a matching point shows that the public key is computed from it.
    EXPECT_EQ(toHex(initiator.publicKey().x963Representation()), initiatorPoint);
    EXPECT_EQ(toHex(responder.publicKey().x963Representation()), responderPoint);
    EXPECT_EQ(toHex(initiator.rawScalar()), initiatorScalar);

    const auto responderPublic = P256PublicKey::fromX963(fromHex(responderPoint));
    const auto initiatorPublic = P256PublicKey::fromX963(fromHex(initiatorPoint));
    // Each side combines its own scalar with the other's point, read from bytes rather than taken
    // from the key object.
    EXPECT_EQ(toHex(initiator.sharedSecret(responderPublic)), sharedX);
    EXPECT_EQ(toHex(responder.sharedSecret(initiatorPublic)), sharedX);
}

TEST(P256, GeneratedKeysAgreeAndRoundTripThroughTheirBytes) {
    const auto alice = P256PrivateKey::generate();
    const auto bob = P256PrivateKey::generate();
    const SecureBytes ab = alice.sharedSecret(bob.publicKey());
    const SecureBytes ba = bob.sharedSecret(alice.publicKey());
    EXPECT_EQ(ab.size(), 32u);
    EXPECT_EQ(toHex(ab), toHex(ba));

    // Only the scalar is carried over; the public key has to come out the same again.
    const auto restored = P256PrivateKey::fromRawScalar(alice.rawScalar());
    EXPECT_TRUE(restored.publicKey() == alice.publicKey());
    const auto point = alice.publicKey().x963Representation();
    ASSERT_EQ(point.size(), 65u);
    EXPECT_EQ(point[0], 0x04);
    EXPECT_TRUE(P256PublicKey::fromX963(point) == alice.publicKey());
    // Two generated keys must differ; a generator that repeats itself would still pass the
    // agreement checks above.
    EXPECT_NE(toHex(alice.rawScalar()), toHex(bob.rawScalar()));
}

TEST(P256, KeysMovedFromStillHoldTheirKey) {
    auto alice = P256PrivateKey::generate();
    auto alicePublic = alice.publicKey();
    // The move must leave `alice` with its key, so the lines below can compare source and target
    // as equals.
    const P256PrivateKey movedPrivate = std::move(alice);
    const P256PublicKey movedPublic = std::move(alicePublic);
    // Using the moved-from keys must neither crash nor change them.
    EXPECT_TRUE(alice.publicKey() == movedPrivate.publicKey());                     // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(alicePublic.x963Representation(), movedPublic.x963Representation());  // NOLINT(bugprone-use-after-move)
    // Crosses the pairs: a moved-from private key with a moved-to public key, and the reverse.
    // Both must reach the same secret.
    EXPECT_EQ(toHex(alice.sharedSecret(movedPublic)), toHex(movedPrivate.sharedSecret(alicePublic)));
}

TEST(P256, ScalarMustLieStrictlyBetweenZeroAndTheOrder) {
    const std::string n = order;
    // Dropping the last two hex digits removes the final byte 51 of the order; putting 50 or 52 in
    // its place gives n - 1 or n + 1.
    const std::string nMinusOne = n.substr(0, 62) + "50";
    const std::string nPlusOne = n.substr(0, 62) + "52";
    // Zero, the order, the order plus one and the largest 32-byte number: values at and beyond
    // both ends of the valid range.
    for (const std::string& bad : {std::string(64, '0'), n, nPlusOne, std::string(64, 'f')}) {
        EXPECT_EQ(errorOf([&] { P256PrivateKey::fromRawScalar(fromHex(bad)); }), CryptoErrorCode::invalidPrivateKey)
            << bad;
    }
    // With bytes of 0x01 the value is neither zero nor, at 32 bytes, too large, so the wrong
    // length alone must cause the refusal.
    for (std::size_t length : {0u, 31u, 33u, 64u}) {
        const std::vector<std::uint8_t> scalar(length, 0x01);
        EXPECT_EQ(errorOf([&] { P256PrivateKey::fromRawScalar(scalar); }), CryptoErrorCode::invalidPrivateKey)
            << length;
    }
    // The extremes that are valid: 1 gives G, n - 1 gives -G (same X).
    const std::string one = std::string(63, '0') + "1";
    EXPECT_EQ(toHex(P256PrivateKey::fromRawScalar(fromHex(one)).publicKey().x963Representation()),
              std::string("04") + generatorX + generatorY);
    // (n - 1)G equals -G, because nG is the point at infinity. Negating a point keeps X and
    // replaces Y with p - Y.
    const auto minusG = P256PrivateKey::fromRawScalar(fromHex(nMinusOne)).publicKey().x963Representation();
    // Offset 1 skips the 04 byte; X fills bytes 1 to 32 and Y starts at 33.
    EXPECT_EQ(toHex(std::span(minusG).subspan(1, 32)), generatorX);
    EXPECT_NE(toHex(std::span(minusG).subspan(33)), generatorY);
}

TEST(P256, PublicPointMustBeUncompressedCanonicalAndOnTheCurve) {
    const std::string valid = initiatorPoint;
    std::string offCurve = valid;
    // Changes only the last digit of Y, here 3 to 4. For a given X just Y and p - Y satisfy the
    // curve equation, so the new point is off the curve.
    offCurve.back() = offCurve.back() == '3' ? '4' : '3';
    // x = 5 lies on the curve; written as 5 + p it names the same point with
    // an out-of-range coordinate.
    const std::string nonCanonicalX =
        "04ffffffff00000001000000000000000000000001000000000000000000000004"
        "459243b9aa581806fe913bce99817ade11ca503c64d9a3c533415c083248fbcc";
    // Skips 66 hex digits, the 04 byte and X, to reuse the same Y beside the plain X = 5.
    const std::string canonicalX = "04" + std::string(63, '0') + "5" + nonCanonicalX.substr(66);
    // Shows that this Y is right for X = 5, so the refusal of nonCanonicalX below can only be due
    // to its X being p or more.
    ASSERT_NO_THROW(P256PublicKey::fromX963(fromHex(canonicalX)));

    const std::string bad[] = {
        offCurve,
        nonCanonicalX,
        "04" + std::string(128, '0'),  // (0, 0): not a point; infinity has no 65-byte form
        "06" + valid.substr(2),        // hybrid forms are not the uncompressed point
        "07" + valid.substr(2),
        "00" + valid.substr(2),
        "02" + valid.substr(2, 64),  // compressed form (33 bytes)
        valid.substr(0, 128),        // 64 bytes
        valid + "00",                // 66 bytes
        valid.substr(2),             // X and Y without the leading byte
        "",
    };
    for (const auto& hex : bad) {
        EXPECT_EQ(errorOf([&] { P256PublicKey::fromX963(fromHex(hex)); }), CryptoErrorCode::invalidPublicKey) << hex;
    }
}

TEST(P256, OneKeyServesManyThreads) {
    const auto shared = P256PrivateKey::generate();
    const auto peer = P256PrivateKey::generate();
    // Computed before any thread starts, as the value each of them must reproduce.
    const std::string expected = toHex(shared.sharedSecret(peer.publicKey()));
    std::vector<std::thread> threads;
    // One counter per thread. Separate int elements may be written at the same time without a
    // lock, as long as the vector is not resized.
    std::vector<int> matches(4, 0);
    for (std::size_t t = 0; t < matches.size(); ++t) {
        // `t` is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // The comparison is worked out first and adds 1 for a match, 0 otherwise.
            for (int i = 0; i < 25; ++i) matches[t] += toHex(shared.sharedSecret(peer.publicKey())) == expected;
        });
    }
    // The counters may be read only after the joins.
    for (auto& thread : threads) thread.join();
    for (int count : matches) EXPECT_EQ(count, 25);
}

}  // namespace
}  // namespace vevu::crypto
