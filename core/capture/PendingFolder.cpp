#include "capture/PendingFolder.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include <string>
#include <system_error>
#include <utility>

namespace vevu::pending {
namespace {

namespace fs = std::filesystem;

// Owns one file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }

private:
    int fd_;
};

// O_NONBLOCK so that opening a named pipe planted in the folder returns at
// once instead of waiting for a writer; fstat then refuses it.
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

ReadResult failure(ReadProblem problem) { return ReadResult{std::nullopt, problem}; }

ReadProblem problemForOpenError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return ReadProblem::notFound;
        case EXDEV:  // RESOLVE_BENEATH: the path would leave the folder
            return ReadProblem::outsideFolder;
        default: return ReadProblem::unreadable;
    }
}

// Reads an opened file that must be a regular file of at most maxBytes.
ReadResult readOpened(const Descriptor& file, std::int64_t maxBytes) {
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return failure(ReadProblem::unreadable);
    if (!S_ISREG(info.st_mode)) return failure(ReadProblem::notRegularFile);
    if (info.st_size > maxBytes) return failure(ReadProblem::tooLarge);

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // The file may grow while it is read; one byte past the limit tells.
    const auto limit = static_cast<std::size_t>(maxBytes);
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > limit) return failure(ReadProblem::tooLarge);
            bytes.resize(std::min(limit + 1, bytes.size() + 65536));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failure(ReadProblem::unreadable);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit) return failure(ReadProblem::tooLarge);
    bytes.resize(filled);
    return ReadResult{std::move(bytes), ReadProblem::none};
}

// The kernel resolves the path and refuses any step (a "..", an absolute
// link) that would leave the folder, with no window between check and open.
int openBeneath(int folder, const std::string& relativePath) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kOpenFlags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, folder, relativePath.c_str(), &how, sizeof how));
}

std::int64_t usableLimit(std::int64_t maxBytes) { return maxBytes < 0 ? 0 : maxBytes; }

}  // namespace

bool isSafeRelativePath(std::string_view relativePath) {
    if (relativePath.empty() || relativePath.front() == '/') return false;
    if (relativePath.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        const std::size_t slash = relativePath.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? relativePath.size() : slash;
        if (relativePath.substr(start, end - start) == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

namespace detail {

ReadResult readResolvingPaths(const fs::path& folder, std::string_view relativePath, std::int64_t maxBytes) {
    if (!isSafeRelativePath(relativePath)) return failure(ReadProblem::unsafePath);
    std::error_code error;
    const fs::path base = fs::canonical(folder, error);
    if (error) return failure(ReadProblem::notFound);
    const fs::path target = fs::canonical(base / fs::path(std::string(relativePath)), error);
    if (error) return failure(ReadProblem::notFound);
    // Every link is resolved now; what is left must lie below the folder.
    const fs::path inside = target.lexically_relative(base);
    if (inside.empty() || inside == "." || *inside.begin() == "..") return failure(ReadProblem::outsideFolder);
    // O_NOFOLLOW: a link swapped in after the check is refused, not followed.
    const Descriptor file(::open(target.c_str(), kOpenFlags | O_NOFOLLOW));
    if (!file.valid()) return failure(errno == ELOOP ? ReadProblem::outsideFolder : problemForOpenError(errno));
    return readOpened(file, usableLimit(maxBytes));
}

}  // namespace detail

ReadResult read(const fs::path& folder, std::string_view relativePath, std::int64_t maxBytes) {
    if (!isSafeRelativePath(relativePath)) return failure(ReadProblem::unsafePath);
    const Descriptor base(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) return failure(problemForOpenError(errno));
    const Descriptor file(openBeneath(base.get(), std::string(relativePath)));
    if (!file.valid()) {
        // Kernels before 5.6, and sandboxes that filter the call.
        if (errno == ENOSYS || errno == EPERM) return detail::readResolvingPaths(folder, relativePath, maxBytes);
        return failure(problemForOpenError(errno));
    }
    return readOpened(file, usableLimit(maxBytes));
}

PendingInbox::FileReader reader(fs::path folder, std::int64_t maxBytes) {
    return [folder = std::move(folder), maxBytes](const PendingFile& file) {
        return read(folder, file.relativePath, maxBytes).bytes;
    };
}

}  // namespace vevu::pending
