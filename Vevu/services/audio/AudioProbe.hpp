// Whether a file holds audio that can be played: read by libavformat, with
// an audio stream whose codec is at hand. Qt's player tells of a file it
// cannot open only later, on its event loop; the player asks here first so
// that a broken recording is refused while the caller still waits.
#pragma once

#include <filesystem>

namespace vevu::audio {

[[nodiscard]] bool holdsPlayableAudio(const std::filesystem::path& file) noexcept;

}  // namespace vevu::audio
