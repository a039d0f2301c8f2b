#include "Vevu/shell/poll/ClockPollTimers.hpp"

#include <chrono>
#include <cmath>
#include <utility>

namespace vevu::poll {
namespace {

// The wait as a duration of the continuous clock; the poll's intervals are
// minutes at most, so anything beyond a day (or not a number) is a caller's
// mistake that is held to a day rather than overflowing the clock.
MonotonicTime::duration waitOf(double seconds) {
    constexpr double longest = 86'400;
    if (!(seconds > 0)) return MonotonicTime::duration::zero();
    const double bounded = std::isfinite(seconds) && seconds < longest ? seconds : longest;
    return std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(bounded));
}

class ClockTimer final : public PollTimer {
public:
    ClockTimer(Clock& clock, exec::MainExecutor main, double seconds, std::function<void()> fire)
        : clock_(clock), armed_(std::make_shared<bool>(true)) {
        // The wake-up only posts; the turn it posts asks whether the timer
        // still stands, since a stop may come between the two.
        std::weak_ptr<bool> armed = armed_;
        wake_ = clock_.wakeAt(clock_.continuousNow() + waitOf(seconds),
                              [main = std::move(main), armed, fire = std::move(fire)] {
                                  main([armed, fire] {
                                      const auto stillArmed = armed.lock();
                                      if (stillArmed && *stillArmed) {
                                          *stillArmed = false;
                                          fire();
                                      }
                                  });
                              });
    }
    ~ClockTimer() override {
        *armed_ = false;
        clock_.cancelWake(wake_);
    }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

private:
    Clock& clock_;
    std::shared_ptr<bool> armed_;
    Clock::WakeId wake_ = 0;
};

}  // namespace

std::unique_ptr<PollTimer> ClockPollTimers::start(double seconds, std::function<void()> fire) {
    return std::make_unique<ClockTimer>(clock_, main_, seconds, std::move(fire));
}

}  // namespace vevu::poll
