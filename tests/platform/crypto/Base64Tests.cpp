/*
 * Checks the base64 functions against fixed texts and against each other. The table tests pin down
 * which text decodes to which bytes and which text must be refused, with a stricter set for
 * standard base64 than for the URL form. The round trips then feed random bytes through encoding
 * and decoding, and compare the plain decoders with the ones that return secrets.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Random.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::bytesOf;
using fixtures::primitives::fromHex;
using fixtures::primitives::toHex;

TEST(Base64, EncodesRfc4648Vectors) {
    // The plain texts grow one byte at a time, so each remainder of length modulo 3 occurs: "f"
    // ends in "==", "fo" in "=", and "foo" needs no padding. Each pair is tried in both
    // directions.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64::encode(bytesOf(plain)), encoded);
        const auto decoded = base64::decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, bytesOf(plain));
    }
    // Both characters beyond the letters and digits, and no line breaks even
    // for long input.
    EXPECT_EQ(base64::encode(fromHex("fbff")), "+/8=");
    // 100 bytes make 34 groups of three, the last one partial, so 136 characters: well past the 64
    // or 76 at which PEM and MIME wrap lines.
    EXPECT_EQ(base64::encode(std::vector<std::uint8_t>(100, 0)).find('\n'), std::string::npos);
}

TEST(Base64, StrictDecodingAcceptsAndRejects) {
    struct Case {
        const char* text;
        std::optional<const char*> hex;  // absent: must not decode
    };
    const Case cases[] = {
        {"", ""},
        {"AAAA", "000000"},
        {"+/8=", "fbff"},
        {"QQ==", "41"},
        {"QUI=", "4142"},
        {"QR==", "41"},        // unused low bits are ignored
        {"QQ", std::nullopt},  // padding is required
        {"QUI", std::nullopt},
        {"Q", std::nullopt},
        {"Q===", std::nullopt},  // one character cannot carry a byte
        {"====", std::nullopt},
        {"QQ=A", std::nullopt},  // "=" only at the end
        {"QQ==QQ==", std::nullopt},
        {"=QQQ", std::nullopt},
        {"QUJD\n", std::nullopt},  // no whitespace anywhere
        {"QU\nJD", std::nullopt},
        {" QUJD", std::nullopt},
        {"QUJD ", std::nullopt},
        {"QU JD", std::nullopt},
        {"QUJD\r\nQUJD", std::nullopt},
        {"QU-D", std::nullopt},  // base64url characters are not standard base64
        {"QU_D", std::nullopt},
        {"QU*D", std::nullopt},
        {"QU\xc3\xa9", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = base64::decode(c.text);
        // Appending decodes the same, after what the buffer holds, and
        // leaves the buffer as it was on a failure.
        std::string appended = "xy";
        const bool appendedOk = base64::decodeAppending(c.text, appended);
        // Asks whether an expectation is set, not whether it is empty: {"", ""} must succeed with
        // zero bytes.
        if (c.hex) {
            ASSERT_TRUE(decoded.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(toHex(*decoded), *c.hex) << c.text;
            EXPECT_TRUE(appendedOk) << c.text;
            // Building the string from iterators keeps zero bytes, which "AAAA" decodes to; a C
            // string would stop at the first.
            EXPECT_EQ(appended, "xy" + std::string(decoded->begin(), decoded->end())) << c.text;
        } else {
            EXPECT_FALSE(decoded.has_value()) << '"' << c.text << '"';
            EXPECT_FALSE(appendedOk) << c.text;
            EXPECT_EQ(appended, "xy") << c.text;
        }
    }
    // The explicit length 8 carries the four NULs into the decoder. Passed as a plain literal, the
    // text would end after "QQ==" and decode.
    EXPECT_FALSE(base64::decode(std::string_view("QQ==\0\0\0\0", 8)).has_value());
}

TEST(Base64, RoundTripsEveryLengthAndTheSecretVariantAgrees) {
    for (std::size_t length = 0; length < 70; ++length) {
        const Bytes bytes = randomBytes(length);
        const std::string text = base64::encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        // Compares an optional with plain bytes, so a failed decode counts as unequal, even at
        // length 0.
        EXPECT_EQ(base64::decode(text), bytes);
        const auto secret = base64::decodeSecret(text);
        ASSERT_TRUE(secret.has_value());
        // With both end iterators std::equal also compares the lengths, and the two containers
        // need not be of the same type.
        EXPECT_TRUE(std::equal(secret->begin(), secret->end(), bytes.begin(), bytes.end()));
    }
    EXPECT_FALSE(base64::decodeSecret("QQ").has_value());
}

TEST(Base64Url, EncodesWithoutPaddingInTheUrlAlphabet) {
    // The bits 11111011 11111111 split into 62, 63 and, filled up with two zero bits, 60: "+/8" in
    // the standard alphabet, "-_8" here.
    EXPECT_EQ(base64::encodeUrlUnpadded(fromHex("fbff")), "-_8");
    EXPECT_EQ(base64::encodeUrlUnpadded(bytesOf("f")), "Zg");
    EXPECT_EQ(base64::encodeUrlUnpadded({}), "");
    // A P-256 coordinate: 32 bytes give 43 characters.
    const std::string coordinate = base64::encodeUrlUnpadded(std::vector<std::uint8_t>(32, 0xff));
    // 42 characters carry only 252 of the 256 bits, so a 43rd is needed.
    EXPECT_EQ(coordinate.size(), 43u);
    // Bytes of 0xff give the value 63 over and over, which the standard alphabet would write as
    // "/".
    EXPECT_EQ(coordinate.find_first_of("+/="), std::string::npos);
}

TEST(Base64Url, DecodingReadsUrlAndStandardFormsPaddedOrNot) {
    struct Case {
        const char* text;
        std::optional<const char*> hex;
    };
    const Case cases[] = {
        {"-_8", "fbff"},
        {"-_8=", "fbff"},
        {"+/8=", "fbff"},  // standard base64 reads too
        {"+/8", "fbff"},
        {"Zg", "66"},
        {"", ""},
        {"Z", std::nullopt},      // length 4k+1 never decodes
        {"Zg=", "66"},            // padded up to "Zg=="
        {"Z-_8=", std::nullopt},  // "=" inside after padding
        {"-_ 8", std::nullopt},
        {"-_8\n", std::nullopt},
        {"-_*8", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto decoded = base64::decodeUrl(c.text);
        if (c.hex) {
            ASSERT_TRUE(decoded.has_value()) << '"' << c.text << '"';
            EXPECT_EQ(toHex(*decoded), *c.hex) << c.text;
        } else {
            EXPECT_FALSE(decoded.has_value()) << '"' << c.text << '"';
        }
    }
    // Random bytes of lengths 0 to 39 cover each remainder modulo 3, so the unpadded text ends in
    // a group of two, three or four characters.
    for (std::size_t length = 0; length < 40; ++length) {
        const Bytes bytes = randomBytes(length);
        EXPECT_EQ(base64::decodeUrl(base64::encodeUrlUnpadded(bytes)), bytes);
        const auto secret = base64::decodeUrlSecret(base64::encodeUrlUnpadded(bytes));
        ASSERT_TRUE(secret.has_value());
        EXPECT_TRUE(std::equal(secret->begin(), secret->end(), bytes.begin(), bytes.end()));
    }
}

}  // namespace
}  // namespace vevu::crypto
