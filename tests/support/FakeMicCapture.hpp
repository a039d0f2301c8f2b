// The microphone as the app model's tests script it, on the fake clock: the
// permission flow's answer, whether the recorder starts or resumes, the
// input level, the bytes the running recording has written, and the size
// of the clip a stop hands over, written as a real file in `folder` so that
// a test sees whether the model deleted it.
//
//     auto& mic = static_cast<fixtures::FakeMicCapture&>(*model->mic);
//     mic.clipBytes = 199;                               // the next stop's clip
//     mic.whileAsked = [&] { held = model->holdsPanel.get(); };
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Vevu/model/ports/MicCapture.hpp"
#include "support/FakeClock.hpp"

namespace vevu::fixtures {

class FakeMicCapture final : public MicCapture {
public:
    FakeMicCapture(FakeClock& clock, std::filesystem::path folder) : clock_(clock), folder_(std::move(folder)) {}

    MicAccess access;                  // the permission flow's answer
    std::function<void()> whileAsked;  // runs inside the flow, before it answers
    bool startFails = false;
    bool resumeFails = false;
    std::optional<std::int64_t> clipBytes = 4'000;  // none: the stop finds no clip
    double clipDurationMs = 1'000;
    std::int64_t bytesWritten = 0;  // what budget() reports
    std::optional<float> power;     // none: no recorder to meter

    int starts = 0;
    int cancels = 0;
    std::vector<std::filesystem::path> clipFiles;  // every clip handed over

    async::Task<MicAccess> requestAccess() override {
        if (whileAsked) whileAsked();
        co_return access;
    }
    void start() override {
        if (startFails) throw MicCaptureError("no input device");
        ++starts;
        running_.emplace(clock_.nowMillis());
    }
    void pause() override {
        if (running_) running_->pause(clock_.nowMillis());
    }
    bool resume() override {
        if (resumeFails) return false;
        if (running_) running_->resume(clock_.nowMillis());
        return true;
    }
    std::optional<RecordedClip> stop() override {
        running_.reset();
        if (!clipBytes) return std::nullopt;
        std::filesystem::create_directories(folder_);
        const auto file = folder_ / ("Recording " + std::to_string(clipFiles.size() + 1) + ".m4a");
        const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*clipBytes), 0x61);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        clipFiles.push_back(file);
        return RecordedClip{file, bytes, clipDurationMs, file.filename().string()};
    }
    void cancel() override {
        ++cancels;
        running_.reset();
    }
    [[nodiscard]] std::optional<RecordingClock> clock() const override { return running_; }
    std::optional<float> averagePower() override { return running_ ? power : std::nullopt; }
    [[nodiscard]] VoiceBudget budget(double now) const override {
        return VoiceBudget(bytesWritten, running_ ? running_->elapsed(now) : 0);
    }

private:
    FakeClock& clock_;
    std::filesystem::path folder_;
    std::optional<RecordingClock> running_;
};

}  // namespace vevu::fixtures
