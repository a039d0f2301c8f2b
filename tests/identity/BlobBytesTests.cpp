/*
 * Checks the binary form in which an envelope is stored: one format byte, one byte of nonce
 * length, the raw nonce, then the raw ciphertext. blobBytes turns an envelope into that form, or
 * into nothing when the envelope does not fit it, and envelope reads downloaded bytes back,
 * accepting a JSON form marked by its own first byte as well. The last test joins the two
 * directions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "identity/IdentityClient.hpp"
#include "support/BlobFixtures.hpp"

namespace {

using vevu::CipherEnvelope;
using vevu::IdentityClient;
using vevu::fixtures::base64Of;
using vevu::fixtures::countingBytes;
using vevu::fixtures::sealedEnvelope;

TEST(BlobBytes, LaysOutTheFormatByteNonceLengthNonceAndCiphertext) {
    const std::string nonce = countingBytes(12, 1);
    const std::string sealed = countingBytes(100, 50);
    const auto bytes = IdentityClient::blobBytes(sealedEnvelope(nonce, sealed));
    ASSERT_TRUE(bytes);
    // 1 format byte + 1 length byte + 12 nonce bytes + 100 ciphertext bytes = 114.
    EXPECT_EQ(bytes->size(), 114u);
    EXPECT_EQ(*bytes, std::string("\x01\x0C", 2) + nonce + sealed);

    // The longest nonce the length byte holds, and an empty ciphertext.
    const std::string longest = countingBytes(255);
    EXPECT_EQ(IdentityClient::blobBytes(sealedEnvelope(longest, "")), std::string("\x01\xFF", 2) + longest);
}

TEST(BlobBytes, GivesNothingForAnEnvelopeWithoutTheBinaryForm) {
    const std::string nonce = base64Of(countingBytes(12));
    const std::string data = base64Of(countingBytes(40));
    // Each row breaks one condition and keeps the other fields valid. A 256-byte nonce is one more
    // than the length byte can state, and the base64 is read strictly: dropped padding, whitespace
    // or the URL alphabet gives no bytes.
    const std::vector<std::pair<const char*, CipherEnvelope>> envelopes = {
        {"version 2", {2, nonce, data}},
        {"version 0", {0, nonce, data}},
        {"nonce of 256 bytes", {1, base64Of(countingBytes(256)), data}},
        {"line break in the nonce", {1, nonce.substr(0, 8) + "\n" + nonce.substr(8), data}},
        {"unpadded data", {1, nonce, "QUJD RA"}},
        {"missing padding", {1, nonce, "QUJDRA"}},
        {"url alphabet", {1, nonce, "-_-_"}},
    };
    for (const auto& [name, envelope] : envelopes) EXPECT_FALSE(IdentityClient::blobBytes(envelope)) << name;
}

TEST(BlobBytes, ReadsBothDownloadFormsAndRefusesEverythingElse) {
    const std::string nonce = countingBytes(12, 7);
    const std::string sealed = countingBytes(30, 90);
    const CipherEnvelope expected = sealedEnvelope(nonce, sealed);
    const std::string json =
        R"({"v":1,"iv":")" + expected.iv + R"(","data":")" + expected.data.str() + R"(","extra":true})";

    // Literals holding a zero byte need the explicit length, or the string would end at that byte.
    // The nonce cut to 11 bytes leaves 13 where the length byte promises at least 14, so it is
    // refused.
    const std::vector<std::pair<std::string, std::optional<CipherEnvelope>>> cases = {
        {std::string("\x01\x0C", 2) + nonce + sealed, expected},
        {"\x02" + json, expected},
        {std::string("\x01\x0C", 2) + nonce, sealedEnvelope(nonce, "")},
        {std::string("\x01\x00", 2), sealedEnvelope("", "")},
        {std::string("\x01\x00", 2) + sealed, sealedEnvelope("", sealed)},
        {"\x02"
         R"({"v":2,"iv":"","data":""})",
         CipherEnvelope{2, "", ""}},
        {"", std::nullopt},
        {"\x01", std::nullopt},
        {std::string("\x01\x0C", 2) + nonce.substr(0, 11), std::nullopt},
        {"\x03" + nonce + sealed, std::nullopt},
        {std::string("\x00", 1) + json, std::nullopt},
        {json, std::nullopt},
        {"\x02", std::nullopt},
        {"\x02{\"v\":1,\"iv\":\"AA==\"}", std::nullopt},
        {"\x02{\"v\":1.5,\"iv\":\"\",\"data\":\"\"}", std::nullopt},
        {"\x02[1,2]", std::nullopt},
    };
    for (const auto& [bytes, envelope] : cases) {
        EXPECT_EQ(IdentityClient::envelope(bytes), envelope) << testing::PrintToString(bytes);
    }
}

TEST(BlobBytes, AnEnvelopeMakesTheRoundTripThroughItsBytes) {
    // Sizes 0 to 3 pass through each base64 padding case.
    for (const std::size_t size : {0u, 1u, 2u, 3u, 16u, 100'001u}) {
        const CipherEnvelope envelope = sealedEnvelope(size, static_cast<std::uint8_t>(size));
        const auto bytes = IdentityClient::blobBytes(envelope);
        ASSERT_TRUE(bytes) << size;
        EXPECT_EQ(IdentityClient::envelope(*bytes), envelope) << size;
    }
}

}  // namespace
