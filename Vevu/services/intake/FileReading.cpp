#include "Vevu/services/intake/FileReading.hpp"

#include <QString>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Vevu/services/intake/MimeTypes.hpp"
#include "storage/AttachmentRules.hpp"

namespace vevu::intake {
namespace {

using Loaded = FileIntake::Loaded;

Loaded refused(std::string sentence) { return Loaded{std::nullopt, std::move(sentence)}; }

// Closes the descriptor on every way out.
class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& file)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    [[nodiscard]] int fd() const { return fd_; }

private:
    int fd_;
};

// What the size check says of a file of `size` bytes; none when it passes.
std::optional<std::string> sizeRefusal(const std::string& name, off_t size) {
    if (size == 0) return emptyFileText(name);
    if (size > AttachmentRules::maxBytes) return overLimitText(name);
    return std::nullopt;
}

// Exactly `size` bytes, or none when the file ends early, holds more, or a
// read fails.
std::optional<std::vector<std::uint8_t>> readExactly(int fd, off_t size) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled != static_cast<std::size_t>(size)) return std::nullopt;
    bytes.pop_back();
    return bytes;
}

}  // namespace

std::string emptyFileText(const std::string& name) { return name + " is empty."; }

std::string overLimitText(const std::string& name) {
    return name + " is over " + AttachmentRules::formatBytes(AttachmentRules::maxBytes) + ".";
}

std::string unreadableText(const std::string& name) { return "Could not read " + name + "."; }

std::string displayName(const std::filesystem::path& file) {
    std::filesystem::path last = file.filename();
    if (last.empty()) last = file.parent_path().filename();  // "folder/"
    const std::string& raw = last.native();
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toStdString();
}

Loaded loadFile(const std::filesystem::path& file) { return loadFile(file, {}); }

Loaded loadFile(const std::filesystem::path& file, const std::function<void()>& afterSizeCheck) {
    const std::string name = displayName(file);
    if (name == ".DS_Store") return {};

    // The path first, so that a special file is never opened: opening a
    // device may act on it, and a FIFO would wait for a writer.
    struct stat byPath {};
    if (::stat(file.c_str(), &byPath) == 0) {
        if (S_ISDIR(byPath.st_mode)) return {};
        if (!S_ISREG(byPath.st_mode)) return refused(unreadableText(name));
        if (auto refusal = sizeRefusal(name, byPath.st_size)) return refused(std::move(*refusal));
    }

    // Then the descriptor itself: what is read is what was measured, even
    // when the path was swapped meanwhile.
    const OpenFile opened(file);
    struct stat byDescriptor {};
    if (opened.fd() < 0 || ::fstat(opened.fd(), &byDescriptor) != 0) return refused(unreadableText(name));
    if (S_ISDIR(byDescriptor.st_mode)) return {};
    if (!S_ISREG(byDescriptor.st_mode)) return refused(unreadableText(name));
    if (auto refusal = sizeRefusal(name, byDescriptor.st_size)) return refused(std::move(*refusal));
    if (afterSizeCheck) afterSizeCheck();

    std::optional<std::vector<std::uint8_t>> bytes = readExactly(opened.fd(), byDescriptor.st_size);
    if (!bytes) return refused(unreadableText(name));
    return Loaded{IncomingAttachment{name, mimeTypeForFilename(name), std::move(*bytes), std::nullopt, std::nullopt},
                  std::nullopt};
}

}  // namespace vevu::intake
