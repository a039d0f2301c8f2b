/*
 * Keeps settings in a file that is read afresh on every call, with no copy in memory. Both kinds
 * of change go through one read, edit and write cycle under a lock file, and listeners are told
 * after that lock is released. Reads go straight to the file without the lock.
 */
#include "storage/SharedSettingsFile.hpp"

#include <memory>
#include <string>
#include <utility>

#include "model/JSONErrors.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/FileLock.hpp"
#include "platform/files/Folders.hpp"
#include "platform/log/Log.hpp"
#include "storage/detail/SettingsFileText.hpp"

namespace vevu {
namespace fs = std::filesystem;
namespace {

constexpr log::Logger kLog("settings");

// The lock sits on a file of its own because a write replaces the settings file by a rename, and a
// lock on the replaced file would not hold back someone opening the new one.
fs::path lockFileOf(const fs::path& path) {
    fs::path lock = path;
    lock += ".lock";
    return lock;
}

// The lock on the file, or none when it cannot be taken: the change is then
// made without it rather than lost.
std::unique_ptr<files::FileLock> lockFor(const fs::path& path) {
    try {
        files::makePrivateFolder(path.parent_path());
        return std::make_unique<files::FileLock>(lockFileOf(path));
    } catch (const files::FileError&) {
        kLog.error("The shared settings file could not be locked.");
        return nullptr;
    }
}

}  // namespace

SharedSettingsFile::SharedSettingsFile(fs::path path) : path_(std::move(path)) {}

fs::path SharedSettingsFile::defaultPath(std::string_view appFolder) {
    return files::dataHome() / appFolder / kFileName;
}

JSONObject SharedSettingsFile::values() const { return detail::readSettings(path_).values; }

std::optional<JSONValue> SharedSettingsFile::value(std::string_view key) const {
    JSONObject stored = values();
    if (JSONValue* found = stored.find(key)) return std::move(*found);
    return std::nullopt;
}

void SharedSettingsFile::setValue(std::string_view key, JSONValue value) {
    // Null is handed to remove, so listeners hear of it only if the key held something.
    if (value.isNull()) {
        remove(key);
        return;
    }
    // Checked before the file is opened for change, so a refused value leaves it untouched.
    if (!value.survivesJSONText()) throw JSONEncodeError(JSONEncodeError::Kind::nonFiniteNumber);
    const bool changed = change([&](JSONObject& values) {
        values.set(std::string(key), std::move(value));
        return true;
    });
    if (changed) notifyChanged(key);
}

void SharedSettingsFile::remove(std::string_view key) {
    if (change([&](JSONObject& values) { return values.erase(key); })) notifyChanged(key);
}

bool SharedSettingsFile::change(const std::function<bool(JSONObject& values)>& edit) {
    bool edited = false;
    {
        const auto lock = lockFor(path_);
        detail::StoredSettings stored = detail::readSettings(path_);
        if (stored.damaged) detail::keepDamagedSettingsAside(path_);
        edited = edit(stored.values);
        // An edit that changed nothing skips the write, unless the damaged file was just moved
        // aside: then a fresh one takes its place.
        if (edited || stored.damaged) (void)detail::writeSettings(path_, stored.values);
    }
    return edited;
}

}  // namespace vevu
