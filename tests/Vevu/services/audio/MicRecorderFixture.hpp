// A recorder over the fake input and the fake clock, recording into a
// runtime folder of the test's own, with helpers that play audio while the
// clock moves along with it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "SoundFixtures.hpp"
#include "Vevu/model/vault/PrivateRuntimeFolder.hpp"
#include "Vevu/services/audio/LevelMeter.hpp"
#include "Vevu/services/audio/MicRecorder.hpp"
#include "support/FakeAudioInput.hpp"
#include "support/FakeClock.hpp"
#include "support/TempFolder.hpp"

namespace vevu::fixtures::sound {

inline constexpr std::int64_t kVoiceRate = 24'000;

class MicRecorderTest : public ::testing::Test {
protected:
    TempFolder runtime{"vevu-mic"};
    FakeClock clock;
    FakeAudioInput* input = nullptr;
    std::unique_ptr<audio::MicRecorder> mic = makeRecorder();

    std::unique_ptr<audio::MicRecorder> makeRecorder() {
        auto fake = std::make_unique<FakeAudioInput>();
        input = fake.get();
        return std::make_unique<audio::MicRecorder>(std::move(fake), clock, [this] { return runtime.path(); });
    }

    [[nodiscard]] std::filesystem::path recordings() const {
        return privatefolder::in(runtime.path(), audio::MicRecorder::folderName);
    }

    [[nodiscard]] std::vector<std::filesystem::path> recordingFiles() const {
        std::vector<std::filesystem::path> files;
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(recordings(), missing))
            files.push_back(entry.path());
        return files;
    }

    // `seconds` of a square wave, one metering window at a time, the clock
    // moving with the samples.
    void play(double seconds, std::int16_t amplitude = 8'000) {
        const auto windows =
            static_cast<std::int64_t>(std::llround(seconds * kVoiceRate / audio::LevelMeter::windowSamples));
        const std::vector<std::int16_t> window = squareWave(audio::LevelMeter::windowSamples, amplitude);
        for (std::int64_t i = 0; i < windows; ++i) {
            input->deliver(window);
            clock.advance(static_cast<double>(audio::LevelMeter::windowSamples) / kVoiceRate);
        }
    }
};

}  // namespace vevu::fixtures::sound
