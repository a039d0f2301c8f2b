// Sealed envelopes of known bytes: tests of sealed files and blobs compare
// what comes back with what went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/CipherEnvelope.hpp"
#include "platform/crypto/Base64.hpp"

namespace vevu::fixtures {

// `count` bytes counting up from `first` (wrapping at 256).
inline std::string countingBytes(std::size_t count, std::uint8_t first = 0) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(static_cast<std::uint8_t>(first + i));
    return bytes;
}

inline std::string base64Of(std::string_view bytes) {
    return crypto::base64::encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A version 1 envelope of the given nonce and ciphertext-with-tag bytes.
inline CipherEnvelope sealedEnvelope(std::string_view nonce, std::string_view sealed) {
    return CipherEnvelope{1, base64Of(nonce), base64Of(sealed)};
}

// A 12-byte nonce and `sealedBytes` bytes of ciphertext and tag, both
// starting at `seed`, so that envelopes of different seeds differ.
inline CipherEnvelope sealedEnvelope(std::size_t sealedBytes, std::uint8_t seed = 0) {
    return sealedEnvelope(countingBytes(12, seed), countingBytes(sealedBytes, static_cast<std::uint8_t>(seed + 100)));
}

}  // namespace vevu::fixtures
