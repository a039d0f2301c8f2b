#include "Vevu/model/vault/OpenedFiles.hpp"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Folders.hpp"

namespace vevu::openedfiles {

namespace {

// Makes the folder when it is missing, then answers whether it is one this
// user alone can reach: a real folder, ours, mode 0700.
bool privateFolder(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700;
}

}  // namespace

std::filesystem::path folderIn(const std::filesystem::path& runtimeFolder) {
    return runtimeFolder / "vevu" / "Opened files";
}

std::optional<std::filesystem::path> folder() noexcept {
    try {
        return folderIn(files::runtimeFolder());
    } catch (...) {  // a refused runtime folder holds no copies of ours
        return std::nullopt;
    }
}

void remove(const std::filesystem::path& folder) noexcept {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::optional<std::filesystem::path> prepare(const std::filesystem::path& runtimeFolder) noexcept {
    try {
        const std::filesystem::path opened = folderIn(runtimeFolder);
        if (!privateFolder(opened.parent_path()) || !privateFolder(opened)) return std::nullopt;
        return opened;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace vevu::openedfiles
