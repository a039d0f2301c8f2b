// An audio input that a test plays samples into: deliver() hands them to the
// recorder as the device would, unless the input is suspended or stopped;
// loseDevice() tells that the device went away. It can refuse to start or
// to resume, and say that there is no input at all.
//
//     auto input = std::make_unique<fixtures::FakeAudioInput>();
//     fixtures::FakeAudioInput& mic = *input;
//     audio::MicRecorder recorder(std::move(input), clock, runtimeFolder);
//     recorder.start();
//     mic.deliver(samples);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "Vevu/services/audio/AudioInput.hpp"

namespace vevu::fixtures {

class FakeAudioInput final : public audio::AudioInput {
public:
    std::optional<std::string> unavailable;  // the reason unavailableReason() gives
    bool startFails = false;
    bool resumeFails = false;

    int starts = 0;
    int startedRate = 0;

    [[nodiscard]] std::optional<std::string> unavailableReason() const override { return unavailable; }
    void start(int sampleRate, Handlers handlers) override {
        if (startFails) throw audio::AudioInputError("no input device");
        ++starts;
        startedRate = sampleRate;
        handlers_ = std::move(handlers);
        running_ = true;
        suspended_ = false;
    }
    void suspend() override { suspended_ = true; }
    bool resume() override {
        if (resumeFails) return false;
        suspended_ = false;
        return true;
    }
    void stop() noexcept override {
        running_ = false;
        handlers_ = {};
    }

    [[nodiscard]] bool running() const noexcept { return running_; }
    [[nodiscard]] bool suspended() const noexcept { return suspended_; }

    // Hands the samples over as the device would; false when nothing took
    // them (stopped or suspended).
    bool deliver(std::span<const std::int16_t> samples) {
        if (!running_ || suspended_ || !handlers_.frames) return false;
        const auto frames = handlers_.frames;
        frames(samples);
        return true;
    }
    void loseDevice() {
        if (!running_ || !handlers_.lost) return;
        const auto lost = handlers_.lost;
        lost();
    }

private:
    Handlers handlers_;
    bool running_ = false;
    bool suspended_ = false;
};

}  // namespace vevu::fixtures
