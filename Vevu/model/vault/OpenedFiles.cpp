#include "Vevu/model/vault/OpenedFiles.hpp"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"
#include "platform/ids/Uuid.hpp"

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

// C0 controls and DEL as single bytes, C1 controls as their two UTF-8 bytes.
bool holdsControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) return true;
        if (byte == 0xC2 && i + 1 < name.size()) {
            const auto next = static_cast<unsigned char>(name[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return true;
        }
    }
    return false;
}

std::string upperCaseUuid() {
    std::string uuid = ids::uuidV4();
    std::ranges::transform(uuid, uuid.begin(), [](char c) { return c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c; });
    return uuid;
}

}  // namespace

std::string copyName(std::string_view filename) {
    static constexpr std::string_view fallback = "file";
    const std::size_t end = filename.find_last_not_of('/');
    if (end == std::string_view::npos) return std::string(fallback);
    std::string_view last = filename.substr(0, end + 1);
    if (const std::size_t slash = last.rfind('/'); slash != std::string_view::npos) last.remove_prefix(slash + 1);
    if (last == "." || last == ".." || holdsControlCharacter(last)) return std::string(fallback);
    return std::string(last);
}

std::filesystem::path writeCopy(const std::filesystem::path& folder, const std::string& name,
                                std::span<const std::uint8_t> bytes) {
    const std::filesystem::path subfolder = folder / upperCaseUuid();
    // A fresh subfolder: one that exists already is not ours to write into.
    if (::mkdir(subfolder.c_str(), 0700) != 0) throw files::FileError("make folder", subfolder, errno);
    try {
        // The temporary file is named after a short fixed name, so that a
        // long copy name of up to the file system's limit still fits.
        const std::filesystem::path copy = subfolder / name;
        const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::filesystem::path temporary = files::writeTemporaryBeside(subfolder / "copy", contents);
        try {
            files::renameFile(temporary, copy);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        return copy;
    } catch (...) {
        openedfiles::remove(subfolder);
        throw;
    }
}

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
