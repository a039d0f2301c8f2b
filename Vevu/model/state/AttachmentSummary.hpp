// One entry of a thought's files list as the screens show it: what the
// file is called and is, and whether it plays, is here or is on its way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/AttachmentKind.hpp"

namespace vevu {

struct AttachmentSummary {
    std::string id;
    std::string filename;  // "Attachment" when the sealed name does not open
    AttachmentKind kind = AttachmentKind::file;
    std::int64_t size = 0;                  // bytes, as the row declares them
    std::optional<double> durationMs;       // a recording's length
    std::optional<std::string> transcript;  // a recording's, opened
    bool canPlay = false;                   // a recording of a typed row
    bool onThisMac = false;                 // readable here without a download
    bool downloading = false;               // being downloaded now

    friend bool operator==(const AttachmentSummary&, const AttachmentSummary&) = default;
};

}  // namespace vevu
