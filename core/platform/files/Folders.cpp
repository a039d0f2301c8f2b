#include "platform/files/Folders.hpp"

#include <cstdlib>
#include <optional>
#include <string>

#include <pwd.h>
#include <unistd.h>

namespace vevu::files {
namespace fs = std::filesystem;
namespace {

// The XDG rules ignore a variable that is unset, empty or relative.
std::optional<fs::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

fs::path homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return fs::temp_directory_path();
}

}  // namespace

fs::path dataHome() {
    if (auto configured = absoluteFromEnvironment("XDG_DATA_HOME")) return *configured;
    return homeFolder() / ".local" / "share";
}

fs::path runtimeFolder() {
    if (auto configured = absoluteFromEnvironment("XDG_RUNTIME_DIR")) return *configured;
    return fs::temp_directory_path() / ("vevu-" + std::to_string(::getuid()));
}

}  // namespace vevu::files
