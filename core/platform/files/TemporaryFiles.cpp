#include "platform/files/TemporaryFiles.hpp"

#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ids/Uuid.hpp"

namespace vevu::files {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSuffix = ".tmp";
// The shape ids::uuidV4 writes: lower-case hexadecimal in groups of 8-4-4-4-12.
constexpr std::string_view kUuidShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool isUuid(std::string_view text) {
    if (text.size() != kUuidShape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kUuidShape[i] == '-' ? text[i] != '-' : !isLowerHex(text[i])) return false;
    }
    return true;
}

}  // namespace

std::string temporaryNameFor(std::string_view fileName) {
    // A random part keeps two writers of the same file from sharing a temp file.
    std::string name = ".";
    name += fileName;
    name += '.';
    name += ids::uuidV4();
    name += kSuffix;
    return name;
}

std::optional<std::string> temporaryFileTarget(std::string_view entryName) {
    // "." + target + "." + UUID + ".tmp", the target at least one character.
    constexpr std::size_t kFixed = 1 + 1 + kUuidShape.size() + kSuffix.size();
    if (entryName.size() <= kFixed || entryName.front() != '.' || !entryName.ends_with(kSuffix)) return std::nullopt;
    const std::string_view withoutSuffix = entryName.substr(0, entryName.size() - kSuffix.size());
    const std::string_view uuid = withoutSuffix.substr(withoutSuffix.size() - kUuidShape.size());
    const std::string_view beforeUuid = withoutSuffix.substr(0, withoutSuffix.size() - kUuidShape.size());
    if (!isUuid(uuid) || !beforeUuid.ends_with('.')) return std::nullopt;
    return std::string(beforeUuid.substr(1, beforeUuid.size() - 2));
}

void removeTemporaryFiles(const fs::path& folder, const std::function<bool(std::string_view target)>& owns) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        const std::optional<std::string> target = temporaryFileTarget(path.filename().native());
        if (!target || !owns(*target)) continue;
        // The entry itself, not what a link points at: a link goes, a folder
        // of that name stays.
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
    }
}

void removeTemporaryFilesOf(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string fileName = path.filename().native();
    removeTemporaryFiles(folder, [&fileName](std::string_view target) { return target == fileName; });
}

}  // namespace vevu::files
