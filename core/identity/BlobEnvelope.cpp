/*
 * Reads, writes and compares an attachment's id paired with its encrypted envelope. Both keys are
 * required in JSON, so neither half is ever read without the other.
 */
#include "identity/BlobEnvelope.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

BlobEnvelope BlobEnvelope::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return BlobEnvelope{in.required<std::string>("attachmentId"), in.required<CipherEnvelope>("envelope")};
}

JSONValue BlobEnvelope::toJSON() const {
    return JSONObjectBuilder(2).add("attachmentId", attachmentId).add("envelope", envelope).build();
}

// The id goes through textEqual instead of a plain string comparison, while the envelope uses its
// own equality.
bool operator==(const BlobEnvelope& a, const BlobEnvelope& b) {
    return textEqual(a.attachmentId, b.attachmentId) && a.envelope == b.envelope;
}

}  // namespace vevu
