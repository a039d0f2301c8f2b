// The storage side's reading and writing of blob bytes, written apart from
// the client's so that each checks the other:
//
//   0x01, n (the nonce length), the n nonce bytes, ciphertext + tag
//   0x02, the envelope's JSON object
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu::fake {

// The envelope {"v": 1, "iv", "data"} as 0x01 bytes; absent when it has no
// such form (another version, texts that are not strict base64, a nonce
// over 255 bytes).
[[nodiscard]] std::optional<std::string> blobBytesOf(const JSONValue& envelope);

// True for bytes of the 0x01 form: the format byte, the nonce length and at
// least that many bytes of nonce.
[[nodiscard]] bool isBlobBytes(std::string_view bytes) noexcept;

// 0x01 bytes read back as {"v": 1, "iv", "data"}; absent when they do not
// read.
[[nodiscard]] std::optional<JSONValue> envelopeOfBlobBytes(std::string_view bytes);

// 0x02 and the envelope's JSON text.
[[nodiscard]] std::string jsonBlobBytesOf(const JSONValue& envelope);

}  // namespace vevu::fake
