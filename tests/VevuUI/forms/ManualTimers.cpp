/*
 * Runs one-shot waits on a clock that moves only when advance() is called. Timers enter themselves
 * in their clock's list when made and leave it when destroyed, and advance() fires the earliest
 * due one until none is left.
 */
#include "ManualTimers.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vevu::fixtures {

ManualClock::~ManualClock() {
    // A timer left behind would point at a dead clock.
    if (!timers_.empty()) std::abort();
}

OneShotTimerFactory ManualClock::factory() {
    return [this] { return std::make_unique<ManualTimer>(*this); };
}

ManualTimer* ManualClock::nextDueBy(std::chrono::milliseconds time) const {
    ManualTimer* next = nullptr;
    for (ManualTimer* timer : timers_) {
        if (!timer->deadline() || *timer->deadline() > time) continue;
        // Strictly earlier, so of two equal deadlines the timer made first fires first.
        if (next == nullptr || *timer->deadline() < *next->deadline()) next = timer;
    }
    return next;
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const std::chrono::milliseconds target = now_ + by;
    while (ManualTimer* due = nextDueBy(target)) {
        // Set before firing, so a wait started in the callback counts from this moment: with
        // advance(10), a 4 ms wait that restarts itself fires at 4 and 8.
        now_ = *due->deadline();
        due->fire();
    }
    now_ = target;
}

int ManualClock::waiting() const {
    return static_cast<int>(
        std::count_if(timers_.begin(), timers_.end(), [](const ManualTimer* timer) { return timer->isActive(); }));
}

ManualTimer::ManualTimer(ManualClock& clock) : clock_(clock) { clock_.timers_.push_back(this); }

ManualTimer::~ManualTimer() { std::erase(clock_.timers_, this); }

void ManualTimer::start(std::chrono::milliseconds wait, std::function<void()> fire) {
    deadline_ = clock_.now() + wait;
    fire_ = std::move(fire);
}

void ManualTimer::stop() {
    deadline_.reset();
    fire_ = nullptr;
}

void ManualTimer::fire() {
    // Taken out before stop() clears it, so the callback may start this timer again.
    std::function<void()> callback = std::move(fire_);
    stop();
    if (callback) callback();
}

}  // namespace vevu::fixtures
