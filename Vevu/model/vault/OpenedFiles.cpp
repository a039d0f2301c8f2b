#include "Vevu/model/vault/OpenedFiles.hpp"

#include <cerrno>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/ids/Uuid.hpp"

namespace vevu::openedfiles {

namespace {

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

constexpr std::string_view openedFilesName = "Opened files";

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
    const std::filesystem::path subfolder = folder / ids::upperCaseUuidV4();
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
    return privatefolder::in(runtimeFolder, openedFilesName);
}

std::optional<std::filesystem::path> folder() noexcept { return privatefolder::current(openedFilesName); }

void remove(const std::filesystem::path& folder) noexcept { privatefolder::remove(folder); }

std::optional<std::filesystem::path> prepare(const std::filesystem::path& runtimeFolder) noexcept {
    return privatefolder::prepare(runtimeFolder, openedFilesName);
}

}  // namespace vevu::openedfiles
