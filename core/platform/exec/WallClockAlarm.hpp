// Wakes the main executor at a time of the wall clock, not after a measured
// span: a suspend that sleeps through the time wakes it on resume, and
// setting the clock wakes it at once, so its owner can look again at what is
// due. One time at a time; a new one replaces the old.
//
//     exec::WallClockAlarm alarm(main, [this] { checkDue(); });
//     alarm.wakeAt(nextDueMs);
//
// A thread of its own waits on the kernel's real-time clock; the wake-up is
// a task on the main executor.
#pragma once

#include <memory>

#include "platform/exec/MainExecutor.hpp"

namespace vevu::exec {

class WallClockAlarm {
public:
    // Throws std::system_error when the kernel gives no timer or thread.
    WallClockAlarm(MainExecutor main, Task onWake);
    // No wake-up runs once this returns on the main executor's thread.
    ~WallClockAlarm();
    WallClockAlarm(const WallClockAlarm&) = delete;
    WallClockAlarm& operator=(const WallClockAlarm&) = delete;

    // Wakes at this many milliseconds since 1970 (at once for a time that
    // has passed or is not a number), or when the clock is set before then.
    void wakeAt(double ms);
    // No wake-up until the next wakeAt (a clock change still wakes).
    void cancel();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace vevu::exec
