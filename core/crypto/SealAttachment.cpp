// Attachments: a file captured in clear becomes a stored row of its note,
// with the contents, the file name and any transcript sealed.
#include <cstdint>
#include <string>
#include <utility>

#include "crypto/Seal.hpp"
#include "model/VevuIds.hpp"
#include "model/VevuTime.hpp"

namespace vevu::Seal {

// The sealer is used in a fixed order: file name, transcript if present, contents. With fixed
// nonces a row therefore takes three, or two without a transcript, and moving a seal call would
// change the envelopes.
StoredAttachment detail::attachment(const IncomingAttachment& incoming, std::string_view noteId, RecordSealer& sealer,
                                    double now) {
    StoredAttachment stored;
    stored.id = VevuIds::newId("att");
    stored.kind = classifyAttachment(incoming.mimeType, incoming.filename);
    // The fallback reads stored.kind, so the kind must be classified first.
    stored.mimeType =
        incoming.mimeType.empty() ? std::string(mimeType(incoming.filename, stored.kind)) : incoming.mimeType;
    stored.filename = sealer.seal(incoming.filename);
    // A vector never holds more than PTRDIFF_MAX bytes, so the count fits.
    stored.size = static_cast<std::int64_t>(incoming.bytes.size());
    if (incoming.transcript) stored.transcript = sealer.seal(*incoming.transcript);
    stored.data = sealer.seal(incoming.bytes);
    stored.createdAt = VevuTime::ms(now);
    stored.updatedAt = stored.createdAt;
    stored.noteId = std::string(noteId);
    stored.durationMs = incoming.durationMs;
    return stored;
}

StoredAttachment attachment(const IncomingAttachment& incoming, std::string_view noteId, const SymmetricKey& key,
                            double now) {
    RecordSealer sealer(key);
    return detail::attachment(incoming, noteId, sealer, now);
}

// Carries back only what an incoming attachment holds. The row's id, note, kind, size and times
// are left behind, so sealing the result again makes a new row with a new id.
IncomingAttachment openAttachment(const StoredAttachment& stored, const SymmetricKey& key) {
    IncomingAttachment opened;
    opened.filename = Vault::decryptString(stored.filename, key);
    opened.bytes = Vault::decrypt(stored.data, key);
    // An absent transcript stays absent, while an empty one was sealed and opens as empty text.
    if (stored.transcript) opened.transcript = Vault::decryptString(*stored.transcript, key);
    opened.mimeType = stored.mimeType;
    opened.durationMs = stored.durationMs;
    return opened;
}

// The kind decides before the extension: "call.pdf" as audio gives "audio/webm", because the audio
// case returns before "pdf" is looked at.
std::string_view mimeType(std::string_view filename, AttachmentKind kind) {
    const std::string extension = attachmentExtension(filename);
    switch (kind) {
        case AttachmentKind::image:
            if (extension == "png") return "image/png";
            if (extension == "gif") return "image/gif";
            if (extension == "webp") return "image/webp";
            return "image/jpeg";
        case AttachmentKind::audio:
            if (extension == "mp3") return "audio/mpeg";
            if (extension == "m4a") return "audio/mp4";
            if (extension == "wav") return "audio/wav";
            return "audio/webm";
        // Only files leave the switch for the checks below, where an unlisted extension falls
        // through to the generic binary type.
        case AttachmentKind::file: break;
    }
    if (extension == "pdf") return "application/pdf";
    if (extension == "txt" || extension == "md") return "text/plain";
    return "application/octet-stream";
}

}  // namespace vevu::Seal
