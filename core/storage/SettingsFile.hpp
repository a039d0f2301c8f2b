// The app's settings store on disk: one JSON object of every key and its
// value, read once when the store opens and written whole after every change
// (temporary file, flush, rename), with mode 0600 in a folder of mode 0700,
// since some values (queued nudges, say) carry what the user wrote.
//
// - A missing file opens an empty store.
// - A file that is not a JSON object (damaged, cut short) is moved aside to
//   "<name>.damaged", replacing an older one, so that the next change cannot
//   overwrite what may still be read by hand; the store opens empty.
// - A change that cannot be written (a full disk, a folder taken away) still
//   holds in memory for the life of the store and is logged without its
//   key or value; the next change that can be written carries it.
//
// One process owns the file: a second store on the same file sees the
// first one's changes only when it opens.
#pragma once

#include <filesystem>
#include <string_view>

#include "storage/MemorySettingsStore.hpp"

namespace vevu {

class SettingsFile final : public MemorySettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.json";

    explicit SettingsFile(std::filesystem::path path);

    // "settings.json" in the app's folder of the XDG data home: "Vevu", or
    // "Vevu Local Services" when the app runs against the local services.
    [[nodiscard]] static std::filesystem::path defaultPath(std::string_view appFolder = "Vevu");

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    SettingsFile(std::filesystem::path path, JSONObject values);
    void didChange(const JSONObject& values) override;

    std::filesystem::path path_;
};

}  // namespace vevu
