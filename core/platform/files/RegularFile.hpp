#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vevu::files {

// The whole contents of the regular file at `path`; nullopt when there is
// none there or it cannot be read. A symbolic link is not followed (its
// target may lie anywhere) and a pipe or device is not opened for reading,
// so a stray entry in a folder of ours can neither lead out of it nor block.
[[nodiscard]] std::optional<std::string> readRegularFile(const std::filesystem::path& path);

// True when `path` itself (not a link's target) is a regular file.
[[nodiscard]] bool isRegularFile(const std::filesystem::path& path);

}  // namespace vevu::files
