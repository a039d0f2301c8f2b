// Turning the files of a pending capture into attachments for the capture
// engine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "capture/PendingFile.hpp"
#include "model/IncomingAttachment.hpp"

namespace vevu::PendingInbox {

// Gives the bytes of one pending file, or nothing when they cannot be read.
// pending::reader makes one that stays inside the pending folder.
using FileReader = std::function<std::optional<std::vector<std::uint8_t>>(const PendingFile&)>;

// Calls `read` once per file, in order, on the caller's thread. A file that
// gives nothing or zero bytes is dropped without a message (the drain
// compares counts when it must notice); the others become attachments with
// their file name, MIME type, bytes, duration, and transcript when it is not
// empty. The relative path never reaches the attachment.
[[nodiscard]] std::vector<IncomingAttachment> attachments(const std::vector<PendingFile>& files,
                                                          const FileReader& read);

}  // namespace vevu::PendingInbox
