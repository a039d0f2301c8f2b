// ECDSA P-256 with SHA-256: a published signature checks out, our own
// signatures verify under their key only, and every malformed or altered
// signature is refused with false.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/P256.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::bytesOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

// RFC 6979 appendix A.2.5: P-256, SHA-256, the message "sample".
const char* const rfcScalar = "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721";
const char* const rfcPoint =
    "0460fed4ba255a9d31c961eb74c6356d68c049b8923b61fa6ce669622e60f29fb6"
    "7903fe1008b8bc99a41ae9e95628bc64f2f1b20c2d7e9f5177a3c294d4462299";
const char* const rfcR = "efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716";
const char* const rfcS = "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8";

// SEQUENCE { INTEGER r, INTEGER s } for two 32-byte numbers whose top bit
// is set, so each takes a leading zero byte.
Bytes derOfHighBitNumbers(const std::string& r, const std::string& s) {
    return fromHex("3046" + ("022100" + r) + ("022100" + s));
}

TEST(P256Signing, PublishedSignatureVerifiesOnlyForItsMessageAndKey) {
    const auto key = P256PrivateKey::fromRawScalar(fromHex(rfcScalar));
    ASSERT_EQ(toHex(key.publicKey().x963Representation()), rfcPoint);
    const Bytes signature = derOfHighBitNumbers(rfcR, rfcS);

    EXPECT_TRUE(key.publicKey().isValidSignature(signature, bytesOf("sample")));
    EXPECT_FALSE(key.publicKey().isValidSignature(signature, bytesOf("test")));
    EXPECT_FALSE(P256PrivateKey::generate().publicKey().isValidSignature(signature, bytesOf("sample")));
}

TEST(P256Signing, SignaturesAreFreshDerAndVerifyUnderTheirKeyOnly) {
    const auto key = P256PrivateKey::generate();
    const Bytes message = bytesOf("authenticator data and the client data hash");
    const Bytes first = key.signature(message);
    const Bytes second = key.signature(message);

    EXPECT_NE(first, second);  // a fresh nonce each time
    for (const Bytes& signature : {first, second}) {
        ASSERT_GE(signature.size(), 8u);
        EXPECT_LE(signature.size(), P256PrivateKey::maxSignatureSize);
        EXPECT_EQ(signature[0], 0x30);  // a DER SEQUENCE
        EXPECT_EQ(signature[1], signature.size() - 2);
        EXPECT_TRUE(key.publicKey().isValidSignature(signature, message));
    }
    // The public key read back from its bytes checks the same signature.
    const auto restored = P256PublicKey::fromX963(key.publicKey().x963Representation());
    EXPECT_TRUE(restored.isValidSignature(first, message));
    EXPECT_FALSE(P256PrivateKey::generate().publicKey().isValidSignature(first, message));
    // The empty message is a message like any other.
    EXPECT_TRUE(key.publicKey().isValidSignature(key.signature({}), {}));
}

TEST(P256Signing, AlteredOrMalformedSignaturesAreRefused) {
    const auto key = P256PrivateKey::fromRawScalar(fromHex(rfcScalar));
    const Bytes message = bytesOf("sample");
    const Bytes good = derOfHighBitNumbers(rfcR, rfcS);

    Bytes flippedBit = good;
    flippedBit[20] ^= 0x01;
    Bytes trailingByte = good;
    trailingByte.push_back(0x00);
    Bytes truncated(good.begin(), good.end() - 1);
    const Bytes rawForm = fromHex(std::string(rfcR) + rfcS);  // r || s, not DER
    // The same numbers with a needless extra leading zero: BER, not DER.
    const Bytes paddedInteger = fromHex("3047" + ("02220000" + std::string(rfcR)) + ("022100" + std::string(rfcS)));
    const Bytes zeroR = fromHex("3026" + std::string("020100") + ("022100" + std::string(rfcS)));
    const Bytes oversized(P256PrivateKey::maxSignatureSize + 1, 0x30);

    struct Case {
        const char* name;
        Bytes signature;
    };
    const std::vector<Case> cases = {
        {"a flipped bit", flippedBit},
        {"a trailing byte", trailingByte},
        {"one byte short", truncated},
        {"the raw r || s form", rawForm},
        {"a padded integer", paddedInteger},
        {"r = 0", zeroR},
        {"empty", {}},
        {"longer than any signature", oversized},
    };
    ASSERT_TRUE(key.publicKey().isValidSignature(good, message));
    for (const Case& c : cases) {
        EXPECT_FALSE(key.publicKey().isValidSignature(c.signature, message)) << c.name;
    }
}

}  // namespace
}  // namespace vevu::crypto
