// The timers of the cloud poll, a port: one-shot timers that call back on
// the main thread once their time is up, and never after they are gone.
//
//     std::unique_ptr<PollTimer> timer = timers.start(60, [] { beat(); });
//     timer.reset();   // stopped: the callback never runs
//
// The app's are ClockPollTimers, over the model's continuous clock.
#pragma once

#include <functional>
#include <memory>

namespace vevu::poll {

// An armed timer; destroying it stops it.
class PollTimer {
public:
    virtual ~PollTimer() = default;
};

class PollTimers {
public:
    virtual ~PollTimers() = default;
    // Calls `fire` once on the main thread after `seconds` (at once for 0,
    // below 0 or not finite), unless the timer is destroyed first.
    [[nodiscard]] virtual std::unique_ptr<PollTimer> start(double seconds, std::function<void()> fire) = 0;
};

}  // namespace vevu::poll
