// A file or recording waiting in the capture composer, filed with the next
// capture. (The core's PendingFile is a file of a capture pending on disk,
// written by another process; this one holds its bytes in memory.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vevu {

struct ComposerFile {
    std::string id;  // "pending-" and a UUID
    std::string filename;
    std::string mimeType;
    std::vector<std::uint8_t> bytes;
    std::optional<double> durationMs;       // a recording's length
    std::optional<std::string> transcript;  // a recording's on-device transcript

    // Every field; the bytes byte for byte, the duration numerically.
    friend bool operator==(const ComposerFile&, const ComposerFile&) = default;
};

}  // namespace vevu
