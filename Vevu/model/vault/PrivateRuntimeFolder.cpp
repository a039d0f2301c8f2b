#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Folders.hpp"

namespace vevu::privatefolder {

namespace {

// Makes the folder when it is missing, then answers whether it is one this
// user alone can reach: a real folder, ours, mode 0700.
bool makePrivateFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

}  // namespace

std::filesystem::path in(const std::filesystem::path& runtimeFolder, std::string_view name) {
    return runtimeFolder / "vevu" / name;
}

std::optional<std::filesystem::path> current(std::string_view name) noexcept {
    try {
        return in(files::runtimeFolder(), name);
    } catch (...) {  // a refused runtime folder holds nothing of ours
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> prepare(const std::filesystem::path& runtimeFolder,
                                             std::string_view name) noexcept {
    try {
        const std::filesystem::path folder = in(runtimeFolder, name);
        if (!makePrivateFolder(folder.parent_path()) || !makePrivateFolder(folder)) return std::nullopt;
        return folder;
    } catch (...) {
        return std::nullopt;
    }
}

void remove(const std::filesystem::path& folder) noexcept {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace vevu::privatefolder
