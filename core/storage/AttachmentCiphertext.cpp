// Whether an attachment row carries its sealed contents, for typed rows and
// for raw rows alike.
#include "model/JSONObjectReader.hpp"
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

// Reads the envelope as rawEnvelope does, but only looks at its texts: a
// row's "data" can hold megabytes, and every row of the vault is asked this
// around each pull and save.
bool hasCiphertext(const JSONValue& row) {
    const JSONValue* data = row.find("data");
    if (!data || data->isNull() || !data->objectValue() || !data->survivesJSONText()) return false;
    const JSONObjectReader envelope(*data);
    try {
        if (envelope.required<std::int64_t>("v") != 1) return false;
    } catch (const JSONDecodeError&) {
        return false;
    }
    const auto nonEmptyText = [&](std::string_view key) {
        const JSONValue* text = envelope.value(key);
        const std::string* value = text ? text->stringValue() : nullptr;
        return value != nullptr && !value->empty();
    };
    return nonEmptyText("iv") && nonEmptyText("data");
}

CipherEnvelope clearedEnvelope() { return CipherEnvelope{1, "", ""}; }

}  // namespace vevu::AttachmentBlobs
