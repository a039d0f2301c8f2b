/*
 * Pairs a wall-clock time shown in a field with the continuous reading taken beside it, so that
 * ages can be measured on the continuous clock. stamp records both; reading returns the kept one
 * while the field still holds that time, and otherwise derives one from the wall-clock age.
 */
#include "Vevu/model/clock/ContinuousStamp.hpp"

#include <cstdint>
#include <limits>

#include "Vevu/model/clock/ContinuousTime.hpp"
#include "model/VevuTime.hpp"

namespace vevu {
namespace {

// `now` less `ageNanoseconds`, held at the earliest reading instead of
// wrapping.
MonotonicTime saturatingBefore(MonotonicTime now, std::uint64_t ageNanoseconds) noexcept {
    using Rep = MonotonicTime::duration::rep;
    const Rep at = now.time_since_epoch().count();
    const Rep earliest = std::numeric_limits<Rep>::min();
    // How far `now` lies above the earliest reading; fits in 64 unsigned bits.
    const std::uint64_t room = static_cast<std::uint64_t>(at) - static_cast<std::uint64_t>(earliest);
    if (ageNanoseconds > room) return MonotonicTime(MonotonicTime::duration(earliest));
    return MonotonicTime(MonotonicTime::duration(static_cast<Rep>(static_cast<std::uint64_t>(at) - ageNanoseconds)));
}

}  // namespace

void ContinuousStamp::stamp(Observable<std::optional<double>>& field, const Clock& clock) {
    const double wall = VevuTime::ms(clock.nowMillis());
    taken_ = Taken{wall, clock.continuousNow()};
    field.set(wall);
}

std::optional<MonotonicTime> ContinuousStamp::reading(const std::optional<double>& shown, const Clock& clock) const {
    if (!shown) return std::nullopt;
    // Exact comparison of doubles holds here, because stamp put the same cut value into both
    // places.
    if (taken_ && taken_->wallMillis == *shown) return taken_->continuous;
    const MonotonicTime now = clock.continuousNow();
    const double ageSeconds = (clock.nowMillis() - *shown) / 1000;
    // Written as a negation so that NaN also counts as now. A time 5000 ms old gives 5 s, hence
    // now less 5,000,000,000 ns.
    if (!(ageSeconds > 0)) return now;
    return saturatingBefore(now, nanosecondsOf(ageSeconds));
}

bool isOlderThan(std::optional<MonotonicTime> last, MonotonicTime now, double seconds) noexcept {
    using Rep = MonotonicTime::duration::rep;
    if (!last) return true;
    const std::uint64_t wait = nanosecondsOf(seconds);
    // Keeps the + 1 below from overflowing the signed count; a wait this long never counts as
    // passed. For 2 seconds the test asks for 2,000,000,001 ns.
    if (wait >= static_cast<std::uint64_t>(std::numeric_limits<Rep>::max())) return false;
    // "More than" is at least one tick more.
    return hasElapsed(*last, now, MonotonicTime::duration(static_cast<Rep>(wait) + 1));
}

}  // namespace vevu
