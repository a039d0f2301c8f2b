/*
 * Keeps each secret in a file named after its account and reports expected failures as status
 * numbers. Each operation checks the account name, takes the mutex, checks the folders and only
 * then touches the item, so a refused name never reaches the disk. The folder checks are repeated
 * every time, because the folders can change between calls. Writes go through
 * files::writeAtomically; reads go through one descriptor that is examined after it is opened.
 */
#include "Vevu/services/secrets/PrivateFileBackend.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "Vevu/services/secrets/KeyAccounts.hpp"
#include "platform/crypto/Bytes.hpp"
#include "platform/files/AtomicFile.hpp"

namespace vevu::secrets {
namespace fs = std::filesystem;
namespace {

// A value is a token, a small JSON record or a key: anything larger is not
// one of ours and is not read into memory.
constexpr off_t kLargestItem = 64 * 1024;

// Closes the descriptor on each return path of readItem. Copying is deleted because two owners
// would close the same number twice; a negative number from a failed open is held but not closed.
class ItemDescriptor {
public:
    explicit ItemDescriptor(int fd) : fd_(fd) {}
    ItemDescriptor(const ItemDescriptor&) = delete;
    ItemDescriptor& operator=(const ItemDescriptor&) = delete;
    ~ItemDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const noexcept { return fd_; }

private:
    int fd_;
};

// A relative value counts as unset, as it would make the folder depend on the working directory.
std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0' || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

// XDG_DATA_HOME is taken as it stands, while a home folder gets .local/share appended:
// HOME=/home/u gives /home/u/.local/share. The user database is asked last, for the same effective
// user that the ownership checks compare with.
std::optional<fs::path> knownDataHome() {
    if (auto configured = absoluteVariable("XDG_DATA_HOME")) return *configured;
    if (auto home = absoluteVariable("HOME")) return *home / ".local" / "share";
    if (const passwd* entry = ::getpwuid(::geteuid());
        entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
        return fs::path(entry->pw_dir) / ".local" / "share";
    }
    return std::nullopt;
}

// True when nothing is at `path`, or a folder of this user is, which is then
// closed to everyone else. A link, another kind of entry or another user's
// folder is not ours to keep secrets in.
bool absentOrPrivateFolder(const fs::path& path) {
    struct stat info {};
    // lstat looks at a link itself, so a link to a folder fails S_ISDIR below. Only ENOENT counts
    // as absent; any other error, such as EACCES, refuses.
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // 077 selects the group and other bits: 0755 leaves 055, so the folder is changed to 0700,
    // while 0700 leaves 0 and needs no chmod. If the chmod fails, the folder is refused.
    return (info.st_mode & 077) == 0 || ::chmod(path.c_str(), info.st_mode & 0700) == 0;
}

// True when nothing is at `path` or a regular file of this user is.
bool absentOrOwnFile(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

SecretRead readItem(const fs::path& path) {
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting on a FIFO
    // that has no writer.
    const ItemDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return {errno == ENOENT ? status::noSuchItem : status::notAvailable, std::nullopt};
    struct stat info {};
    // Examines the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile. 65536 bytes still pass, 65537 do not.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size > kLargestItem) {
        return {status::notAvailable, std::nullopt};
    }
    crypto::SecureBytes bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // read may return less than asked, so it repeats until the size is reached. An end of file
    // before that means the file shrank, and a partial value is not returned. An empty file skips
    // the loop and is found with an empty value.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return {status::notAvailable, std::nullopt};
        filled += static_cast<std::size_t>(got);
    }
    return {status::found, crypto::SecretString(std::string_view(reinterpret_cast<const char*>(bytes.data()), filled))};
}

}  // namespace

PrivateFileBackend::PrivateFileBackend(fs::path folder) : folder_(std::move(folder)) {}

std::optional<fs::path> PrivateFileBackend::defaultFolder(std::string_view service) {
    auto dataHome = knownDataHome();
    if (!dataHome) return std::nullopt;
    return *dataHome / "Vevu" / "keystore" / fs::path(std::string(service));
}

bool PrivateFileBackend::accepts(std::string_view account) const noexcept {
    // Refusing a leading dot rules out "." and "..", and the character set below has no slash, so
    // an accepted name stays inside the folder.
    if (account.empty() || account.size() > 100 || account.front() == '.' || holdsKeyMaterial(account)) return false;
    for (const char c : account) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Checks the parent first, since the lookup of folder_ passes through it. Absent folders pass, and
// a folder open to others may be closed here, so this const check can change the disk.
bool PrivateFileBackend::foldersArePrivate() const {
    return !folder_.empty() && absentOrPrivateFolder(folder_.parent_path()) && absentOrPrivateFolder(folder_);
}

fs::path PrivateFileBackend::itemPath(std::string_view account) const { return folder_ / std::string(account); }

int PrivateFileBackend::add(std::string_view account, const crypto::SecretString& value) {
    if (!accepts(account)) return status::notAvailable;
    std::lock_guard lock(mutex_);
    if (!foldersArePrivate()) return status::notAvailable;
    const fs::path path = itemPath(account);
    if (!absentOrOwnFile(path)) return status::notAvailable;
    try {
        // Only FileError becomes a status; any other exception reaches the caller, with the mutex
        // released on the way.
        files::writeAtomically(path, value.view());
    } catch (const files::FileError&) {
        return status::notAvailable;
    }
    return status::found;
}

SecretRead PrivateFileBackend::read(std::string_view account) {
    if (!accepts(account)) return {status::notAvailable, std::nullopt};
    std::lock_guard lock(mutex_);
    if (!foldersArePrivate()) return {status::notAvailable, std::nullopt};
    return readItem(itemPath(account));
}

int PrivateFileBackend::remove(std::string_view account) {
    // Looser than accepts(), so an item whose account add() would refuse can still be removed.
    // Only names that could point outside the folder or at the folder itself are refused.
    if (account.empty() || account.front() == '.' || account.find('/') != std::string_view::npos) {
        return status::notAvailable;
    }
    std::lock_guard lock(mutex_);
    if (!foldersArePrivate()) return status::notAvailable;
    if (::unlink(itemPath(account).c_str()) == 0) return status::found;
    // A folder that does not exist also gives ENOENT, and so noSuchItem.
    return errno == ENOENT ? status::noSuchItem : status::notAvailable;
}

}  // namespace vevu::secrets
