/*
 * Checks HKDF with SHA-256 against the published cases of RFC 5869, then at the limits of its
 * output length. The vectors are built on demand by rfc5869(), and the length to ask for comes
 * from the expected text itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Hkdf.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::errorOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

// `count` bytes counting up from `first`, as the RFC's longer vectors are made.
std::vector<std::uint8_t> hkdfCountingBytes(std::uint8_t first, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // The cast keeps the low eight bits of the sum. The largest run used, 80 bytes from 0xb0, ends
    // exactly at 0xff and does not wrap.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}

// The output length has no field of its own: it is half the number of hex digits in `derived`.
struct HkdfVector {
    const char* name;
    std::vector<std::uint8_t> keyMaterial;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> info;
    const char* derived;
};

// RFC 5869 appendix A, the SHA-256 cases.
std::vector<HkdfVector> rfc5869() {
    const std::vector<std::uint8_t> twentyTwoBytes(22, 0x0b);
    return {
        {"basic", twentyTwoBytes, fromHex("000102030405060708090a0b0c"), fromHex("f0f1f2f3f4f5f6f7f8f9"),
         "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865"},
        {"longer inputs and output", hkdfCountingBytes(0x00, 80), hkdfCountingBytes(0x60, 80),
         hkdfCountingBytes(0xb0, 80),
         "b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c"
         "59045a99cac7827271cb41c65e590e09da3275600c2f09b8367793a9aca3db71"
         "cc30c58179ec3e87c14c01d5c1f3434f1d87"},
        {"empty salt and info",
         twentyTwoBytes,
         {},
         {},
         "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8"},
    };
}

TEST(Hkdf, DerivesTheStandardVectors) {
    for (const HkdfVector& vector : rfc5869()) {
        SCOPED_TRACE(vector.name);
        const std::string expected = vector.derived;
        // Two hex digits stand for one byte, so the 84 digits of the first vector ask for 42
        // bytes.
        const SecureBytes derived = hkdf::sha256(vector.keyMaterial, vector.salt, vector.info, expected.size() / 2);
        EXPECT_EQ(toHex({derived.begin(), derived.end()}), expected);
    }
}

TEST(Hkdf, RefusesOutputLengthsOutsideWhatTheConstructionAllows) {
    const std::vector<std::uint8_t> key(32, 0x01);
    // The two nearest lengths outside the valid range, one at each end. The key is an ordinary 32
    // bytes, which leaves the length as the only reason to refuse.
    for (const std::size_t length : {std::size_t{0}, hkdf::maxOutputLength + 1}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(errorOf([&] { (void)hkdf::sha256(key, {}, {}, length); }), CryptoErrorCode::invalidParameter);
    }
    // The limit itself must still work, which catches a bound that is off by one.
    EXPECT_EQ(hkdf::sha256(key, {}, {}, hkdf::maxOutputLength).size(), hkdf::maxOutputLength);
}

}  // namespace
}  // namespace vevu::crypto
