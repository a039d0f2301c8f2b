/*
 * Reads the two kinds of blob download answer, one listing links or envelopes and one listing
 * envelopes only. Each entry is decoded by its own type, and a missing list stays absent, distinct
 * from an empty one.
 */
#include "identity/BlobAnswers.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

LinkedBlob LinkedBlob::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return {in.required<std::string>("attachmentId"), in.optional<std::string>("url"),
            in.optional<CipherEnvelope>("envelope")};
}

JSONValue LinkedBlob::toJSON() const {
    // An absent url or envelope leaves its key out, and fromJSON reads that back as absent.
    return JSONObjectBuilder(3)
        .add("attachmentId", attachmentId)
        .addIfPresent("url", url)
        .addIfPresent("envelope", envelope)
        .build();
}

LinkedBlobsResponse LinkedBlobsResponse::fromJSON(const JSONValue& json) {
    return {JSONObjectReader(json).optional<std::vector<LinkedBlob>>("blobs")};
}

BlobsResponse BlobsResponse::fromJSON(const JSONValue& json) {
    return {JSONObjectReader(json).optional<std::vector<BlobEnvelope>>("blobs")};
}

}  // namespace vevu
