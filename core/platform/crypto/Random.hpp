#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto {

// The system's cryptographic random source (OpenSSL's DRBG, seeded from the
// kernel). One request of n bytes is as uniform and independent per byte as
// n separate draws that each keep their low 8 bits, so callers that want
// "one draw per byte" get the same distribution from a single call.
//
// Both throw CryptoError(randomSourceFailed) if the source cannot deliver;
// they never hand back bytes that are not random.
void fillRandom(std::span<std::uint8_t> out);
[[nodiscard]] Bytes randomBytes(std::size_t count);

}  // namespace vevu::crypto
