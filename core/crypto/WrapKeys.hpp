// Brain keys of shared brains, wrapped for each member's account.
//
// The scheme (WrapKeys::alg) is ephemeral-static ECDH on P-256: a fresh key
// pair per wrap, whose raw shared secret with the member's public key (the
// 32-byte X coordinate, with no hash or key derivation, as every client of
// the vault does it) is the AES-256-GCM key that seals the 32-byte brain
// key. Each account's key pair lives in the vault configuration: the public
// half as a JSON Web Key, the private half as the text of a JWK sealed with
// the vault data key. Another client creates the pair; this system only
// reads it.
#pragma once

#include <optional>
#include <string_view>

#include "crypto/BrainKeyWrap.hpp"
#include "crypto/JsonWebKey.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "crypto/WrapKeyError.hpp"
#include "model/JSONValue.hpp"
#include "model/VaultConfigV2.hpp"
#include "platform/crypto/P256.hpp"

namespace vevu::WrapKeys {

inline constexpr std::string_view alg = "ecdh-p256+aes-gcm";

// Wraps the brain key for the holder of the public JWK. badKey for a JWK that
// does not read as a P-256 point, or an unusable (moved-from) brain key;
// errors of the key agreement and of sealing pass through. Every call uses a
// new ephemeral key and nonce.
[[nodiscard]] BrainKeyWrap wrapBrainKey(const SymmetricKey& brainKey, const JSONObject& recipientJwk);

// The brain key inside a wrap made for this private key. unsupportedWrap for
// a version other than 1 or another scheme, before any key is read; badKey
// for an ephemeral key that is not a P-256 point or a payload that is not 32
// bytes; the opening errors of Vault::decrypt pass through (a wrap made for
// another account fails with decryptFailed).
[[nodiscard]] SymmetricKey unwrapBrainKey(const BrainKeyWrap& wrap, const crypto::P256PrivateKey& privateKey);

// The account's private key, opened from the configuration with the vault
// data key. missingAccountKey when there is none; the opening errors of
// Vault::decrypt and decryptFailed for text that is not UTF-8; JSONParseError
// for text that is not JSON; badKey for JSON that is not an object or not a
// private P-256 JWK.
[[nodiscard]] crypto::P256PrivateKey openAccountPrivateKey(const VaultConfigV2& config, const SymmetricKey& dek);

// The account's public JWK exactly as stored, to publish it; absent when there
// is no configuration, no wrapped private key, no public JWK, or one that
// does not read as a P-256 point.
[[nodiscard]] std::optional<JSONObject> accountPublicJwk(const std::optional<VaultConfigV2>& config);
[[nodiscard]] std::optional<JSONObject> accountPublicJwk(const VaultConfigV2& config);

}  // namespace vevu::WrapKeys
