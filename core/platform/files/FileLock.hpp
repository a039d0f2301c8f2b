// An advisory lock on a file, held for as long as the object lives: the
// processes that change one shared file (the app and the widget host) take
// it in turn around each read-change-write. Every FileLock opens the file
// anew, so two in one process exclude each other too.
#pragma once

#include <filesystem>
#include <optional>

namespace vevu::files {

class FileLock {
public:
    // Waits until the lock is held. The lock file is made with mode 0600 when
    // it is missing (its folder must exist) and never removed. Throws
    // FileError when it cannot be opened or locked.
    explicit FileLock(const std::filesystem::path& lockFile);
    // Takes the lock only when no one holds it, without waiting: none when
    // another holder has it. Throws FileError as the waiting form does.
    [[nodiscard]] static std::optional<FileLock> tryLock(const std::filesystem::path& lockFile);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    // Holds an open descriptor; `wait` whether to wait for the lock. A
    // refused non-waiting lock leaves fd_ at -1.
    FileLock(const std::filesystem::path& lockFile, bool wait);

    int fd_;
};

}  // namespace vevu::files
