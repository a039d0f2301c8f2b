// The stopwatch of a voice recording: runs, pauses and resumes, and tells the
// seconds recorded. Times of day are ms since 1970; what it counts is
// seconds.
#pragma once

#include <optional>

namespace vevu {

struct RecordingClock {
    bool isPaused = false;
    double banked = 0;                   // seconds of the runs that have ended
    std::optional<double> runningSince;  // start of the current run; absent while paused

    // A running clock started at `startedAt`.
    explicit RecordingClock(double startedAt) : runningSince(startedAt) {}

    // The seconds recorded at `at`. A moment before the current run started
    // (the system clock went back) adds nothing.
    [[nodiscard]] double elapsed(double at) const;

    // Banks the current run. Nothing when already paused.
    void pause(double at);
    // Starts a new run. Nothing unless paused.
    void resume(double at);

    bool operator==(const RecordingClock&) const = default;
};

}  // namespace vevu
