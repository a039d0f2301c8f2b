// Sealed envelopes of known bytes, and what a blob call did as the fake saw
// it, for the blob upload and download tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/CipherEnvelope.hpp"
#include "platform/crypto/Base64.hpp"
#include "support/IdentityClientFixture.hpp"

namespace vevu::fixtures {

// `count` bytes counting up from `first` (wrapping at 256).
inline std::string countingBytes(std::size_t count, std::uint8_t first = 0) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(static_cast<std::uint8_t>(first + i));
    return bytes;
}

inline std::string base64Of(std::string_view bytes) {
    return crypto::base64::encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A version 1 envelope of the given nonce and ciphertext-with-tag bytes.
inline CipherEnvelope sealedEnvelope(std::string_view nonce, std::string_view sealed) {
    return CipherEnvelope{1, base64Of(nonce), base64Of(sealed)};
}

// A 12-byte nonce and `sealedBytes` bytes of ciphertext and tag, both
// starting at `seed`, so that envelopes of different seeds differ.
inline CipherEnvelope sealedEnvelope(std::size_t sealedBytes, std::uint8_t seed = 0) {
    return sealedEnvelope(countingBytes(12, seed), countingBytes(sealedBytes, static_cast<std::uint8_t>(seed + 100)));
}

// One step of a blob call, named by the request the fake received.
inline std::string blobStep(const CapturedRequest& request) {
    const std::string& path = request.path;
    if (path.starts_with("/storage/uploads/")) return "storage PUT";
    if (path.starts_with("/storage/blobs/")) return "storage GET";
    if (path.ends_with("/upload")) return "ticket";
    if (path.ends_with("/confirm")) return "confirm";
    if (request.method == "PUT") return "inline PUT";
    if (path == "/v1/sync/blobs") {
        return request.query && request.query->find("&delivery=url") != std::string::npos ? "linked ids" : "inline ids";
    }
    return request.method + " " + path;
}

// The steps of the captured requests. A request that curl sent once more
// after a dropped connection counts once.
inline std::vector<std::string> blobSteps(const std::vector<CapturedRequest>& requests) {
    std::vector<std::string> steps;
    for (const CapturedRequest& request : requests) {
        std::string step = blobStep(request);
        if (steps.empty() || steps.back() != step || step == "storage GET") steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace vevu::fixtures
