// Timers on the model's fake clock: a screen's debounce and the model's own
// waits move together when a test moves that one clock. A wait that ends is
// posted to the model's main executor and fires there, unless stopped or
// restarted first; a timer destroyed meanwhile is never called.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "forms/OneShotTimer.hpp"
#include "platform/exec/MainExecutor.hpp"
#include "support/FakeClock.hpp"

namespace vevu::fixtures {

class FakeClockTimer final : public OneShotTimer {
public:
    FakeClockTimer(FakeClock& clock, exec::MainExecutor main);
    ~FakeClockTimer() override;

    void start(std::chrono::milliseconds wait, std::function<void()> fire) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override;

private:
    FakeClock& clock_;
    exec::MainExecutor main_;
    // Cleared by stop(): a posted firing that finds it cleared does nothing.
    std::shared_ptr<bool> armed_;
    Clock::WakeId wake_{};
    std::function<void()> fire_;
};

[[nodiscard]] OneShotTimerFactory fakeClockTimers(FakeClock& clock, exec::MainExecutor main);

}  // namespace vevu::fixtures
