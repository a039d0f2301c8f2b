// Reading the bytes of pending files from the pending folder. A pending
// file's relative path is written by another process, so it is treated as
// untrusted: it must name a regular file inside the folder, and nothing it
// says may reach a file outside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "capture/PendingInbox.hpp"

namespace vevu::pending {

// The largest pending file read into memory (100 MiB, the attachment limit).
inline constexpr std::int64_t kMaxFileBytes = 104'857'600;

enum class ReadProblem {
    none,
    unsafePath,      // empty, absolute, a ".." component or a NUL byte
    outsideFolder,   // a link leads out of the folder
    notFound,        // no such file, or the folder itself is missing
    notRegularFile,  // a folder, a pipe, a device, ...
    tooLarge,        // more bytes than the limit
    unreadable,      // any other failure to open or read
};

struct ReadResult {
    std::optional<std::vector<std::uint8_t>> bytes;  // present exactly when problem is none
    ReadProblem problem = ReadProblem::none;
};

// True when the path is relative, non-empty, free of NUL bytes and has no
// ".." component. Links are not looked at here; read() checks them.
[[nodiscard]] bool isSafeRelativePath(std::string_view relativePath);

// The bytes of the file the path names inside `folder`. The path must pass
// isSafeRelativePath, and links met on the way (the last component too) must
// stay inside the folder; links within it are followed. Never throws.
[[nodiscard]] ReadResult read(const std::filesystem::path& folder, std::string_view relativePath,
                              std::int64_t maxBytes = kMaxFileBytes);

// A reader for PendingInbox::attachments over `folder`: read()'s bytes, or
// nothing on any problem.
[[nodiscard]] PendingInbox::FileReader reader(std::filesystem::path folder, std::int64_t maxBytes = kMaxFileBytes);

}  // namespace vevu::pending

namespace vevu::pending::detail {

// What read() does where the kernel cannot resolve a path beneath a folder
// (before Linux 5.6): resolve every link first, check the result lies inside
// the folder, then open it without following a link. Exposed for tests.
[[nodiscard]] ReadResult readResolvingPaths(const std::filesystem::path& folder, std::string_view relativePath,
                                            std::int64_t maxBytes = kMaxFileBytes);

}  // namespace vevu::pending::detail
