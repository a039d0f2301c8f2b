// The folder "Opened files": clear copies of attachments handed to other
// apps, one subfolder per opening. It lives in the login session's runtime
// folder ("vevu" / "Opened files"), so it never outlives the session, and
// the model removes it whole at launch and at every lock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vevu::openedfiles {

// The folder inside this runtime folder.
[[nodiscard]] std::filesystem::path folderIn(const std::filesystem::path& runtimeFolder);

// The folder inside this session's runtime folder (files::runtimeFolder());
// none when that folder is refused or cannot be made.
[[nodiscard]] std::optional<std::filesystem::path> folder() noexcept;

// Removes the folder with everything in it. A missing folder, and any
// other failure, is ignored.
void remove(const std::filesystem::path& folder) noexcept;

// Makes "vevu" and "Opened files" below the runtime folder where they are
// missing, with mode 0700, and gives the folder only when each of the two is
// a real folder (not a link), owned by this user, with mode 0700. Anyone
// may have made them first, so a clear copy is written only into a folder
// that passed; none otherwise, and nothing is changed then.
[[nodiscard]] std::optional<std::filesystem::path> prepare(const std::filesystem::path& runtimeFolder) noexcept;

// The name a clear copy is written under: the last path component of the
// attachment's file name (trailing "/" ignored), or "file" when that is
// empty, "." or "..", or holds a NUL or another control character. The name
// comes from a sealed row that another device or a shared brain wrote; what
// this gives always names one entry inside the copy's own folder.
[[nodiscard]] std::string copyName(std::string_view filename);

// Writes a clear copy into a new subfolder of `folder` (named by a fresh
// upper-case UUID, mode 0700) under `name`, a copyName(): atomically, mode
// 0600, never executable. Gives the copy's path. Throws files::FileError
// (a name the file system refuses, say), leaving no subfolder behind.
[[nodiscard]] std::filesystem::path writeCopy(const std::filesystem::path& folder, const std::string& name,
                                              std::span<const std::uint8_t> bytes);

}  // namespace vevu::openedfiles
