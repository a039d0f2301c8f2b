/*
 * Runs a stored callback from a single-shot QTimer; start() replaces the callback and stop() drops
 * it.
 */
#include "forms/OneShotTimer.hpp"

#include <utility>

namespace vevu {

PreciseOneShotTimer::PreciseOneShotTimer() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Moved out first: the callback may start the next wait.
        std::function<void()> fire = std::move(fire_);
        // A moved-from std::function has an unspecified value. Clearing it after the call instead
        // would wipe the callback of a wait started there.
        fire_ = nullptr;
        if (fire) fire();
    });
}

void PreciseOneShotTimer::start(std::chrono::milliseconds wait, std::function<void()> fire) {
    fire_ = std::move(fire);
    timer_.start(wait);
}

void PreciseOneShotTimer::stop() {
    timer_.stop();
    fire_ = nullptr;
}

bool PreciseOneShotTimer::isActive() const { return timer_.isActive(); }

std::unique_ptr<OneShotTimer> makePreciseOneShotTimer() { return std::make_unique<PreciseOneShotTimer>(); }

}  // namespace vevu
