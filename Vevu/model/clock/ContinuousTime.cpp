#include "Vevu/model/clock/ContinuousTime.hpp"

#include <time.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace vevu {

MonotonicTime readContinuousClock() noexcept {
    timespec now{};
    // Present since Linux 2.6.39; it cannot fail with a valid clock id.
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    const auto sinceBoot = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(sinceBoot));
}

MonotonicTime saturatingAfter(MonotonicTime from, std::uint64_t waitNanoseconds) noexcept {
    using Rep = MonotonicTime::duration::rep;
    static_assert(std::is_same_v<MonotonicTime::duration, std::chrono::nanoseconds>);
    const Rep start = from.time_since_epoch().count();
    const Rep largest = std::numeric_limits<Rep>::max();
    // How far `from` lies below the largest reading, counted without
    // overflow also for a reading below zero.
    const std::uint64_t room = static_cast<std::uint64_t>(largest) - static_cast<std::uint64_t>(start);
    if (waitNanoseconds > room) return MonotonicTime(MonotonicTime::duration(largest));
    // Modular arithmetic; the sum lies within the range by the test above.
    return MonotonicTime(
        MonotonicTime::duration(static_cast<Rep>(static_cast<std::uint64_t>(start) + waitNanoseconds)));
}

std::uint64_t nanosecondsOf(double seconds) noexcept {
    // 2^64 as a double: every double below it converts in range.
    constexpr double beyond = 18446744073709551616.0;
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    const double nanoseconds = seconds * 1e9;
    if (!(nanoseconds < beyond)) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(nanoseconds);
}

}  // namespace vevu
