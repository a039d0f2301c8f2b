/*
 * Turns the record of one file into JSON and back and compares two records; the bytes behind
 * `relativePath` are not touched here.
 */
#include "capture/PendingFile.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

PendingFile PendingFile::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return PendingFile{
        .filename = in.required<std::string>("filename"),
        .mimeType = in.required<std::string>("mimeType"),
        .relativePath = in.required<std::string>("relativePath"),
        .transcript = in.optional<std::string>("transcript"),
        .durationMs = in.optional<double>("durationMs"),
    };
}

// An absent transcript leaves its key out, while an empty one is still written. The difference
// must survive storage, because a pending audio file waits for a transcript only while it has none
// at all.
JSONValue PendingFile::toJSON() const {
    return JSONObjectBuilder(5)
        .add("filename", filename)
        .add("mimeType", mimeType)
        .add("relativePath", relativePath)
        .addIfPresent("transcript", transcript)
        .addIfPresent("durationMs", durationMs)
        .build();
}

bool operator==(const PendingFile& a, const PendingFile& b) {
    using rowfields::same;
    return same(a.filename, b.filename) && same(a.mimeType, b.mimeType) && same(a.relativePath, b.relativePath) &&
           same(a.transcript, b.transcript) && same(a.durationMs, b.durationMs);
}

}  // namespace vevu
