/*
 * Starting a timer books a wake on the fake clock, the wake posts a step to the main executor, and
 * that step calls back only while the flag it shares with the timer is still set.
 */
#include "FakeClockTimers.hpp"

#include <utility>

namespace vevu::fixtures {

FakeClockTimer::FakeClockTimer(FakeClock& clock, exec::MainExecutor main) : clock_(clock), main_(std::move(main)) {}

FakeClockTimer::~FakeClockTimer() { stop(); }

void FakeClockTimer::start(std::chrono::milliseconds wait, std::function<void()> fire) {
    stop();
    fire_ = std::move(fire);
    // A step posted by an earlier start keeps its own cleared flag, so it cannot fire the new
    // callback.
    auto armed = std::make_shared<bool>(true);
    armed_ = armed;
    const auto deadline = clock_.continuousNow() + std::chrono::duration_cast<MonotonicTime::duration>(wait);
    wake_ = clock_.wakeAt(deadline, [this, armed, main = main_] {
        main([this, armed] {
            // The flag is read before any member, because the timer itself may be gone by now.
            if (!*armed) return;
            *armed = false;
            // The callback may start this timer again.
            const std::function<void()> firing = std::exchange(fire_, {});
            firing();
        });
    });
}

void FakeClockTimer::stop() {
    if (!armed_) return;
    if (*armed_) clock_.cancelWake(wake_);
    *armed_ = false;
    armed_.reset();
    fire_ = {};
}

bool FakeClockTimer::isActive() const { return armed_ && *armed_; }

OneShotTimerFactory fakeClockTimers(FakeClock& clock, exec::MainExecutor main) {
    return [&clock, main = std::move(main)] { return std::make_unique<FakeClockTimer>(clock, main); };
}

}  // namespace vevu::fixtures
