/*
 * Turns a clock wake-up into a call of onWake on the main executor. Each arming has its own
 * generation number, checked in the posted task before the owner is touched.
 */
#include "Vevu/shell/sidebar/ClockWake.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace vevu {

ClockWake::ClockWake(Clock& clock, exec::MainExecutor main, std::function<void()> onWake)
    : clock_(clock), main_(std::move(main)), state_(std::make_shared<State>()) {
    state_->onWake = std::move(onWake);
}

ClockWake::~ClockWake() { cancel(); }

void ClockWake::armIn(double seconds) {
    cancel();
    // A day is far beyond any wait asked for here; the bound keeps the
    // conversion to the clock's integer nanoseconds in range.
    constexpr double longest = 86'400;
    // clamp would let a NaN through, so non-finite waits are turned into a day first.
    const double wait = std::isfinite(seconds) ? std::clamp(seconds, 0.0, longest) : longest;
    const auto span = std::chrono::round<MonotonicTime::duration>(std::chrono::duration<double>(wait));
    // The first armIn raises 0 to 1 in cancel and to 2 here; a second one makes it 4, so a task
    // still holding 2 is dropped.
    const std::uint64_t generation = ++state_->generation;
    auto wake = [main = main_, weak = std::weak_ptr<State>(state_), generation, this] {
        main([weak, generation, this] {
            const auto state = weak.lock();
            if (state && state->generation == generation) woke(generation);
        });
    };
    wake_ = clock_.wakeAt(clock_.continuousNow() + span, std::move(wake));
}

void ClockWake::cancel() {
    if (wake_) clock_.cancelWake(*std::exchange(wake_, std::nullopt));
    ++state_->generation;
}

void ClockWake::woke(std::uint64_t generation) {
    if (generation != state_->generation) return;
    // Cleared before the callback, which may call armIn: clearing afterwards would forget the new
    // wake-up.
    wake_.reset();
    const auto onWake = state_->onWake;
    if (onWake) onWake();
}

}  // namespace vevu
