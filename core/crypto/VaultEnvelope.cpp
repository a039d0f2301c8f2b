/*
 * Turns plaintext into envelopes and back. Sealing runs from the text, JSON or byte form down to
 * encryptWithNonce(), which writes ciphertext and tag into one buffer and encodes it. Opening runs
 * through openEnvelope(), which checks, decodes, splits off the tag and authenticates; the public
 * functions differ in the buffer they choose and in what they demand of the plaintext afterwards.
 * Nothing is kept between calls, and the key is only borrowed.
 */
#include "crypto/VaultEnvelope.hpp"

#include "model/JSONWriter.hpp"
#include "platform/crypto/AesGcm.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/text/Utf.hpp"

namespace vevu::Vault {

namespace {

using crypto::aesgcm::tagSize;

bool isUtf8(const crypto::SecureBytes& bytes) {
    return text::isValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

[[noreturn]] void fail(VevuCryptoError::Kind kind) { throw VevuCryptoError(kind); }

crypto::Bytes decodeEnvelopeField(const std::string& text) {
    auto bytes = crypto::base64::decode(text);
    if (!bytes) fail(VevuCryptoError::Kind::invalidEnvelope);
    // The move is needed because *bytes is not a plain local: returning it without one would copy
    // the buffer.
    return std::move(*bytes);
}

// These overloads give openEnvelope() one way to reach the bytes of each buffer type; std::string
// needs the cast because its elements are char.
std::span<std::uint8_t> writableBytes(std::string& text) {
    return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

std::span<std::uint8_t> writableBytes(crypto::SecureBytes& bytes) { return bytes; }

std::span<std::uint8_t> writableBytes(crypto::Bytes& bytes) { return bytes; }

// Decodes the envelope and opens it straight into a plaintext buffer of its
// own size, the one copy a caller keeps.
template <class Buffer>
Buffer openEnvelope(const CipherEnvelope& envelope, const SymmetricKey& key) {
    if (!envelope.isValid()) fail(VevuCryptoError::Kind::invalidEnvelope);
    const crypto::Bytes nonce = decodeEnvelopeField(envelope.iv);
    const crypto::Bytes sealed = decodeEnvelopeField(envelope.data);
    // Must come before the subtraction below, which is unsigned and would wrap for shorter data.
    // Exactly 16 bytes pass and give an empty plaintext.
    if (sealed.size() < tagSize) fail(VevuCryptoError::Kind::decryptFailed);
    const std::span<const std::uint8_t> all(sealed);
    // The tag is the tail: 21 sealed bytes split into 5 of ciphertext and 16 of tag.
    const auto ciphertext = all.first(sealed.size() - tagSize);
    // Parentheses select the count-and-fill constructor, which std::string shares with the byte
    // buffers; braces could be read as a list of two elements.
    Buffer plaintext(ciphertext.size(), typename Buffer::value_type{});
    try {
        crypto::aesgcm::openInto(key, nonce, ciphertext, all.last(tagSize), writableBytes(plaintext));
    } catch (const crypto::CryptoError& error) {
        // A refused nonce is the cipher's own complaint about the envelope's
        // form and keeps its type; every other failure of the open (wrong or
        // unusable key, altered bytes) is one and the same to the caller.
        if (error.code() == crypto::CryptoErrorCode::invalidNonceSize) throw;
        fail(VevuCryptoError::Kind::decryptFailed);
    }
    return plaintext;
}

}  // namespace

CipherEnvelope detail::encryptWithNonce(std::span<const std::uint8_t> bytes, const SymmetricKey& key,
                                        std::span<const std::uint8_t> nonce) {
    // Ciphertext is as long as the plaintext, so only the tag adds to it: 5 bytes seal to 21,
    // which become 28 base64 characters, beside 16 for the 12-byte nonce.
    crypto::Bytes sealed(bytes.size() + tagSize);
    crypto::aesgcm::sealInto(key, bytes, nonce, sealed);
    return CipherEnvelope{1, crypto::base64::encode(nonce), crypto::base64::encode(sealed)};
}

CipherEnvelope encrypt(std::span<const std::uint8_t> bytes, const SymmetricKey& key) {
    const crypto::Bytes nonce = crypto::randomBytes(crypto::aesgcm::nonceSize);
    return detail::encryptWithNonce(bytes, key, nonce);
}

CipherEnvelope encrypt(std::string_view text, const SymmetricKey& key) { return encrypt(crypto::bytesOf(text), key); }

crypto::SecureBytes decryptSecret(const CipherEnvelope& envelope, const SymmetricKey& key) {
    return openEnvelope<crypto::SecureBytes>(envelope, key);
}

crypto::Bytes decrypt(const CipherEnvelope& envelope, const SymmetricKey& key) {
    return openEnvelope<crypto::Bytes>(envelope, key);
}

std::string decryptString(const CipherEnvelope& envelope, const SymmetricKey& key) {
    std::string text = openEnvelope<std::string>(envelope, key);
    if (!text::isValidUtf8(text)) {
        // An ordinary string does not wipe itself, so the rejected plaintext is overwritten before
        // the throw.
        crypto::secureWipe(text.data(), text.size());
        fail(VevuCryptoError::Kind::decryptFailed);
    }
    return text;
}

SecretString decryptSecretString(const CipherEnvelope& envelope, const SymmetricKey& key) {
    const crypto::SecureBytes plaintext = decryptSecret(envelope, key);
    // No explicit wipe is needed on this path: the SecureBytes buffer clears itself when the
    // exception unwinds it.
    if (!isUtf8(plaintext)) fail(VevuCryptoError::Kind::decryptFailed);
    return SecretString(std::string_view(reinterpret_cast<const char*>(plaintext.data()), plaintext.size()));
}

std::optional<std::string> tryDecryptString(const CipherEnvelope& envelope, const SymmetricKey& key) {
    try {
        return decryptString(envelope, key);
    } catch (const VevuCryptoError&) {
        // Two handlers are needed because openEnvelope() lets the refused-nonce CryptoError
        // through unconverted. Other exceptions, such as a failed allocation, still reach the
        // caller.
        return std::nullopt;
    } catch (const crypto::CryptoError&) {
        return std::nullopt;
    }
}

CipherEnvelope encryptJSON(const JSONValue& value, const SymmetricKey& key) {
    // The view points into the temporary JSON text, which lives until the end of this full
    // expression and so outlasts the sealing.
    return encrypt(std::string_view(toJSONText(value)), key);
}

JSONValue decryptJSON(const CipherEnvelope& envelope, const SymmetricKey& key) {
    // Parsing starts only after the tag and the UTF-8 check have passed, so a JSONParseError means
    // the envelope opened but held something else.
    return JSONValue::parse(decryptString(envelope, key));
}

crypto::SecureBytes dataRepresentation(const SymmetricKey& key) { return key.bytes(); }

crypto::Bytes randomBytes(std::size_t count) { return crypto::randomBytes(count); }

std::string bytesToB64(std::span<const std::uint8_t> bytes) { return crypto::base64::encode(bytes); }

crypto::Bytes b64ToBytes(std::string_view text) {
    auto bytes = crypto::base64::decode(text);
    if (!bytes) fail(VevuCryptoError::Kind::invalidEnvelope);
    return std::move(*bytes);
}

}  // namespace vevu::Vault
