// The input level of a recording: the root mean square of the last whole
// metering window of samples, in decibels relative to full scale (a
// full-scale square wave reads 0, a full-scale sine about -3). Before the
// first window ends, and for silence, it reads `floorDecibels`.
#pragma once

#include <cstdint>
#include <span>

namespace vevu::audio {

class LevelMeter {
public:
    // One encoder frame of the voice format: about 43 ms at 24 kHz.
    static constexpr std::int64_t windowSamples = 1024;
    static constexpr float floorDecibels = -160.0F;

    void add(std::span<const std::int16_t> samples) noexcept;
    [[nodiscard]] float averagePower() const noexcept { return lastWindow_; }

private:
    double sumOfSquares_ = 0;
    std::int64_t counted_ = 0;
    float lastWindow_ = floorDecibels;
};

}  // namespace vevu::audio
