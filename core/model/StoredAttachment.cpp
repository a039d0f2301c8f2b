/*
 * Decodes, encodes and compares attachment rows. Decoding throws only for the members read with
 * required(); the lenient ones fall back, so a damaged size or time does not cost the whole row. A
 * new field has to be added to fromJSON, encodeFields and operator== alike, or it is lost or
 * ignored in one of them.
 */
#include "model/StoredAttachment.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/RowFields.hpp"

namespace vevu {

StoredAttachment StoredAttachment::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    StoredAttachment row;
    row.id = in.required<std::string>("id");
    row.noteId = in.required<std::string>("noteId");
    // Without a value to read, the default from the struct's declaration stands.
    if (const JSONValue* kind = in.value("kind")) row.kind = attachmentKindFromJSON(*kind);
    row.mimeType = in.lenient<std::string>("mimeType").value_or("");
    row.filename = in.required<CipherEnvelope>("filename");
    row.size = in.lenient<std::int64_t>("size").value_or(0);
    row.createdAt = in.lenient<double>("createdAt").value_or(0);
    row.updatedAt = in.lenient<double>("updatedAt").value_or(0);
    row.durationMs = in.lenient<double>("durationMs");
    row.transcript = in.lenient<CipherEnvelope>("transcript");
    row.data = in.lenient<CipherEnvelope>("data").value_or(CipherEnvelope{});
    return row;
}

JSONValue StoredAttachment::toJSON() const {
    // Eight members are written every time; durationMs, transcript and data may bring them to 11.
    JSONObjectBuilder out(11);
    encodeFields(out);
    return out.build();
}

bool operator==(const StoredAttachment& a, const StoredAttachment& b) {
    using rowfields::same;
    return same(a.id, b.id) && same(a.noteId, b.noteId) && a.kind == b.kind && same(a.mimeType, b.mimeType) &&
           same(a.filename, b.filename) && same(a.size, b.size) && same(a.createdAt, b.createdAt) &&
           same(a.updatedAt, b.updatedAt) && same(a.durationMs, b.durationMs) && same(a.transcript, b.transcript) &&
           same(a.data, b.data);
}

}  // namespace vevu
