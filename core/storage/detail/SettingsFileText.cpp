#include "storage/detail/SettingsFileText.hpp"

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/log/Log.hpp"

namespace vevu::detail {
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

}  // namespace

StoredSettings readSettings(const fs::path& path) {
    const auto text = readText(path);
    if (!text) return {};
    auto json = JSONValue::tryParse(*text);
    if (!json || !json->isObject()) return {{}, true};
    return {std::move(*json->objectValue()), false};
}

void keepDamagedSettingsAside(const fs::path& path) {
    fs::path aside = path;
    aside += ".damaged";
    std::error_code failed;
    fs::rename(path, aside, failed);
    kLog.error(failed ? "The settings file is damaged and could not be moved aside."
                      : "The settings file is damaged; it was moved aside.");
}

bool writeSettings(const fs::path& path, const JSONObject& values) {
    try {
        // Every stored value survives JSON text: the stores check it.
        files::writeAtomically(path, toJSONText(JSONValue(values)));
        files::restrictFolderToOwner(path.parent_path());
        return true;
    } catch (const files::FileError&) {
        // The error names the path; the log gets a fixed text only.
        kLog.error("The settings file could not be written.");
    } catch (const fs::filesystem_error&) {
        kLog.error("The settings file could not be written.");
    }
    return false;
}

}  // namespace vevu::detail
