// Reads a recorded clip (any audio file libavformat opens; the recorder's
// are AAC in MPEG-4) as 16 kHz mono 16-bit samples, the form the speech
// engine listens to, a piece at a time.
//
//     ClipDecoder decoder(file);                 // throws ClipDecodeError
//     std::vector<std::int16_t> samples;
//     while (decoder.decodeMore(samples)) { ... }
//
// One thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace vevu::speech {

// The file cannot be opened or holds no audio the decoder reads.
class ClipDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ClipDecoder {
public:
    static constexpr int sampleRate = 16'000;

    explicit ClipDecoder(const std::filesystem::path& file);
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // Appends the samples of the next packet of the file (maybe none) to
    // `samples`; false once the file has ended and every sample is out.
    // Throws ClipDecodeError on a damaged file.
    bool decodeMore(std::vector<std::int16_t>& samples);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vevu::speech
