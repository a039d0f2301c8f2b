// The attachment row of the vault, as stored and synchronised: metadata in
// clear (note, kind, MIME type, size, times, duration) and the file name,
// transcript and contents sealed. Once the contents live in a sealed file and
// a service blob, the row's `data` envelope is emptied and the row is written
// without "data".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/AttachmentKind.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"

namespace vevu {

struct StoredAttachment {
    std::string id;      // "att-" and a lower-case UUID when sealing makes it
    std::string noteId;  // the note that holds it
    AttachmentKind kind = AttachmentKind::file;
    std::string mimeType;
    CipherEnvelope filename;
    std::int64_t size = 0;  // bytes of the clear contents
    double createdAt = 0;   // ms since 1970
    double updatedAt = 0;
    std::optional<double> durationMs;  // of a recording
    std::optional<CipherEnvelope> transcript;
    // The contents, sealed; the empty envelope (version 1, empty texts) when
    // they live elsewhere.
    CipherEnvelope data;

    // Only a non-object, or a missing or ill-typed "id", "noteId" or
    // "filename", fails (JSONDecodeError). Everything else falls back: an
    // unknown kind to `file`, "mimeType" to "", "size" (fractional, out of
    // range, not a number) to 0, times to 0, "durationMs" and "transcript"
    // to absent, "data" to the empty envelope.
    [[nodiscard]] static StoredAttachment fromJSON(const JSONValue& json);
    // Declaration order; "durationMs" and "transcript" when present; "data"
    // only when its ciphertext text is not empty.
    [[nodiscard]] JSONValue toJSON() const;
    // The members of toJSON(), handed one by one to `out` (a
    // JSONObjectBuilder, or a writer with its add and addIfPresent).
    template <class Fields>
    void encodeFields(Fields& out) const;

    friend bool operator==(const StoredAttachment& a, const StoredAttachment& b);
};

template <class Fields>
void StoredAttachment::encodeFields(Fields& out) const {
    out.add("id", id)
        .add("noteId", noteId)
        .add("kind", rawValue(kind))
        .add("mimeType", mimeType)
        .add("filename", filename)
        .add("size", size)
        .add("createdAt", createdAt)
        .add("updatedAt", updatedAt)
        .addIfPresent("durationMs", durationMs)
        .addIfPresent("transcript", transcript);
    if (!data.data.empty()) out.add("data", data);
}

}  // namespace vevu
