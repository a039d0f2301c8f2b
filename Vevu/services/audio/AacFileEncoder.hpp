// Mono 16-bit samples encoded as AAC and written as MPEG-4 audio (.m4a)
// into an open file, through libavcodec and libavformat. The file is
// written as it goes (no "faststart" move of the index to the front), so it
// grows while recording and its size tells how much is written; the index
// follows at finish().
//
//     AacFileEncoder encoder(fd, 24'000, 32'000);
//     encoder.encode(samples);   // any number of times, pieces of any size
//     encoder.finish();          // the rest, the index, flushed to disk
//
// One thread at a time. The file descriptor stays the caller's.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace vevu::audio {

// The encoder could not be set up or could not write (a full disk): the
// file holds no usable recording.
class AudioEncodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AacFileEncoder {
public:
    // Sets up the encoder and writes the file's header into `fd`, which is
    // open for writing and seeking. Throws AudioEncodeError.
    AacFileEncoder(int fd, int sampleRate, std::int64_t bitRate);
    ~AacFileEncoder();
    AacFileEncoder(const AacFileEncoder&) = delete;
    AacFileEncoder& operator=(const AacFileEncoder&) = delete;

    // Encodes these samples after the earlier ones. Throws AudioEncodeError.
    void encode(std::span<const std::int16_t> samples);
    // Encodes what is left, writes the index and flushes the file to disk.
    // Nothing may be encoded afterwards. Throws AudioEncodeError.
    void finish();
    // The samples handed to the codec so far.
    [[nodiscard]] std::int64_t samplesEncoded() const noexcept;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace vevu::audio
