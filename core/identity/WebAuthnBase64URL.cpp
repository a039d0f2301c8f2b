/*
 * Undecodable text turns into empty bytes here, so a caller can notice it only by checking for
 * emptiness.
 */
#include "identity/WebAuthnBase64URL.hpp"

#include "platform/crypto/Base64.hpp"

namespace vevu::webauthn {

std::string base64URL(std::span<const std::uint8_t> bytes) { return crypto::base64::encodeUrlUnpadded(bytes); }

crypto::Bytes bytesFromBase64URL(std::string_view text) {
    return crypto::base64::decodeUrl(text).value_or(crypto::Bytes{});
}

}  // namespace vevu::webauthn
