#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto::hkdf {

// HKDF (RFC 5869) with SHA-256: extract, then expand to `outputLength`
// bytes. The key material, salt and info may each be empty (an empty salt
// counts as 32 zero bytes, as the RFC says). Throws
// CryptoError(invalidParameter) for an output length outside
// 1 ... maxOutputLength (255 hash blocks) or an input over maxInputSize.
inline constexpr std::size_t maxOutputLength = 255 * 32;
inline constexpr std::size_t maxInputSize = std::size_t{1} << 20;

[[nodiscard]] SecureBytes sha256(std::span<const std::uint8_t> keyMaterial, std::span<const std::uint8_t> salt,
                                 std::span<const std::uint8_t> info, std::size_t outputLength);

}  // namespace vevu::crypto::hkdf
