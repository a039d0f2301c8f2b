// The sound side of the recording player, a port: plays one audio file
// (QtAudioFilePlayer in the app; tests use a fake that logs), so that the
// player's copies can be tested without sound. Main thread only.
#pragma once

#include <filesystem>
#include <stdexcept>

namespace vevu::audio {

// The file could not be opened for playing.
class AudioPlaybackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AudioFilePlayer {
public:
    virtual ~AudioFilePlayer() = default;

    // Starts playing the file, in place of anything playing. Throws
    // AudioPlaybackError.
    virtual void play(const std::filesystem::path& file) = 0;
    // Stops and lets go of the file. Nothing when nothing plays.
    virtual void stop() noexcept = 0;
};

}  // namespace vevu::audio
