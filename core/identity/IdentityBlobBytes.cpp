// The two byte forms of a sealed blob on the storage channel, and the path
// segment escaping of blob ids.
//
//   format 1:  0x01, n (the nonce length, 0-255), the nonce, ciphertext + tag
//   format 2:  0x02, the envelope's JSON object
#include "identity/IdentityClient.hpp"

#include <limits>

#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

constexpr char kBinaryForm = 0x01;
constexpr char kJSONForm = 0x02;

}  // namespace

std::optional<std::string> IdentityClient::blobBytes(const CipherEnvelope& envelope) {
    if (envelope.v != 1) return std::nullopt;
    // Sealed files run to megabytes: decoded in place, in one buffer.
    std::string bytes;
    bytes.reserve(2 + (envelope.iv.size() + envelope.data.size()) / 4 * 3);
    bytes.append({kBinaryForm, '\0'});
    if (!crypto::base64::decodeAppending(envelope.iv, bytes)) return std::nullopt;
    const std::size_t nonceLength = bytes.size() - 2;
    if (nonceLength > std::numeric_limits<std::uint8_t>::max()) return std::nullopt;
    bytes[1] = static_cast<char>(static_cast<std::uint8_t>(nonceLength));
    if (!crypto::base64::decodeAppending(envelope.data, bytes)) return std::nullopt;
    return bytes;
}

std::optional<CipherEnvelope> IdentityClient::envelope(std::string_view blob) {
    if (blob.empty()) return std::nullopt;
    if (blob.front() == kBinaryForm) {
        if (blob.size() < 2) return std::nullopt;
        const std::size_t nonceLength = static_cast<std::uint8_t>(blob[1]);
        if (blob.size() < nonceLength + 2) return std::nullopt;
        CipherEnvelope read;
        read.v = 1;
        read.iv = crypto::base64::encode(crypto::bytesOf(blob.substr(2, nonceLength)));
        read.data = crypto::base64::encode(crypto::bytesOf(blob.substr(2 + nonceLength)));
        return read;
    }
    if (blob.front() == kJSONForm) {
        const auto json = JSONValue::tryParse(blob.substr(1));
        if (!json) return std::nullopt;
        try {
            return CipherEnvelope::fromJSON(*json);
        } catch (const JSONDecodeError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string IdentityClient::escapePathSegment(std::string_view text) { return url::percentEncodedPathSegment(text); }

}  // namespace vevu
