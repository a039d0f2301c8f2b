#pragma once

#include <filesystem>

namespace vevu::files {

// $XDG_DATA_HOME, else ~/.local/share: where the app keeps its vault.
[[nodiscard]] std::filesystem::path dataHome();

// $XDG_RUNTIME_DIR when it is set to an absolute path, else a private folder
// under the system's temporary folder: for sockets and files that must not
// outlive the login session.
[[nodiscard]] std::filesystem::path runtimeFolder();

}  // namespace vevu::files
