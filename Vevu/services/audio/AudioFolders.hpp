// The private folders of clear audio (recordings, playback copies) in the
// session's runtime folder, for the recorder and the player, each of which
// is made once per process and owns its folder.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace vevu::audio {

// The session's runtime folder (files::runtimeFolder() in the app), asked
// each time a folder is needed; it may throw when the folder is refused.
using RuntimeFolder = std::function<std::filesystem::path()>;

// The folder's clear audio is not safe to write: no runtime folder, or a
// folder on the way that is not a real folder of ours with mode 0700.
class AudioFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "vevu" / `name` in the runtime folder, made private where missing and
// checked. Throws AudioFolderError.
[[nodiscard]] std::filesystem::path readyAudioFolder(const RuntimeFolder& runtimeFolder, std::string_view name);

// Removes "vevu" / `name` whole: at launch it holds only what a run that
// ended without cleaning up left. Never fails.
void sweepAudioFolder(const RuntimeFolder& runtimeFolder, std::string_view name) noexcept;

}  // namespace vevu::audio
