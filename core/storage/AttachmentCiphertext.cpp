// Whether an attachment row carries its sealed contents, for typed rows and
// for raw rows alike.
#include "storage/AttachmentBlobs.hpp"

namespace vevu::AttachmentBlobs {

bool hasCiphertext(const StoredAttachment& row) { return row.data.isValid(); }

const std::string* rawId(const JSONValue& row) {
    const JSONValue* id = row.find("id");
    return id ? id->stringValue() : nullptr;
}

std::optional<CipherEnvelope> rawEnvelope(const JSONValue& row) {
    const JSONValue* data = row.find("data");
    // Only what survives JSON text counts: the row stands for its JSON.
    if (!data || data->isNull() || !data->survivesJSONText()) return std::nullopt;
    try {
        return CipherEnvelope::fromJSON(*data);
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

bool hasCiphertext(const JSONValue& row) {
    const std::optional<CipherEnvelope> envelope = rawEnvelope(row);
    return envelope && envelope->isValid();
}

CipherEnvelope clearedEnvelope() { return CipherEnvelope{1, "", ""}; }

}  // namespace vevu::AttachmentBlobs
