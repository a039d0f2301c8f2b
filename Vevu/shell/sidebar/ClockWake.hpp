// One wake-up at a time on the model's clock, delivered on the main
// executor: armed on the continuous clock (which counts through a
// suspend, so a wake-up slept through arrives on resume), reaching the
// owner only while it lives and only for the wake-up armed last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Vevu/model/clock/Clock.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu {

class ClockWake {
public:
    ClockWake(Clock& clock, exec::MainExecutor main, std::function<void()> onWake);
    ~ClockWake();
    ClockWake(const ClockWake&) = delete;
    ClockWake& operator=(const ClockWake&) = delete;

    // Replaces any armed wake-up by one after `seconds` (at once for 0 or
    // less) on the continuous clock.
    void armIn(double seconds);
    void cancel();
    [[nodiscard]] bool armed() const noexcept { return wake_.has_value(); }

    [[nodiscard]] Clock& clock() const noexcept { return clock_; }

private:
    // Lives on the main thread; wake-ups hold it weakly.
    struct State {
        std::uint64_t generation = 0;
        std::function<void()> onWake;
    };

    void woke(std::uint64_t generation);

    Clock& clock_;
    exec::MainExecutor main_;
    std::shared_ptr<State> state_;
    std::optional<Clock::WakeId> wake_;
};

}  // namespace vevu
