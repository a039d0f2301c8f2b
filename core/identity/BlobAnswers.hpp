// The answers of the blob download requests. Keys equal the field names;
// "attachmentId" is required, every other key may be missing or null; a
// member of the wrong type makes the whole answer unreadable (fromJSON
// throws JSONDecodeError); unrecognised keys are ignored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

// One entry of a url-delivery answer: a link to the blob's bytes in storage,
// the envelope itself, both or neither.
struct LinkedBlob {
    std::string attachmentId;
    std::optional<std::string> url;
    std::optional<CipherEnvelope> envelope;

    [[nodiscard]] static LinkedBlob fromJSON(const JSONValue& json);
    // "attachmentId", then "url" and "envelope" when present.
    [[nodiscard]] JSONValue toJSON() const;
};

// The answer of a url-delivery request.
struct LinkedBlobsResponse {
    std::optional<std::vector<LinkedBlob>> blobs;

    [[nodiscard]] static LinkedBlobsResponse fromJSON(const JSONValue& json);
};

// The answer of an inline request: every envelope inside the JSON.
struct BlobsResponse {
    std::optional<std::vector<BlobEnvelope>> blobs;

    [[nodiscard]] static BlobsResponse fromJSON(const JSONValue& json);
};

}  // namespace vevu
