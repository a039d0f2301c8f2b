#include "storage/VaultSaveJournal.hpp"

#include <system_error>

#include <unistd.h>

#include "model/JSONErrors.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/files/RegularFile.hpp"
#include "platform/files/TemporaryFiles.hpp"

namespace vevu::VaultSaveJournal {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPartExtension = ".json";

// A part file directly in the folder: "<name>.json" without a separator (nor
// a NUL, which would end the name early).
bool isPartFileName(std::string_view name) {
    return name.ends_with(kPartExtension) && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isSaveRename(const Rename& rename) {
    return isPartFileName(rename.to) && files::temporaryFileTarget(rename.from) == rename.to;
}

std::optional<Rename> decodeRename(const JSONValue& json) {
    const JSONObjectReader in(json);
    Rename rename{in.required<std::string>("from"), in.required<std::string>("to")};
    if (!isSaveRename(rename)) return std::nullopt;
    return rename;
}

bool entryExists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

}  // namespace

std::string encode(const std::vector<Rename>& renames) {
    JSONArray list;
    list.reserve(renames.size());
    for (const Rename& rename : renames)
        list.push_back(JSONValue(JSONObject{{"from", rename.from}, {"to", rename.to}}));
    return toJSONText(JSONValue(JSONObject{{"renames", JSONValue(std::move(list))}}));
}

std::optional<std::vector<Rename>> decode(std::string_view text) {
    const std::optional<JSONValue> json = JSONValue::tryParse(text);
    if (!json) return std::nullopt;
    try {
        const JSONObjectReader in(*json);
        std::vector<Rename> renames;
        for (const JSONValue& element : in.required<JSONArray>("renames")) {
            std::optional<Rename> rename = decodeRename(element);
            if (!rename) return std::nullopt;
            renames.push_back(std::move(*rename));
        }
        return renames;
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

Outcome finish(const fs::path& folder) {
    const fs::path journal = folder / fileName;
    const std::optional<std::string> text = files::readRegularFile(journal);
    // A journal that cannot be read now may be read later; an entry of that
    // name that is no file (a folder, a link) was never written here.
    if (!text) return files::isRegularFile(journal) ? Outcome::stuck : Outcome::none;
    const std::optional<std::vector<Rename>> renames = decode(*text);
    if (!renames) {
        // Written whole or not at all, so this is no journal of a save: its
        // temporary files, if any, go with the other leftovers.
        ::unlink(journal.c_str());
        return Outcome::dropped;
    }
    try {
        for (const Rename& rename : *renames) {
            // Gone: renamed before the save was cut short.
            if (entryExists(folder / rename.from)) files::renameFile(folder / rename.from, folder / rename.to);
        }
        files::syncFolder(folder);
    } catch (const files::FileError&) {
        return Outcome::stuck;
    }
    if (::unlink(journal.c_str()) != 0) return Outcome::stuck;
    return Outcome::finished;
}

}  // namespace vevu::VaultSaveJournal
