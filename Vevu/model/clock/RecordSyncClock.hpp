// The clock and the pause the model hands to the record-sync engine
// (sync/RecordSyncEngine.hpp), both read on the pool where the engine runs.
//
//     RecordSyncEngine engine{server, recordSyncNow(clock), recordSyncPause(clock), build};
#pragma once

#include <stop_token>

#include "Vevu/model/clock/Clock.hpp"
#include "sync/RecordSyncEngine.hpp"

namespace vevu {

// The wall clock in whole milliseconds since 1970, cut toward zero
// (1000.9 ms gives 1000).
[[nodiscard]] double recordSyncNowMillis(const Clock& clock);

// Blocks for `seconds` on the continuous clock, or throws
// RecordSyncCancelled as soon as `stop` is requested. A wait below zero or
// not finite lasts 0 seconds; a finite one past the largest 64-bit count of
// nanoseconds lasts that count (nanosecondsOf).
void recordSyncSleep(const Clock& clock, double seconds, std::stop_token stop);

// The two in the engine's function types, over a clock that outlives the
// engine.
[[nodiscard]] RecordSyncEngine::Clock recordSyncNow(const Clock& clock);
[[nodiscard]] RecordSyncEngine::Sleep recordSyncPause(const Clock& clock);

}  // namespace vevu
