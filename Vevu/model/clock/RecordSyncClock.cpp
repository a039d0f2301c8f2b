/*
 * Adapts the model's Clock to the two callables the record-sync engine takes, each a lambda that
 * holds the clock by reference and forwards to a plain function.
 */
#include "Vevu/model/clock/RecordSyncClock.hpp"

#include "Vevu/model/clock/ContinuousTime.hpp"
#include "platform/time/Clock.hpp"

namespace vevu {

double recordSyncNowMillis(const Clock& clock) { return time::truncateMs(clock.nowMillis()); }

void recordSyncSleep(const Clock& clock, double seconds, std::stop_token stop) {
    // The deadline is fixed once, on entry: 1.5 seconds becomes the current reading plus
    // 1,500,000,000 ns.
    clock.pauseUntil(saturatingAfter(clock.continuousNow(), nanosecondsOf(seconds)), std::move(stop));
}

RecordSyncEngine::Clock recordSyncNow(const Clock& clock) {
    return [&clock] { return recordSyncNowMillis(clock); };
}

RecordSyncEngine::Sleep recordSyncPause(const Clock& clock) {
    return [&clock](double seconds, std::stop_token stop) { recordSyncSleep(clock, seconds, std::move(stop)); };
}

}  // namespace vevu
