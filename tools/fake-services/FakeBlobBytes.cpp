/*
 * Converts between an envelope's JSON object and the flat bytes storage holds, in both directions.
 * FakeBlob measures, serves and restores its content through these functions, and the confirm
 * route checks an arrived upload with isBlobBytes. They keep no state.
 */
#include "FakeBlobBytes.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONWriter.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/crypto/Bytes.hpp"

namespace vevu::fake {

std::optional<std::string> blobBytesOf(const JSONValue& envelope) {
    const JSONValue* version = envelope.find("v");
    const JSONValue* iv = envelope.find("iv");
    const JSONValue* data = envelope.find("data");
    if (!version || !version->isNumber() || version->numberValue() != 1.0) return std::nullopt;
    if (!iv || !iv->stringValue() || !data || !data->stringValue()) return std::nullopt;
    const auto nonce = crypto::base64::decode(*iv->stringValue());
    const auto sealed = crypto::base64::decode(*data->stringValue());
    // The nonce length is written as a single byte, so a longer nonce cannot be expressed. A
    // 12-byte nonce with 20 sealed bytes gives 1 + 1 + 12 + 20 = 34 bytes.
    if (!nonce || !sealed || nonce->size() > 255) return std::nullopt;
    std::string bytes(1, '\x01');
    bytes.push_back(static_cast<char>(nonce->size()));
    bytes.append(nonce->begin(), nonce->end());
    bytes.append(sealed->begin(), sealed->end());
    return bytes;
}

bool isBlobBytes(std::string_view bytes) noexcept {
    // The cast keeps a length byte over 127 from turning negative where char is signed. Exactly 2
    // + n bytes pass, with nothing after the nonce.
    return bytes.size() >= 2 && bytes[0] == '\x01' && bytes.size() >= 2u + static_cast<unsigned char>(bytes[1]);
}

std::optional<JSONValue> envelopeOfBlobBytes(std::string_view bytes) {
    if (!isBlobBytes(bytes)) return std::nullopt;
    const std::size_t nonceLength = static_cast<unsigned char>(bytes[1]);
    return JSONObjectBuilder(3)
        .add("v", 1)
        .add("iv", crypto::base64::encode(crypto::bytesOf(bytes.substr(2, nonceLength))))
        .add("data", crypto::base64::encode(crypto::bytesOf(bytes.substr(2 + nonceLength))))
        .build();
}

std::string jsonBlobBytesOf(const JSONValue& envelope) { return "\x02" + toJSONText(envelope); }

}  // namespace vevu::fake
