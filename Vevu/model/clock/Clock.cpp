/*
 * Suspends a task until a continuous-clock deadline or its cancellation. The wake-up and the stop
 * callback share one state, and await_resume throws when that state says cancelled.
 */
#include "Vevu/model/clock/Clock.hpp"

#include <utility>

#include "Vevu/model/clock/ContinuousTime.hpp"
#include "Vevu/model/runtime/TaskCancelled.hpp"

namespace vevu {

detail::SleepAwaiter Clock::sleep(double seconds) { return {*this, nanosecondsOf(seconds)}; }

namespace detail {

void SleepAwaiter::Canceller::operator()() const noexcept {
    state->once.resume([this] { state->cancelled = true; });
}

void SleepAwaiter::arm(std::function<void()> resumption, const std::stop_token& stop) {
    state_ = std::make_shared<State>();
    state_->once.store(std::move(resumption));
    if (stop.stop_requested()) {
        Canceller{state_}();
        return;
    }
    const MonotonicTime now = clock_.continuousNow();
    const MonotonicTime deadline = saturatingAfter(now, wait_);
    if (deadline <= now) {
        state_->once.resume();
        return;
    }
    wake_ = clock_.wakeAt(deadline, [state = state_] { state->once.resume(); });
    // A stop requested since the check above runs the canceller right here, inside the
    // constructor.
    onCancel_.emplace(stop, Canceller{state_});
}

void SleepAwaiter::await_resume() {
    // Goes first: destroying the callback waits for one running on another thread, so cancelled is
    // settled before it is read.
    onCancel_.reset();
    if (wake_) clock_.cancelWake(*std::exchange(wake_, std::nullopt));
    if (state_->cancelled) throw async::TaskCancelled();
}

}  // namespace detail
}  // namespace vevu
