// What may be attached to a thought, and the short texts that show
// attachments. Pure functions over values; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/AttachmentKind.hpp"
#include "model/IncomingAttachment.hpp"

namespace vevu::AttachmentRules {

// Largest file that may be attached (100 MiB); exactly this size is accepted.
inline constexpr std::int64_t maxBytes = 104'857'600;
// The smaller ceiling for files handed in by a share extension (25 MiB).
inline constexpr std::int64_t shareExtensionMaxBytes = 26'214'400;
// Most attachments one thought may carry.
inline constexpr std::int64_t maxPerNote = 12;

// "Photos, recordings and files up to 100 MB each."
[[nodiscard]] std::string limitHint();

// A byte count as a short size text: "1023 B", "2 KB", "1.0 MB", "10 MB".
// The decimal separator is always ".", whatever the process locale.
[[nodiscard]] std::string formatBytes(std::int64_t bytes);

// A recording length as minutes and seconds, "0:07", "62:05" (no hour field).
// Negative, non-finite and absurdly long durations read "0:00".
[[nodiscard]] std::string formatDuration(double ms);

// The lower-cased extension of a file name, possibly empty.
[[nodiscard]] std::string extensionOf(std::string_view filename);

// The file name without its last extension: "a.tar" for "a.tar.gz", "" for
// ".png"; a name without a full stop as it is.
[[nodiscard]] std::string withoutLastExtension(std::string_view filename);

[[nodiscard]] AttachmentKind classify(std::string_view mimeType, std::string_view filename);

// The title of a capture made only of files: "Untitled thought" for none, the
// first name without its extension, and " +n" for n more files.
[[nodiscard]] std::string titleFromFiles(const std::vector<std::string>& filenames);

struct IngestResult {
    std::vector<IncomingAttachment> accepted;  // in input order, unchanged
    std::vector<std::string> errors;           // user-facing, in the order met

    friend bool operator==(const IngestResult& a, const IngestResult& b);
};

// Screens files about to be attached to a thought that already holds
// `alreadyOnNote` attachments: skips ".DS_Store", refuses empty and oversize
// files, and stops at the per-thought limit. A negative count is taken as 0.
[[nodiscard]] IngestResult ingest(std::vector<IncomingAttachment> files, std::int64_t alreadyOnNote);

}  // namespace vevu::AttachmentRules
