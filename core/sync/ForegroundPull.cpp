/*
 * Answers whether a foreground pull is due: isDue checks the state flags before the elapsed time,
 * while mailboxDue looks at its own last reading alone.
 */
#include "sync/ForegroundPull.hpp"

namespace vevu::ForegroundPull {

bool isDue(std::optional<MonotonicTime> lastPull, MonotonicTime now, bool active, bool signedIn, bool unlocked,
           bool switchPending) noexcept {
    if (!active || !signedIn || !unlocked || switchPending) return false;
    return dueAfter(lastPull, now, staleAfter);
}

bool mailboxDue(std::optional<MonotonicTime> lastMailbox, MonotonicTime now) noexcept {
    return dueAfter(lastMailbox, now, mailboxEvery);
}

}  // namespace vevu::ForegroundPull
