/*
 * Maps a capture to and from a JSON object and compares captures field by field. fromJSON() and
 * toJSON() must use the same key names, or a stored capture would fail to read or lose an optional
 * field.
 */
#include "inlets/LocalCapture.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

LocalCapture LocalCapture::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    LocalCapture capture;
    capture.id = in.required<std::string>("id");
    capture.text = in.required<std::string>("text");
    capture.createdAt = in.required<double>("createdAt");
    capture.flushedToIngest = in.required<bool>("flushedToIngest");
    // An absent note stays nullopt, which the queue reads as not yet filed.
    capture.noteId = in.optional<std::string>("noteId");
    capture.accountId = in.optional<std::string>("accountId");
    return capture;
}

JSONValue LocalCapture::toJSON() const {
    return JSONObjectBuilder(6)
        .add("id", id)
        .add("text", text)
        .add("createdAt", createdAt)
        .add("flushedToIngest", flushedToIngest)
        .addIfPresent("noteId", noteId)
        .addIfPresent("accountId", accountId)
        .build();
}

bool operator==(const LocalCapture& a, const LocalCapture& b) {
    // Times are compared exactly, without a tolerance, while texts that differ only in their
    // Unicode composition count as equal.
    return textEqual(a.id, b.id) && textEqual(a.text, b.text) && a.createdAt == b.createdAt &&
           a.flushedToIngest == b.flushedToIngest && textEqual(a.noteId, b.noteId) &&
           textEqual(a.accountId, b.accountId);
}

}  // namespace vevu
