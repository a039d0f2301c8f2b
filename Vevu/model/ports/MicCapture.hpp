// The microphone of voice captures, a port: asks for access, records one
// clip at a time into a file, pauses and resumes, and tells the input level
// and how much the recording has written. The production form is the app's
// local services' recorder; tests use tests/support/FakeMicCapture.hpp.
//
//     const MicAccess access = co_await mic.requestAccess();
//     if (access.kind == MicAccess::Kind::allowed) mic.start();
//     ...
//     std::optional<RecordedClip> clip = mic.stop();
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Vevu/model/runtime/Task.hpp"
#include "capture/RecordingClock.hpp"
#include "capture/VoiceBudget.hpp"

namespace vevu {

// The answer of the permission flow. There is no system prompt on this
// desktop: the recorder answers from the input devices it finds.
struct MicAccess {
    enum class Kind {
        allowed,
        refused,    // the user said no when asked
        turnedOff,  // the microphone is turned off for the app
        notAsked,   // nobody could be asked; `diagnosis` tells why
    };
    Kind kind = Kind::allowed;
    std::string diagnosis;

    friend bool operator==(const MicAccess&, const MicAccess&) = default;
};

// A stopped recording: its file (which the taker deletes when it refuses
// the clip), the file's bytes, its length and the name the attachment gets
// ("recording-2026-03-14T09-05-33.m4a": the file itself has a name of its
// own).
struct RecordedClip {
    std::filesystem::path file;
    std::vector<std::uint8_t> bytes;
    double durationMs = 0;
    std::string filename;
};

// The recorder could not start.
class MicCaptureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class MicCapture {
public:
    virtual ~MicCapture() = default;

    // The permission flow; may keep a window in front while it runs.
    virtual async::Task<MicAccess> requestAccess() = 0;
    // Starts a new recording. Throws MicCaptureError.
    virtual void start() = 0;
    // Pause and resume the running recording; resume answers false when the
    // recorder could not go on (it stays paused).
    virtual void pause() = 0;
    virtual bool resume() = 0;
    // Ends the recording and hands its clip over; none when nothing was
    // recorded or the file cannot be read.
    virtual std::optional<RecordedClip> stop() = 0;
    // Ends the recording and deletes its file.
    virtual void cancel() = 0;
    // The running recording's stopwatch; none when nothing records.
    [[nodiscard]] virtual std::optional<RecordingClock> clock() const = 0;
    // The average power of the input's first channel in decibels after a
    // meter update; none when there is no recorder.
    virtual std::optional<float> averagePower() = 0;
    // The recording measured at `now` (ms since 1970): bytes written so far
    // and seconds recorded.
    [[nodiscard]] virtual VoiceBudget budget(double now) const = 0;
};

}  // namespace vevu
