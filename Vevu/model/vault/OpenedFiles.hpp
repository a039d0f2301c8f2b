// The folder "Opened files": clear copies of attachments handed to other
// apps, one subfolder per opening. It lives in the login session's runtime
// folder ("vevu" / "Opened files"), so it never outlives the session, and
// the model removes it whole at launch and at every lock.
#pragma once

#include <filesystem>
#include <optional>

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

}  // namespace vevu::openedfiles
