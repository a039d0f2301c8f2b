// A wait that ends once, on the main thread. Widgets that wait (the date
// picker's settle wait) take one as a port: the app gives them a precise
// QTimer, tests a timer they move by hand, so no test sleeps.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace vevu {

class OneShotTimer {
public:
    OneShotTimer() = default;
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;
    virtual ~OneShotTimer() = default;

    // Starts the wait anew: a wait already running is dropped, and `fire`
    // runs once when this one ends, unless stopped or restarted first.
    virtual void start(std::chrono::milliseconds wait, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
};

// The app's timer: a single-shot QTimer of the precise kind, on the
// monotonic clock (a wait cut by a suspend ends at the latest the whole
// wait after the resume).
class PreciseOneShotTimer final : public OneShotTimer {
public:
    PreciseOneShotTimer();

    void start(std::chrono::milliseconds wait, std::function<void()> fire) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override;

private:
    QTimer timer_;
    std::function<void()> fire_;
};

// Makes the timers of the widgets built after it; the app's default makes
// PreciseOneShotTimer.
using OneShotTimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;
[[nodiscard]] std::unique_ptr<OneShotTimer> makePreciseOneShotTimer();

}  // namespace vevu
