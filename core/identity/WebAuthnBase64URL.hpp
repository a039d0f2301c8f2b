// The base64url texts that carry every byte value of a passkey exchange
// (challenges, credential ids, signed data). Neither conversion fails.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.hpp"

namespace vevu::webauthn {

// The URL-safe alphabet ("-", "_") without padding; empty bytes give an
// empty text.
[[nodiscard]] std::string base64URL(std::span<const std::uint8_t> bytes);

// Reads base64url or standard base64, padded or not: "-" and "_" stand for
// "+" and "/", and the missing "=" are added before a strict decode. Text
// that does not decode (a space, another character, 4k+1 characters) gives
// empty bytes.
[[nodiscard]] crypto::Bytes bytesFromBase64URL(std::string_view text);

}  // namespace vevu::webauthn
