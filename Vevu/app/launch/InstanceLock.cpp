/*
 * Takes an exclusive flock on the lock file, either by opening the file or through a descriptor
 * handed over. Such a lock belongs to the open file description, not to the process, so it
 * outlasts an exec, and locking again through the same descriptor simply succeeds; adopt relies on
 * both.
 */
#include "Vevu/app/launch/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Vevu/app/launch/SingleInstance.hpp"

namespace vevu {

namespace {

// Locks without waiting; false when another holder has the lock.
bool lockNow(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        throw SingleInstanceError(std::string("cannot lock the instance: ") + std::strerror(errno));
    }
    return true;
}

// Device and inode are compared because the path may by now name another file, and a lock on a
// replaced one would keep nobody out. lstat does not follow a link, so a link at the path fails
// the regular-file test.
bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(open.st_mode) &&
           S_ISREG(named.st_mode) && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

std::optional<InstanceLock> InstanceLock::tryTake(const std::filesystem::path& lockFile) {
    net::Descriptor held(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!held) throw SingleInstanceError(std::string("cannot open the instance lock: ") + std::strerror(errno));
    if (!lockNow(held.get())) return std::nullopt;
    return InstanceLock(std::move(held));
}

std::optional<InstanceLock> InstanceLock::adopt(net::Descriptor held, const std::filesystem::path& lockFile) {
    if (!held || !sameFile(held.get(), lockFile)) return std::nullopt;
    try {
        // Ours already when the launcher holds it through this descriptor;
        // refused when someone else has it.
        if (!lockNow(held.get())) return std::nullopt;
    } catch (const SingleInstanceError&) {
        return std::nullopt;
    }
    if (::fcntl(held.get(), F_SETFD, FD_CLOEXEC) != 0) return std::nullopt;
    return InstanceLock(std::move(held));
}

}  // namespace vevu
