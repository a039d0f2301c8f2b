#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.hpp"

namespace vevu::crypto::base64 {

// Standard base64 (RFC 4648 section 4) with "=" padding and no line breaks.
[[nodiscard]] std::string encode(std::span<const std::uint8_t> bytes);

// Strict decoding of standard base64, the counterpart of encode():
//   - the length is a multiple of 4 (padding is required);
//   - only the 64 alphabet characters, plus "=" as the last one or two
//     characters of the text ("x===" is refused);
//   - no whitespace, line breaks or other characters anywhere;
//   - the empty text decodes to no bytes.
// Unused low bits of the last character before the padding are ignored, as
// common decoders do: "QR==" decodes like "QQ==". What was encoded is then
// authenticated by whoever uses the bytes (AES-GCM, the key checks).
// No value when the text does not decode.
[[nodiscard]] std::optional<Bytes> decode(std::string_view text);

// As decode(), appending the bytes to `out`, so that a large binary message
// is decoded in place without a copy. False, with `out` as it was, when the
// text does not decode.
[[nodiscard]] bool decodeAppending(std::string_view text, std::string& out);

// As decode(), into a buffer that is wiped on release, for key material.
[[nodiscard]] std::optional<SecureBytes> decodeSecret(std::string_view text);

// Base64url (RFC 4648 section 5) without padding, as JSON Web Keys write
// their coordinates: 32 bytes give 43 characters.
[[nodiscard]] std::string encodeUrlUnpadded(std::span<const std::uint8_t> bytes);

// Reading a JSON Web Key value: "-" becomes "+", "_" becomes "/", "=" is
// appended until the length is a multiple of 4, and the result is decoded
// strictly as above. So base64url and standard base64, padded or not, are
// both read; a text of length 4k+1 never decodes.
[[nodiscard]] std::optional<Bytes> decodeUrl(std::string_view text);
[[nodiscard]] std::optional<SecureBytes> decodeUrlSecret(std::string_view text);

}  // namespace vevu::crypto::base64
