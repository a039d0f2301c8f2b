/*
 * Turns JSON Web Keys into P-256 keys and back. Reading checks the key type and curve, decodes
 * each number to exactly 32 bytes, and leaves the check of the point or scalar to the platform key
 * types. Their CryptoError is turned into badKey, so callers see one error for every kind of bad
 * key material.
 */
#include "crypto/JsonWebKey.hpp"

#include <algorithm>
#include <string>

#include "model/TextEquality.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/CryptoError.hpp"

namespace vevu::WrapKeys {

namespace {

constexpr std::size_t coordinateSize = 32;

// Being noreturn lets the functions below end in this call without returning a value, and lets
// stringEntry dereference its pointer after the check.
[[noreturn]] void badKey() { throw WrapKeyError(WrapKeyError::Kind::badKey); }

// A string entry of the key; an entry of another JSON kind counts as missing.
const std::string& stringEntry(const JSONObject& jwk, std::string_view key) {
    const JSONValue* value = jwk.find(key);
    const std::string* text = value ? value->stringValue() : nullptr;
    if (!text) badKey();
    return *text;
}

void requireP256(const JSONObject& jwk) {
    if (!textEqual(stringEntry(jwk, "kty"), "EC") || !textEqual(stringEntry(jwk, "crv"), "P-256")) badKey();
}

}  // namespace

crypto::SecureBytes jwkBytes(std::string_view text) {
    std::optional<crypto::SecureBytes> bytes = crypto::base64::decodeUrlSecret(text);
    // The size test also protects the subtraction below, which would wrap for more than 32 bytes.
    if (!bytes || bytes->size() > coordinateSize) badKey();
    // A big-endian number written without its leading zero bytes.
    bytes->insert(bytes->begin(), coordinateSize - bytes->size(), 0);
    return std::move(*bytes);
}

crypto::P256PublicKey publicKey(const JSONObject& jwk) {
    requireP256(jwk);
    const std::string& xText = stringEntry(jwk, "x");
    const std::string& yText = stringEntry(jwk, "y");
    const crypto::SecureBytes x = jwkBytes(xText);
    const crypto::SecureBytes y = jwkBytes(yText);
    crypto::Bytes point;
    point.reserve(crypto::P256PublicKey::x963Size);
    // 0x04 marks an uncompressed point in the X9.63 form: the marker, then x, then y, 65 bytes in
    // all. The padding in jwkBytes is what keeps y at its fixed offset.
    point.push_back(0x04);
    point.insert(point.end(), x.begin(), x.end());
    point.insert(point.end(), y.begin(), y.end());
    try {
        return crypto::P256PublicKey::fromX963(point);
    } catch (const crypto::CryptoError&) {
        badKey();
    }
}

crypto::P256PrivateKey privateKey(const JSONObject& jwk) {
    requireP256(jwk);
    const crypto::SecureBytes scalar = jwkBytes(stringEntry(jwk, "d"));
    try {
        return crypto::P256PrivateKey::fromRawScalar(scalar);
    } catch (const crypto::CryptoError&) {
        badKey();
    }
}

JSONObject publicJwk(const crypto::P256PublicKey& key) {
    const crypto::Bytes point = key.x963Representation();
    const std::span<const std::uint8_t> all(point);
    JSONObject jwk;
    jwk.append("kty", "EC");
    jwk.append("crv", "P-256");
    // Skips the marker byte: x is bytes 1 to 32 and y is bytes 33 to 64.
    jwk.append("x", crypto::base64::encodeUrlUnpadded(all.subspan(1, coordinateSize)));
    jwk.append("y", crypto::base64::encodeUrlUnpadded(all.subspan(1 + coordinateSize, coordinateSize)));
    jwk.append("ext", true);
    jwk.append("key_ops", JSONArray{});
    return jwk;
}

}  // namespace vevu::WrapKeys
