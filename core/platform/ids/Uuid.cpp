/*
 * Makes random UUIDs as text from sixteen OpenSSL random bytes; the digit table passed in decides
 * the letter case.
 */
#include "platform/ids/Uuid.hpp"

#include <array>
#include <cstdint>
#include <stdexcept>

#include <openssl/rand.h>

namespace vevu::ids {

namespace {

std::string randomUuid(const char (&digits)[17]) {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("the system random source failed");
    }
    // Keeps the low four bits: 0xAB becomes 0x4B, so the third group starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string uuidV4() { return randomUuid("0123456789abcdef"); }

std::string upperCaseUuidV4() { return randomUuid("0123456789ABCDEF"); }

}  // namespace vevu::ids
