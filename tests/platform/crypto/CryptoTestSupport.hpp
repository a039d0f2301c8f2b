#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/CryptoError.hpp"

namespace vevu::crypto {

// Failure messages name the error instead of dumping its bytes.
inline void PrintTo(CryptoErrorCode code, std::ostream* os) { *os << describe(code); }

}  // namespace vevu::crypto

namespace vevu::crypto::test {

// Test vectors are written in hex, spaces allowed for readability.
inline std::vector<std::uint8_t> fromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("bad hex digit in test vector");
    };
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        if (high < 0) {
            high = nibble(c);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + nibble(c)));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd hex length in test vector");
    return bytes;
}

inline std::string toHex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0f]);
    }
    return hex;
}

// The code of the CryptoError an action throws; a test failure if none.
template <typename Action>
CryptoErrorCode errorOf(Action&& action) {
    try {
        action();
    } catch (const CryptoError& error) {
        return error.code();
    }
    ADD_FAILURE() << "no CryptoError thrown";
    return CryptoErrorCode::libraryFailure;
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace vevu::crypto::test
