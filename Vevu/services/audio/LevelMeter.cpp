/*
 * Adds up squared samples across calls and converts them to decibels once per full window, so the
 * size of the pieces does not change the readings.
 */
#include "Vevu/services/audio/LevelMeter.hpp"

#include <algorithm>
#include <cmath>

namespace vevu::audio {

namespace {

float decibelsOf(double meanSquare) noexcept {
    constexpr double fullScale = 32768.0;
    const double rms = std::sqrt(meanSquare) / fullScale;
    if (!(rms > 0)) return LevelMeter::floorDecibels;
    return std::max(static_cast<float>(20.0 * std::log10(rms)), LevelMeter::floorDecibels);
}

}  // namespace

void LevelMeter::add(std::span<const std::int16_t> samples) noexcept {
    for (const std::int16_t sample : samples) {
        const double value = sample;
        sumOfSquares_ += value * value;
        if (++counted_ == windowSamples) {
            // A steady 16384 has the mean square 268435456, an rms of 0.5 and so about -6.02 dB.
            lastWindow_ = decibelsOf(sumOfSquares_ / static_cast<double>(windowSamples));
            sumOfSquares_ = 0;
            counted_ = 0;
        }
    }
}

}  // namespace vevu::audio
