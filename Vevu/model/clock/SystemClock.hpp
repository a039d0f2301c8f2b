// The clock of the running app: the wall clock of time::nowMs, the
// continuous clock CLOCK_BOOTTIME, and wake-ups from one thread of its own
// that waits on a kernel timer of the continuous clock, so a sleep counts
// the time the computer slept. The thread starts with the first wake-up.
#pragma once

#include <memory>
#include <mutex>

#include "Vevu/model/clock/Clock.hpp"

namespace vevu {

class SystemClock final : public Clock {
public:
    SystemClock();
    // Wake-ups still owed are dropped.
    ~SystemClock() override;
    SystemClock(const SystemClock&) = delete;
    SystemClock& operator=(const SystemClock&) = delete;

    [[nodiscard]] double nowMillis() const override;
    [[nodiscard]] MonotonicTime continuousNow() const override;
    // Throws std::system_error when the kernel gives no timer or thread.
    [[nodiscard]] WakeId wakeAt(MonotonicTime deadline, std::function<void()> wake) override;
    void cancelWake(WakeId id) override;
    // Waits with sleepUnlessStopped (sync/RecordSyncEngine.hpp), a day at a
    // most per round, until the continuous clock has reached the deadline.
    void pauseUntil(MonotonicTime deadline, std::stop_token stop) const override;

private:
    class Timers;
    std::once_flag timersMade_;
    std::unique_ptr<Timers> timers_;
};

}  // namespace vevu
