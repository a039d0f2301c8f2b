/*
 * Chooses the base folders for lasting data and for session files. Both public functions take an
 * absolute path from the environment first and use it as given, unchecked. Only the fallbacks
 * differ: data goes below the home folder, while session files go to a per-user folder that is
 * made on demand and tested on every call, with RuntimeFolderError telling which test failed.
 */
#include "platform/files/Folders.hpp"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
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

// HOME wins over the user database, so a changed HOME moves the data folder; the temporary folder
// is the last resort.
fs::path homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) return *home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return fs::temp_directory_path();
}

std::string describe(RuntimeFolderError::Kind kind) {
    switch (kind) {
        case RuntimeFolderError::Kind::cannotMake: return "could not be made";
        case RuntimeFolderError::Kind::notAFolder: return "is not a folder";
        case RuntimeFolderError::Kind::notOwned: return "belongs to another user";
        case RuntimeFolderError::Kind::wrongMode: return "is open to others (its mode is not 0700)";
    }
    return "was refused";
}

// The folder made when missing; nothing is changed in one that exists.
fs::path privateTemporaryFolder() {
    using Kind = RuntimeFolderError::Kind;
    const std::string name = "vevu-" + std::to_string(::getuid());
    std::error_code noTemporaryFolder;
    const fs::path temporary = fs::temp_directory_path(noTemporaryFolder);
    // There is no full path to report yet, so the error carries the bare name.
    if (noTemporaryFolder) throw RuntimeFolderError(Kind::cannotMake, name);
    const fs::path folder = temporary / name;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken owner bits off a folder just made.
        if (::chmod(folder.c_str(), 0700) != 0) throw RuntimeFolderError(Kind::cannotMake, folder);
    } else if (errno != EEXIST) {
        throw RuntimeFolderError(Kind::cannotMake, folder);
    }
    struct stat info {};
    // These tests run for a folder just made and for one found, since EEXIST also comes back for a
    // file or a link. lstat() looks at the link itself; stat() would let a link to a fitting
    // folder pass.
    if (::lstat(folder.c_str(), &info) != 0) throw RuntimeFolderError(Kind::cannotMake, folder);
    if (!S_ISDIR(info.st_mode)) throw RuntimeFolderError(Kind::notAFolder, folder);
    if (info.st_uid != ::geteuid()) throw RuntimeFolderError(Kind::notOwned, folder);
    // The mask takes in the set-id and sticky bits too, so 0750 and 01700 are both refused.
    if ((info.st_mode & 07777) != 0700) throw RuntimeFolderError(Kind::wrongMode, folder);
    return folder;
}

}  // namespace

RuntimeFolderError::RuntimeFolderError(Kind kind, const fs::path& folder)
    : std::runtime_error("The runtime folder " + folder.string() + " " + describe(kind) + "."), kind_(kind) {}

fs::path dataHome() {
    if (auto configured = absoluteFromEnvironment("XDG_DATA_HOME")) return *configured;
    return homeFolder() / ".local" / "share";
}

fs::path runtimeFolder() {
    if (auto configured = absoluteFromEnvironment("XDG_RUNTIME_DIR")) return *configured;
    return privateTemporaryFolder();
}

}  // namespace vevu::files
