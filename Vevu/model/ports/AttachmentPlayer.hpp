// The playback of recordings, a port: the model hands it a recording's
// clear bytes to play, and stops it when the vault locks or the account's
// data goes away. One recording plays at a time. Main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vevu {

// Why a recording did not play: its clear copy could not be written, or the
// audio player could not open it.
class AttachmentPlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AttachmentPlayer {
public:
    virtual ~AttachmentPlayer() = default;

    // Stops what plays, then plays these bytes from a temporary clear copy
    // of its own named after the file name's extension; returns once the
    // playback has started. Throws AttachmentPlayerError; the earlier
    // playback has been stopped then too.
    virtual void play(const std::vector<std::uint8_t>& data, const std::string& filename) = 0;
    // Stops any playback and removes its temporary clear copy. Nothing when
    // nothing plays; never fails.
    virtual void stop() = 0;
};

}  // namespace vevu
