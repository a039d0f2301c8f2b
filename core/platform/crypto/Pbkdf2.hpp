#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto::pbkdf2 {

// PBKDF2 (RFC 8018) with HMAC-SHA256 as the pseudo-random function.
//
// Accepted arguments (anything else throws CryptoError(invalidParameter)
// before any work is done):
//   iterations      1 ... 4294967295
//   password, salt  at most maxInputSize bytes each (the empty ones included)
//   outputLength    1 ... maxOutputLength bytes
// The iteration count is a signed 64-bit value so that a count read from a
// record is checked here rather than narrowed silently at the call site.
inline constexpr std::int64_t maxIterations = 4294967295;
inline constexpr std::size_t maxInputSize = std::size_t{1} << 20;
inline constexpr std::size_t maxOutputLength = 1024;
inline constexpr std::size_t defaultOutputLength = 32;

// The derived key: computed by the crypto library and, should the library
// report a failure, computed again directly from HMAC-SHA256 (logged the
// first time it happens). Both give the standard value.
[[nodiscard]] SecureBytes hmacSha256(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                     std::int64_t iterations, std::size_t outputLength = defaultOutputLength);

// The library computation alone; no value when the library reports a failure.
[[nodiscard]] std::optional<SecureBytes> hmacSha256ByLibrary(std::span<const std::uint8_t> password,
                                                             std::span<const std::uint8_t> salt,
                                                             std::int64_t iterations,
                                                             std::size_t outputLength = defaultOutputLength);

// The direct computation from HMAC-SHA256: for block i counted from 1,
// U1 = HMAC(password, salt || INT32_BE(i)), U(k+1) = HMAC(password, U(k)),
// the block is the XOR of all U, and the output is the leading outputLength
// bytes of the blocks in order.
[[nodiscard]] SecureBytes hmacSha256Direct(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                                           std::int64_t iterations, std::size_t outputLength = defaultOutputLength);

}  // namespace vevu::crypto::pbkdf2
