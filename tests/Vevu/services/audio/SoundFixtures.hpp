// Samples for the recorder's tests: spoken English made by espeak-ng and
// turned into 24 kHz mono 16-bit samples by sox (made at test time, so no
// recording lies in the tree), plain square waves, and a decoder that reads
// a recording back with libavformat.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace vevu::fixtures::sound {

// The phrase spoken at 24,000 Hz, mono, 16-bit; none, with `whyNot` set,
// when espeak-ng or sox is missing or fails. `work` is a folder of the
// test's own.
[[nodiscard]] std::optional<std::vector<std::int16_t>> spokenSamples(const std::filesystem::path& work,
                                                                     const std::string& phrase, std::string& whyNot);

// `count` samples of a square wave at `amplitude` (0 ... 32767), 100 Hz at
// 24 kHz.
[[nodiscard]] std::vector<std::int16_t> squareWave(std::int64_t count, std::int16_t amplitude);

// What a recording holds, as libavformat and libavcodec read it.
struct DecodedAudio {
    std::string codec;  // "aac"
    int channels = 0;
    int sampleRate = 0;
    std::int64_t samples = 0;  // decoded samples per channel
};
// Throws std::runtime_error when the file does not open or decode.
[[nodiscard]] DecodedAudio decode(const std::filesystem::path& file);

// Lets no file of this process grow past `bytes` while it lives: writes
// beyond fail with EFBIG, as they fail with ENOSPC on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Hands `samples` to `deliver` in pieces of `piece` samples, the way an
// input delivers them.
template <typename Deliver>
void inPieces(std::span<const std::int16_t> samples, std::size_t piece, Deliver&& deliver) {
    for (std::size_t at = 0; at < samples.size(); at += piece) {
        deliver(samples.subspan(at, std::min(piece, samples.size() - at)));
    }
}

}  // namespace vevu::fixtures::sound
