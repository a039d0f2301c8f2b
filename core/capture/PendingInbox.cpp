/*
 * Asks the given reader for each pending file's bytes and moves them into an attachment. Files
 * without bytes are skipped, so the result can be shorter than the input and positions need not
 * match.
 */
#include "capture/PendingInbox.hpp"

#include <utility>

namespace vevu::PendingInbox {

std::vector<IncomingAttachment> attachments(const std::vector<PendingFile>& files, const FileReader& read) {
    std::vector<IncomingAttachment> out;
    out.reserve(files.size());
    for (const PendingFile& file : files) {
        // Calling an empty std::function throws, so a missing reader counts as every file being
        // unreadable.
        std::optional<std::vector<std::uint8_t>> bytes = read ? read(file) : std::nullopt;
        if (!bytes || bytes->empty()) continue;
        std::optional<std::string> transcript;
        if (file.transcript && !file.transcript->empty()) transcript = file.transcript;
        out.push_back(IncomingAttachment{
            .filename = file.filename,
            .mimeType = file.mimeType,
            .bytes = std::move(*bytes),
            .transcript = std::move(transcript),
            .durationMs = file.durationMs,
        });
    }
    return out;
}

}  // namespace vevu::PendingInbox
