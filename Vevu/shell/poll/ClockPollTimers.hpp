// The cloud poll's timers over the model's clock: a wake-up on its
// continuous clock, posted to the main executor. The continuous clock counts
// through a suspend, so a timer whose time ran out while the computer slept
// fires once, at the wake, however long the sleep was.
#pragma once

#include <functional>
#include <memory>

#include "Vevu/model/clock/Clock.hpp"
#include "Vevu/shell/poll/PollTimers.hpp"
#include "platform/exec/MainExecutor.hpp"

namespace vevu::poll {

class ClockPollTimers final : public PollTimers {
public:
    // The clock and the executor outlive these timers and every timer made.
    ClockPollTimers(Clock& clock, exec::MainExecutor main) : clock_(clock), main_(std::move(main)) {}

    [[nodiscard]] std::unique_ptr<PollTimer> start(double seconds, std::function<void()> fire) override;

private:
    Clock& clock_;
    exec::MainExecutor main_;
};

}  // namespace vevu::poll
