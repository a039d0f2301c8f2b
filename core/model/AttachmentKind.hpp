// What an attachment is shown as: a picture, a recording or any other file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONCoding.hpp"

namespace vevu {

enum class AttachmentKind { image, file, audio };

// "image", "file" or "audio".
[[nodiscard]] std::string_view rawValue(AttachmentKind kind);
// The kind with exactly that raw value; nullopt for any other text.
[[nodiscard]] std::optional<AttachmentKind> attachmentKindFromRawValue(std::string_view raw);

// Stored rows write the raw value. Reading never fails: anything that is not
// one of the three raw values (another text, a number, null) reads as `file`,
// so a row from a newer version with a kind we do not know still opens.
[[nodiscard]] JSONValue toJSON(AttachmentKind kind);
[[nodiscard]] AttachmentKind attachmentKindFromJSON(const JSONValue& value);

template <>
struct JSONCoding<AttachmentKind> {
    [[nodiscard]] static AttachmentKind decode(const JSONValue& json) { return attachmentKindFromJSON(json); }
    [[nodiscard]] static JSONValue encode(AttachmentKind kind) { return toJSON(kind); }
};

// The lower-cased text after the last "." of a file name; empty when there is
// no "." or the name ends with one ("Report.PDF" -> "pdf", ".DS_Store" ->
// "ds_store"). A "." carrying a combining mark is not a full stop.
[[nodiscard]] std::string attachmentExtension(std::string_view filename);

// Sorts a file by its MIME type, then by its file name's extension: any
// "image/..." type but SVG drawings is a picture, any "audio/..." type a
// recording; otherwise the extension decides, and anything unknown is a file.
[[nodiscard]] AttachmentKind classifyAttachment(std::string_view mimeType, std::string_view filename);

}  // namespace vevu
