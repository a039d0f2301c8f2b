// The settings that the app and the widget host share: the requests to start
// a voice capture or focus the composer, and the brain widget captures go
// to. One JSON object in "shared-settings.json" in the app's data folder,
// which both processes open.
//
// Unlike SettingsFile, nothing is kept in memory, since the other process
// changes the file too: every read reads the file, and every change reads it
// again, changes its key and writes it whole, holding a lock on
// "<name>.lock" beside it, so that changes of the two processes never undo
// each other. Readers take no lock: the file is replaced by a rename, so
// they see it before a change or after, never in between.
//
// A damaged file reads as empty and is moved aside by the next change; a
// change that cannot be written is lost and logged without its key or
// value. Every call is safe from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "model/JSONValue.hpp"
#include "storage/SettingsStore.hpp"

namespace vevu {

class SharedSettingsFile final : public SettingsStore {
public:
    static constexpr std::string_view kFileName = "shared-settings.json";

    explicit SharedSettingsFile(std::filesystem::path path);

    // "shared-settings.json" in the app's folder of the XDG data home.
    [[nodiscard]] static std::filesystem::path defaultPath(std::string_view appFolder = "Vevu");

    [[nodiscard]] std::optional<JSONValue> value(std::string_view key) const override;
    void setValue(std::string_view key, JSONValue value) override;
    void remove(std::string_view key) override;

    // Every key and its value, as the file holds them now.
    [[nodiscard]] JSONObject values() const;

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    // Reads, edits and writes the file under its lock; `edit` tells whether
    // it changed anything, and so does the answer.
    bool change(const std::function<bool(JSONObject& values)>& edit);

    std::filesystem::path path_;
};

}  // namespace vevu
