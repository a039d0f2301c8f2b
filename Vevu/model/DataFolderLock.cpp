/*
 * Makes the data folder and takes the lock inside it, turning a lock held elsewhere into an error
 * that names the folder.
 */
#include "Vevu/model/DataFolderLock.hpp"

#include <cerrno>
#include <optional>

#include <sys/stat.h>

#include "platform/files/AtomicFile.hpp"

namespace vevu {

DataFolderInUseError::DataFolderInUseError(const std::filesystem::path& folder)
    : std::runtime_error("another Vevu uses the data folder " + folder.string()), folder_(folder) {}

files::FileLock lockDataFolder(const std::filesystem::path& folder) {
    std::error_code made;
    std::filesystem::create_directories(folder.parent_path(), made);
    // A failure to make the parents surfaces here, as mkdir then fails too; a folder already there
    // keeps its mode.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw files::FileError("make folder", folder, errno);
    std::optional<files::FileLock> lock = files::FileLock::tryLock(folder / "model.lock");
    if (!lock) throw DataFolderInUseError(folder);
    return std::move(*lock);
}

}  // namespace vevu
