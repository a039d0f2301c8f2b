// Reading and writing the JSON object of a settings file, shared by the
// store one process owns and the store two processes share.
#pragma once

#include <filesystem>

#include "model/JSONValue.hpp"

namespace vevu::detail {

struct StoredSettings {
    JSONObject values;
    // The file held something other than a JSON object.
    bool damaged = false;
};

// The file's values; a missing or unreadable file gives none, and so does a
// damaged one, which is reported as such.
[[nodiscard]] StoredSettings readSettings(const std::filesystem::path& path);

// Moves a damaged file to "<name>.damaged", replacing an older one, so that
// the next change cannot overwrite what may still be read by hand.
void keepDamagedSettingsAside(const std::filesystem::path& path);

// Writes the values whole (temporary file, flush, rename), 0600 in a folder
// made private. True when written; a failure is logged without the path, a
// key or a value.
[[nodiscard]] bool writeSettings(const std::filesystem::path& path, const JSONObject& values);

}  // namespace vevu::detail
