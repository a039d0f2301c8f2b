// The listener's file, "listener.json" in the app's data folder: its bearer
// token and the captures queued while the vault was locked, so the file is
// private: written whole (temporary file, flush, rename) with mode 0600 in a
// folder of mode 0700. A file or folder left with wider bits by an older
// build is made private on the next write.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "inlets/ListenerState.hpp"

namespace vevu::ListenerFileStore {

inline constexpr std::string_view kFileName = "listener.json";
// The app's folder under the XDG data home, and the one the app uses against
// the local development services (same format, kept apart).
inline constexpr std::string_view kAppFolder = "Vevu";
inline constexpr std::string_view kLocalServicesFolder = "Vevu Local Services";

// The file's locations, in the order they are tried: the one file in the
// given folder of the XDG data home.
[[nodiscard]] std::vector<std::filesystem::path> fileURLs(std::string_view folder = kAppFolder);

// The first location whose file reads, decodes and holds a non-empty token;
// nothing otherwise (missing, unreadable or malformed files included).
[[nodiscard]] std::optional<ListenerState> read(const std::vector<std::filesystem::path>& locations = fileURLs());

// Writes the state to every location. Reports nothing: a state that cannot be
// encoded is not written, and a location that fails is skipped (and logged
// without its contents); the caller keeps its state in memory either way.
void write(const ListenerState& state, const std::vector<std::filesystem::path>& locations = fileURLs());

}  // namespace vevu::ListenerFileStore
