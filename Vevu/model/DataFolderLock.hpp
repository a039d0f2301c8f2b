// One app model per data folder: two processes on one folder would write
// the same vault parts and files over each other. The model holds an
// exclusive lock on "model.lock" in its data folder for its whole life.
#pragma once

#include <filesystem>
#include <stdexcept>

#include "platform/files/FileLock.hpp"

namespace vevu {

// Another model holds the data folder.
class DataFolderInUseError : public std::runtime_error {
public:
    explicit DataFolderInUseError(const std::filesystem::path& folder);
    [[nodiscard]] const std::filesystem::path& folder() const noexcept { return folder_; }

private:
    std::filesystem::path folder_;
};

// Makes the folder (0700) when it is missing and takes its lock without
// waiting. Throws DataFolderInUseError when another holder has it, and
// files::FileError when the folder or the lock file cannot be made.
[[nodiscard]] files::FileLock lockDataFolder(const std::filesystem::path& folder);

}  // namespace vevu
