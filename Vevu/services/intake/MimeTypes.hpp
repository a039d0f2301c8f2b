// The MIME type of a file by its name alone, never by its content: the
// desktop's type database (shared-mime-info) by the lower-cased extension,
// else a type by the attachment kind the name suggests. Safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "model/AttachmentKind.hpp"

namespace vevu::intake {

[[nodiscard]] std::string mimeTypeForFilename(std::string_view filename);

// The type of a kind when the database knows the extension not:
// "image/jpeg", "application/octet-stream" or "audio/mp4".
[[nodiscard]] std::string mimeTypeOfKind(AttachmentKind kind);

}  // namespace vevu::intake
