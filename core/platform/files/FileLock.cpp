/*
 * Takes an exclusive flock() on a file it opens or makes; the waiting constructor and tryLock
 * share one private constructor, and the open descriptor it keeps is what holds the lock.
 */
#include "platform/files/FileLock.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/files/AtomicFile.hpp"

namespace vevu::files {

FileLock::FileLock(const std::filesystem::path& lockFile) : FileLock(lockFile, true) {}

FileLock::FileLock(const std::filesystem::path& lockFile, bool wait)
    : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ < 0) throw FileError("open lock", lockFile, errno);
    while (::flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // close() may change errno, so the cause is saved first; a constructor that throws runs no
        // destructor, so the descriptor is closed by hand.
        const int failure = errno;
        ::close(fd_);
        fd_ = -1;
        if (!wait && failure == EWOULDBLOCK) return;
        throw FileError("lock", lockFile, failure);
    }
}

std::optional<FileLock> FileLock::tryLock(const std::filesystem::path& lockFile) {
    FileLock lock(lockFile, false);
    if (lock.fd_ < 0) return std::nullopt;
    return lock;
}

// With the source at -1 its destructor closes nothing, so the lock stays held.
FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock::~FileLock() {
    // Closing the descriptor releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vevu::files
