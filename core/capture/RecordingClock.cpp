/*
 * Keeps recorded time as the sum of ended runs plus the current one, so reading it changes
 * nothing.
 */
#include "capture/RecordingClock.hpp"

namespace vevu {
namespace {

double secondsOfRun(double from, double to) {
    const double seconds = (to - from) / 1000.0;
    return seconds > 0 ? seconds : 0;
}

}  // namespace

double RecordingClock::elapsed(double at) const {
    if (!runningSince) return banked;
    return banked + secondsOfRun(*runningSince, at);
}

void RecordingClock::pause(double at) {
    if (isPaused) return;
    // A run begun at 1000 and paused at 3500 banks 2.5 s.
    if (runningSince) banked += secondsOfRun(*runningSince, at);
    runningSince.reset();
    isPaused = true;
}

void RecordingClock::resume(double at) {
    if (!isPaused) return;
    runningSince = at;
    isPaused = false;
}

}  // namespace vevu
