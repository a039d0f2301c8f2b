#include "storage/SettingsFile.hpp"

#include <utility>

#include "platform/files/Folders.hpp"
#include "platform/files/TemporaryFiles.hpp"
#include "storage/detail/SettingsFileText.hpp"

namespace vevu {
namespace fs = std::filesystem;
namespace {

// The stored values; a damaged file is moved aside and gives none. The store
// owns the file, so no write of it is under way: what killed writes left is
// removed now rather than at the next change, which may never come.
JSONObject load(const fs::path& path) {
    files::removeTemporaryFilesOf(path);
    detail::StoredSettings stored = detail::readSettings(path);
    if (stored.damaged) detail::keepDamagedSettingsAside(path);
    return std::move(stored.values);
}

}  // namespace

SettingsFile::SettingsFile(fs::path path) : SettingsFile(path, load(path)) {}

SettingsFile::SettingsFile(fs::path path, JSONObject values)
    : MemorySettingsStore(std::move(values)), path_(std::move(path)) {}

fs::path SettingsFile::defaultPath(std::string_view appFolder) { return files::dataHome() / appFolder / kFileName; }

void SettingsFile::didChange(const JSONObject& values) { (void)detail::writeSettings(path_, values); }

}  // namespace vevu
