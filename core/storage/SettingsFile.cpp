#include "storage/SettingsFile.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/Folders.hpp"
#include "platform/log/Log.hpp"

namespace vevu {
namespace fs = std::filesystem;
namespace {

constexpr log::Logger kLog("settings");

// The file's text; absent when there is no file, or it cannot be read.
std::optional<std::string> readText(const fs::path& path) {
    try {
        return files::readFile(path);
    } catch (const files::FileError& error) {
        if (error.errorNumber() != ENOENT) kLog.error("The settings file could not be read.");
        return std::nullopt;
    }
}

void keepAside(const fs::path& path) {
    fs::path aside = path;
    aside += ".damaged";
    std::error_code failed;
    fs::rename(path, aside, failed);
    kLog.error(failed ? "The settings file is damaged and could not be moved aside."
                      : "The settings file is damaged; it was moved aside.");
}

// The stored values; a damaged file is moved aside and gives none.
JSONObject load(const fs::path& path) {
    const auto text = readText(path);
    if (!text) return {};
    auto json = JSONValue::tryParse(*text);
    if (!json || !json->isObject()) {
        keepAside(path);
        return {};
    }
    return std::move(*json->objectValue());
}

}  // namespace

SettingsFile::SettingsFile(fs::path path) : SettingsFile(path, load(path)) {}

SettingsFile::SettingsFile(fs::path path, JSONObject values)
    : MemorySettingsStore(std::move(values)), path_(std::move(path)) {}

fs::path SettingsFile::defaultPath(std::string_view appFolder) { return files::dataHome() / appFolder / kFileName; }

void SettingsFile::didChange(const JSONObject& values) {
    try {
        // Every stored value survives JSON text: setValue checked it.
        files::writeAtomically(path_, toJSONText(JSONValue(values)));
        files::restrictFolderToOwner(path_.parent_path());
    } catch (const files::FileError&) {
        // The error names the path; the log gets a fixed text only.
        kLog.error("The settings file could not be written.");
    } catch (const fs::filesystem_error&) {
        kLog.error("The settings file could not be written.");
    }
}

}  // namespace vevu
