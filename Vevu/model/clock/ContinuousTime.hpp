// Readings of the continuous clock, the one the model times its waits on:
// monotonic like the steady clock, and counting on while the computer
// sleeps (CLOCK_BOOTTIME), so a wait of a minute that spans a suspend of an
// hour is over on resume. Readings are MonotonicTime values
// (sync/MonotonicTime.hpp), the kind the sync schedules compare; a reading
// is compared only with readings of the same clock.
#pragma once

#include <chrono>
#include <cstdint>

#include "sync/MonotonicTime.hpp"

namespace vevu {

// CLOCK_BOOTTIME now.
[[nodiscard]] MonotonicTime readContinuousClock() noexcept;

// `from` plus `wait`, held at the clock's largest reading (some 292 years
// after boot) instead of wrapping.
[[nodiscard]] MonotonicTime saturatingAfter(MonotonicTime from, std::uint64_t waitNanoseconds) noexcept;

// A wait in seconds as whole nanoseconds: 0 for a number below zero or not
// finite, truncated otherwise, and held at the largest 64-bit count for a
// finite number beyond it. No double reaches an integer conversion out of
// range.
[[nodiscard]] std::uint64_t nanosecondsOf(double seconds) noexcept;

}  // namespace vevu
