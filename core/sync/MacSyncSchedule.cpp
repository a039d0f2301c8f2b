/*
 * Holds the timing and status rules of the sync as functions without state: the caller passes in
 * clock readings, flags and counts. The interval grows with the failure count, the due tests
 * compare a last reading with now, and the rest turns state into a standing or a notice.
 */
#include "sync/MacSyncSchedule.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vevu::MacSyncSchedule {

namespace {

// Beyond this many failures the interval has long reached longestWait.
constexpr std::int64_t lastDoubling = 12;

}  // namespace

double interval(bool isOnScreen, bool inLowPower, std::int64_t failures) noexcept {
    const double base = isOnScreen ? onScreen : (inLowPower ? lowPower : background);
    if (failures <= 0) return base;
    if (failures <= quickRetries) return quickRetry;
    // The first failure past quickRetries gives an exponent of 1, twice the base. Capping the
    // count first keeps the cast to int in range for huge counts.
    const auto doublings = static_cast<int>(std::min(failures, lastDoubling) - quickRetries);
    return std::min(std::ldexp(base, doublings), longestWait);
}

bool isDue(std::optional<MonotonicTime> lastSync, MonotonicTime now, bool online) noexcept {
    return online && dueAfter(lastSync, now, staleAfter);
}

bool mailboxDue(std::optional<MonotonicTime> last, MonotonicTime now) noexcept {
    // The slack lets a timer tick that comes slightly early still count, instead of waiting for
    // the next one.
    return dueAfter(last, now, mailboxEvery - tickSlack);
}

bool waitingDue(std::optional<MonotonicTime> last, MonotonicTime now) noexcept {
    return dueAfter(last, now, waitingEvery - tickSlack);
}

Standing standing(bool signedIn, bool unlocked, bool online, std::int64_t failures) noexcept {
    // The first obstacle wins: signed out and offline together give signedOut. A single failure
    // still reads as synced.
    if (!signedIn) return Standing::signedOut;
    if (!unlocked) return Standing::locked;
    if (!online) return Standing::offline;
    return failures >= 2 ? Standing::failing : Standing::synced;
}

std::int64_t waitingCount(std::int64_t onIngest, std::int64_t gaveUp) noexcept {
    // Past this line the difference is positive: 5 and 8 give 0, 10 and 3 give 7.
    if (gaveUp >= onIngest) return 0;
    // A negative count given up could carry the difference past the range.
    if (gaveUp < 0 && onIngest > std::numeric_limits<std::int64_t>::max() + gaveUp) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return onIngest - gaveUp;
}

std::optional<std::string> waitingNotice(std::int64_t count) {
    if (count <= 0) return std::nullopt;
    if (count == 1) return "1 capture is waiting. Unlock to add it.";
    return std::to_string(count) + " captures are waiting. Unlock to add them.";
}

}  // namespace vevu::MacSyncSchedule
