// The app's microphone: the model's MicCapture over an AudioInput. Each
// recording is encoded while it runs into "vevu-<UUID>.m4a" in the private
// folder "vevu" / "Recordings" of the session's runtime folder (never the
// shared temporary folder), at 24,000 Hz mono and 32,000 bit/s.
//
//     MicRecorder mic(std::make_unique<QtAudioInput>(), clock);
//     mic.start();
//     ...
//     std::optional<RecordedClip> clip = mic.stop();  // the file is the taker's now
//
// - Its clock runs on the model's clock and stops while paused; a paused
//   recording takes no samples.
// - The recording's length is the samples encoded over the sample rate.
// - An input that goes away ends the recording as a stop would: the next
//   stop() hands over what was recorded. An encoder that fails (a full
//   disk) ends it with its file deleted: stop() hands over nothing.
// - Creating the recorder sweeps the recordings a crashed run left behind.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Vevu/model/ports/MicCapture.hpp"
#include "Vevu/services/audio/AudioFolders.hpp"
#include "Vevu/services/audio/AudioInput.hpp"
#include "Vevu/services/audio/LevelMeter.hpp"

namespace vevu {
class Clock;
}

namespace vevu::audio {

class RecordingWriter;

class MicRecorder final : public MicCapture {
public:
    static constexpr std::string_view folderName = "Recordings";
    // The app's own answer to "may we record?", when it asks more than
    // whether there is an input (the speech service's permission flow).
    using AccessCheck = std::function<async::Task<MicAccess>()>;

    MicRecorder(std::unique_ptr<AudioInput> input, const Clock& clock, RuntimeFolder runtimeFolder);

    // Without a check, whether there is an input to record from decides.
    void setAccessCheck(AccessCheck check) { accessCheck_ = std::move(check); }
    ~MicRecorder() override;
    MicRecorder(const MicRecorder&) = delete;
    MicRecorder& operator=(const MicRecorder&) = delete;

    async::Task<MicAccess> requestAccess() override;
    void start() override;
    void pause() override;
    bool resume() override;
    std::optional<RecordedClip> stop() override;
    void cancel() override;
    [[nodiscard]] std::optional<RecordingClock> clock() const override;
    std::optional<float> averagePower() override;
    [[nodiscard]] VoiceBudget budget(double now) const override;

    // "recording-2026-03-14T09-05-33.m4a": the local time `ms` in the
    // Gregorian calendar with Western digits, whatever the user's region.
    [[nodiscard]] static std::string clipName(double ms);

private:
    struct Recording;

    void takeFrames(std::span<const std::int16_t> samples);
    void endInput();

    std::unique_ptr<AudioInput> input_;
    AccessCheck accessCheck_;
    const Clock& clock_;
    RuntimeFolder runtimeFolder_;
    std::unique_ptr<Recording> recording_;
    // Tells a late call of an earlier recording's handlers from the
    // running one's.
    std::uint64_t lastRecordingId_ = 0;
};

// The recorder over the default audio input (Qt Multimedia) and the
// session's runtime folder, asking `access` (when given) before recording.
[[nodiscard]] std::unique_ptr<MicCapture> makeMicCapture(const Clock& clock, MicRecorder::AccessCheck access = {});

}  // namespace vevu::audio
