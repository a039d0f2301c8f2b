// Timers that wait on a clock the test moves by hand: no test sleeps, and
// every wait ends exactly when the test says.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "forms/OneShotTimer.hpp"

namespace vevu::fixtures {

class ManualTimer;

// Outlives every timer it made.
class ManualClock {
public:
    ManualClock() = default;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    ~ManualClock();

    // Makes timers on this clock.
    [[nodiscard]] OneShotTimerFactory factory();

    // Moves the clock on, firing each wait that ends on the way, in the order
    // they end (a wait started by a firing one fires too if it ends in time).
    void advance(std::chrono::milliseconds by);

    [[nodiscard]] std::chrono::milliseconds now() const { return now_; }
    // How many timers are waiting.
    [[nodiscard]] int waiting() const;

private:
    friend class ManualTimer;
    [[nodiscard]] ManualTimer* nextDueBy(std::chrono::milliseconds time) const;

    std::chrono::milliseconds now_{0};
    std::vector<ManualTimer*> timers_;
};

class ManualTimer final : public OneShotTimer {
public:
    explicit ManualTimer(ManualClock& clock);
    ~ManualTimer() override;

    void start(std::chrono::milliseconds wait, std::function<void()> fire) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override { return deadline_.has_value(); }

    [[nodiscard]] std::optional<std::chrono::milliseconds> deadline() const { return deadline_; }
    // Ends the wait: clears it, then runs its callback.
    void fire();

private:
    ManualClock& clock_;
    std::optional<std::chrono::milliseconds> deadline_;
    std::function<void()> fire_;
};

}  // namespace vevu::fixtures
