// The app's private folders in the login session's runtime folder: "vevu" /
// <name> ("Opened files", the recordings, the playback copies). Clear data
// goes only into such a folder, and only after each folder on the way has
// been found to be a real folder (not a link) of this user with mode 0700.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vevu::privatefolder {

// The folder `name` inside this runtime folder.
[[nodiscard]] std::filesystem::path in(const std::filesystem::path& runtimeFolder, std::string_view name);

// The folder `name` inside this session's runtime folder
// (files::runtimeFolder()); none when that folder is refused or cannot be
// made.
[[nodiscard]] std::optional<std::filesystem::path> current(std::string_view name) noexcept;

// Makes "vevu" and `name` below the runtime folder where they are missing,
// with mode 0700, and gives the folder only when each of the two is a real
// folder (not a link), owned by this user, with mode 0700. Anyone may have
// made them first, so clear data is written only into a folder that
// passed; none otherwise, and nothing is changed then.
[[nodiscard]] std::optional<std::filesystem::path> prepare(const std::filesystem::path& runtimeFolder,
                                                           std::string_view name) noexcept;

// Removes the folder with everything in it. A missing folder, and any
// other failure, is ignored.
void remove(const std::filesystem::path& folder) noexcept;

}  // namespace vevu::privatefolder
