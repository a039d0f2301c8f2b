// An attachment in clear, in memory only: a file being captured, dropped or
// pasted, or a stored attachment opened with the vault key. Never written as
// JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/AttachmentKind.hpp"
#include "platform/text/Normalization.hpp"

namespace vevu {

struct IncomingAttachment {
    std::string filename;
    std::string mimeType;  // as given; may be empty
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> transcript;  // of a recording
    std::optional<double> durationMs;       // length of a recording

    // Computed from the MIME type and the file name, never stored.
    [[nodiscard]] AttachmentKind kind() const { return classifyAttachment(mimeType, filename); }

    // Texts compare by canonical equivalence, bytes by content, durations as
    // doubles (so NaN never equals itself).
    friend bool operator==(const IncomingAttachment& a, const IncomingAttachment& b) {
        const bool sameTranscript = a.transcript.has_value() == b.transcript.has_value() &&
                                    (!a.transcript || text::canonicallyEqual(*a.transcript, *b.transcript));
        const bool sameDuration =
            a.durationMs.has_value() == b.durationMs.has_value() && (!a.durationMs || *a.durationMs == *b.durationMs);
        return text::canonicallyEqual(a.filename, b.filename) && text::canonicallyEqual(a.mimeType, b.mimeType) &&
               a.bytes == b.bytes && sameTranscript && sameDuration;
    }
};

}  // namespace vevu
