/*
 * Replaces files as a whole and reads them back. writeAtomically() puts the new contents into a
 * temporary file in the target's folder, syncs it and renames it over the target, so that a reader
 * opening the path finds either the old contents or the new. The folder is synced last, because
 * the rename is a change to the folder. Failed system calls are thrown as FileError with the errno
 * of the step.
 */
#include "platform/files/AtomicFile.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/TemporaryFiles.hpp"
#include "platform/files/detail/Descriptor.hpp"

namespace vevu::files {
namespace fs = std::filesystem;

FileError::FileError(const std::string& step, const fs::path& path, int errorNumber)
    : std::runtime_error(step + " " + path.string() + ": " + std::strerror(errorNumber)), errorNumber_(errorNumber) {}

namespace {

using detail::Descriptor;

void writeAll(int fd, std::string_view contents, const fs::path& path) {
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        // write() may take less than it was given: if 4 of 10 bytes are written, the next round
        // starts at byte 4 with 6 left.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            throw FileError("write", path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

// Works from the top down: for "a/b/c" with only "a" present, it makes "a/b", then "a/b/c".
// Folders that exist keep their mode. EEXIST is accepted because another process may make the
// folder between the check and mkdir().
void makePrivateFolder(const fs::path& folder) {
    if (folder.empty() || fs::is_directory(folder)) return;
    makePrivateFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw FileError("make folder", folder, errno);
    }
}

void restrictFolderToOwner(const fs::path& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) throw FileError("look at folder", folder, errno);
    // Bits are only taken away: 0755 has 055 set for others and becomes 0700, while 0550 becomes
    // 0500.
    if ((info.st_mode & 077) == 0) return;
    if (::chmod(folder.c_str(), info.st_mode & 0700) != 0) throw FileError("restrict folder", folder, errno);
}

fs::path writeTemporaryBeside(const fs::path& path, std::string_view contents) {
    const fs::path temporary = path.parent_path() / temporaryNameFor(path.filename().native());
    // O_EXCL refuses a name already in use. That failure is thrown before the try block, so the
    // cleanup there never unlinks a file this call did not create.
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw FileError("create", temporary, errno);
    try {
        writeAll(fd.get(), contents, temporary);
        if (::fsync(fd.get()) != 0) throw FileError("sync", temporary, errno);
        // Closed by hand so that an error reported by close() still counts as a failed write.
        if (::close(fd.release()) != 0) throw FileError("close", temporary, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    return temporary;
}

void renameFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw FileError("rename", to, errno);
}

void syncFolder(const fs::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError("open folder", folder, errno);
    if (::fsync(fd.get()) != 0) throw FileError("sync folder", folder, errno);
}

void writeAtomically(const fs::path& path, std::string_view contents, Leftovers leftovers) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    makePrivateFolder(folder);
    const fs::path target = folder / path.filename();
    if (leftovers == Leftovers::removedFirst) removeTemporaryFilesOf(target);
    const fs::path temporary = writeTemporaryBeside(target, contents);
    try {
        renameFile(temporary, target);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // An exception from here comes after the rename: the target already has the new contents, but
    // they may not survive a power loss.
    syncFolder(folder);
}

// Follows symbolic links. A folder gives false, and so does any failure of stat(), such as a
// missing permission on the way.
bool fileExists(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string readFile(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileError("open", path, errno);
    std::string contents;
    char buffer[1 << 16];
    for (;;) {
        // Only a read of 0 bytes means the end; a short one does not. A file of 150000 bytes can
        // arrive as 65536, 65536 and 18928, then 0.
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError("read", path, errno);
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

}  // namespace vevu::files
