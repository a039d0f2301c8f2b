// When a device in the foreground pulls records and the mailbox again. The
// due tests take readings of a monotonic clock (MonotonicTime.hpp).
#pragma once

#include <chrono>
#include <optional>

#include "sync/MonotonicTime.hpp"

namespace vevu::ForegroundPull {

// The period of the foreground timer, seconds.
inline constexpr double interval = 20;
// The age of the last pull after which a tick pulls again.
inline constexpr std::chrono::seconds staleAfter{15};
// The period of the mailbox pull.
inline constexpr std::chrono::seconds mailboxEvery{60};

// True when the app is active, signed in and unlocked with no account switch
// waiting, and there was no pull yet or the last lies at least staleAfter
// back.
[[nodiscard]] bool isDue(std::optional<MonotonicTime> lastPull, MonotonicTime now, bool active, bool signedIn,
                         bool unlocked, bool switchPending) noexcept;

// True when there was no mailbox pull yet or the last lies at least
// mailboxEvery back.
[[nodiscard]] bool mailboxDue(std::optional<MonotonicTime> lastMailbox, MonotonicTime now) noexcept;

}  // namespace vevu::ForegroundPull
