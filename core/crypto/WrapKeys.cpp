/*
 * Seals a brain key to a member's public key, opens such wraps again, and reads an account's key
 * pair out of the vault configuration. Wrapping and unwrapping meet in agreedKey: one side
 * combines a fresh private key with the member's public key, the other combines the member's
 * private key with the stored epk, and both reach the same cipher key. The private key that
 * unwrapBrainKey needs comes from openAccountPrivateKey, which in turn needs the vault data key.
 * No state is kept between calls.
 */
#include "crypto/WrapKeys.hpp"

#include <string>
#include <utility>

#include "model/TextEquality.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::WrapKeys {

namespace {

constexpr std::size_t brainKeySize = 32;

[[noreturn]] void fail(WrapKeyError::Kind kind) { throw WrapKeyError(kind); }

// The raw shared secret is the cipher key itself: other clients derive
// nothing from it, and the wraps must open everywhere.
SymmetricKey agreedKey(const crypto::P256PrivateKey& own, const crypto::P256PublicKey& peer) {
    const crypto::SecureBytes secret = own.sharedSecret(peer);
    return SymmetricKey(secret);
}

// Holds the sender to the same 32 bytes that unwrapBrainKey demands, so a key the recipient would
// refuse is not sealed. The badKey thrown inside the try is a WrapKeyError, which the CryptoError
// handler does not catch.
crypto::SecureBytes brainKeyBytes(const SymmetricKey& brainKey) {
    try {
        crypto::SecureBytes bytes = brainKey.bytes();
        if (bytes.size() != brainKeySize) fail(WrapKeyError::Kind::badKey);
        return bytes;
    } catch (const crypto::CryptoError&) {
        fail(WrapKeyError::Kind::badKey);  // a moved-from key holds nothing to wrap
    }
}

// The private JWK text may hold the scalar as a parsed string too; overwrite
// it once the key is made.
void wipeScalarText(JSONValue& jwk) {
    // A value that is not an object, or whose "d" is missing or not a string, is left as it is.
    JSONObject* object = jwk.objectValue();
    JSONValue* scalar = object ? object->find("d") : nullptr;
    if (const std::string* text = scalar ? scalar->stringValue() : nullptr) {
        // stringValue() gives const access, so the cast is what lets the characters be overwritten
        // in place.
        SecretString::wipe(*const_cast<std::string*>(text));
    }
}

}  // namespace

BrainKeyWrap wrapBrainKey(const SymmetricKey& brainKey, const JSONObject& recipientJwk) {
    // Read first, so that a bad JWK ends the call before a key pair is generated.
    const crypto::P256PublicKey recipient = publicKey(recipientJwk);
    const crypto::P256PrivateKey ephemeral = crypto::P256PrivateKey::generate();
    const SymmetricKey wrappingKey = agreedKey(ephemeral, recipient);
    const crypto::SecureBytes payload = brainKeyBytes(brainKey);
    CipherEnvelope sealed = Vault::encrypt(payload, wrappingKey);
    // Only the public half of the ephemeral pair travels, as epk; the recipient needs it to reach
    // the same shared secret. The values of v and alg must be the ones unwrapBrainKey accepts.
    return BrainKeyWrap{
        .v = 1,
        .alg = std::string(alg),
        .epk = publicJwk(ephemeral.publicKey()),
        .iv = std::move(sealed.iv),
        .data = std::move(sealed.data),
    };
}

SymmetricKey unwrapBrainKey(const BrainKeyWrap& wrap, const crypto::P256PrivateKey& privateKey) {
    if (wrap.v != 1 || !textEqual(wrap.alg, alg)) fail(WrapKeyError::Kind::unsupportedWrap);
    const crypto::P256PublicKey ephemeral = publicKey(wrap.epk);
    const SymmetricKey wrappingKey = agreedKey(privateKey, ephemeral);
    // The wrap keeps just the iv and data of the sealed envelope, so the envelope is put together
    // again here.
    const crypto::SecureBytes brainKey = Vault::decryptSecret(CipherEnvelope{1, wrap.iv, wrap.data}, wrappingKey);
    if (brainKey.size() != brainKeySize) fail(WrapKeyError::Kind::badKey);
    return SymmetricKey(brainKey);
}

crypto::P256PrivateKey openAccountPrivateKey(const VaultConfigV2& config, const SymmetricKey& dek) {
    if (!config.wrapPrivateWrap) fail(WrapKeyError::Kind::missingAccountKey);
    const crypto::SecureBytes opened = Vault::decryptSecret(*config.wrapPrivateWrap, dek);
    // A view into `opened`, which must therefore stay alive until the parse is done.
    const std::string_view text(reinterpret_cast<const char*>(opened.data()), opened.size());
    if (!text::isValidUtf8(text)) throw VevuCryptoError(VevuCryptoError::Kind::decryptFailed);
    JSONValue jwk = JSONValue::parse(text);
    const JSONObject* object = jwk.objectValue();
    if (!object) fail(WrapKeyError::Kind::badKey);
    try {
        // The scalar may be wiped only after this call has read it, and the catch block repeats
        // the wipe so that a rejected key does not leave its text behind.
        crypto::P256PrivateKey key = privateKey(*object);
        wipeScalarText(jwk);
        return key;
    } catch (...) {
        wipeScalarText(jwk);
        throw;
    }
}

std::optional<JSONObject> accountPublicJwk(const VaultConfigV2& config) {
    // A public key without its private half is held back, since the account could not open wraps
    // made for it.
    if (!config.wrapPrivateWrap || !config.wrapPublicJwk) return std::nullopt;
    try {
        // Read only to check that the stored key is a point on the curve.
        (void)publicKey(*config.wrapPublicJwk);
    } catch (const WrapKeyError&) {
        return std::nullopt;
    }
    return config.wrapPublicJwk;
}

std::optional<JSONObject> accountPublicJwk(const std::optional<VaultConfigV2>& config) {
    if (!config) return std::nullopt;
    return accountPublicJwk(*config);
}

}  // namespace vevu::WrapKeys
