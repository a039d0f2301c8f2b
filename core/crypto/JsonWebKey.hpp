// P-256 key-agreement keys as JSON Web Keys, the form in which account and
// ephemeral keys travel between clients. Every key read here is validated:
// a public point must lie on the curve, a private scalar must lie in
// [1, n-1]. Any defect of the key material is WrapKeyError::badKey.
#pragma once

#include <string_view>

#include "crypto/WrapKeyError.hpp"
#include "model/JSONValue.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/P256.hpp"

namespace vevu::WrapKeys {

// "kty" "EC", "crv" "P-256" and the coordinates "x" and "y" as strings; other
// entries ("ext", "key_ops", ...) are not checked.
[[nodiscard]] crypto::P256PublicKey publicKey(const JSONObject& jwk);

// "kty" "EC", "crv" "P-256" and the scalar "d" as a string; "x", "y" and
// anything else are ignored and the public half is recomputed from "d".
[[nodiscard]] crypto::P256PrivateKey privateKey(const JSONObject& jwk);

// The six entries other clients write: "kty" "EC", "crv" "P-256", "x" and
// "y" as unpadded base64url of 32 bytes (43 characters), "ext" true and
// "key_ops" empty.
[[nodiscard]] JSONObject publicJwk(const crypto::P256PublicKey& key);

// One coordinate or scalar: base64url or standard base64, padded or not,
// read strictly; a shorter number is left-padded with zero bytes to 32.
// Text that does not decode, or more than 32 bytes, is badKey.
[[nodiscard]] crypto::SecureBytes jwkBytes(std::string_view text);

}  // namespace vevu::WrapKeys
