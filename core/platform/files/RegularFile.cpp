/*
 * Reads whole files, or tests for them, while refusing whatever is not a regular file; failure of
 * any kind comes back as an empty optional or false, without the cause.
 */
#include "platform/files/RegularFile.hpp"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/detail/Descriptor.hpp"

namespace vevu::files {

using detail::Descriptor;

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK keeps open() from waiting for a writer on a pipe; the type
    // test below then refuses it.
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;
    struct stat info {};
    // The open descriptor is tested, not the path, so the file tested is the file read even if the
    // name is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;

    std::string contents;
    // The size is only a hint for the allocation: the loop reads until read() gives 0, so a file
    // that grows or shrinks still ends properly.
    if (info.st_size > 0) contents.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    return contents;
}

bool isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace vevu::files
