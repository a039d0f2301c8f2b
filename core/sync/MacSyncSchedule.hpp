// The desktop app's timing policy for background sync, in one place so that
// its timers and screens share one set of numbers: how long the cloud-poll
// timer waits after a beat, when a beat, the mailbox pull and the check of
// waiting captures are due, how the sync state reads to the user, and what
// the unlock screen says of captures waiting for the vault.
//
// The due tests take readings of a monotonic clock (MonotonicTime.hpp).
// Every operation is pure, never fails and may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "sync/MonotonicTime.hpp"

namespace vevu::MacSyncSchedule {

// Base intervals of the cloud poll, in seconds.
inline constexpr double onScreen = 20;    // while the app is on screen
inline constexpr double background = 60;  // otherwise
inline constexpr double lowPower = 300;   // in low-power mode, not on screen
// The interval after the first and the second failure in a row, seconds.
inline constexpr double quickRetry = 15;
// The failures in a row that get quickRetry.
inline constexpr int quickRetries = 2;
// The longest interval, seconds.
inline constexpr double longestWait = 600;

// The age of the last sync after which a beat syncs again.
inline constexpr std::chrono::seconds staleAfter{5};
// The period of the mailbox pull.
inline constexpr std::chrono::seconds mailboxEvery{60};
// The period of the check of waiting captures.
inline constexpr std::chrono::seconds waitingEvery{300};
// The slack of a timer tick: the mailbox and the waiting captures are due
// this much before their period is up, so that a tick a little early does
// not put them off by a whole period.
inline constexpr std::chrono::seconds tickSlack{5};

// The sync state shown to the user, in this order.
enum class Standing { signedOut, locked, offline, failing, synced };

// Seconds until the next background sync. `isOnScreen`: the app is active or
// its main window or menu-bar panel is visible. `failures`: failed syncs in
// a row (0 while the app cannot sync). From the third failure on, the base
// interval doubles with each failure, up to longestWait.
[[nodiscard]] double interval(bool isOnScreen, bool inLowPower, std::int64_t failures) noexcept;

// A beat syncs: online, and no sync yet or the last at least staleAfter ago.
[[nodiscard]] bool isDue(std::optional<MonotonicTime> lastSync, MonotonicTime now, bool online) noexcept;
// The mailbox is pulled: none yet, or the last pull at least mailboxEvery
// less tickSlack ago.
[[nodiscard]] bool mailboxDue(std::optional<MonotonicTime> last, MonotonicTime now) noexcept;
// The ingest service is asked for waiting captures: none yet, or the last
// check at least waitingEvery less tickSlack ago.
[[nodiscard]] bool waitingDue(std::optional<MonotonicTime> last, MonotonicTime now) noexcept;

// The first that holds: signedOut, locked, offline, failing (two failures or
// more in a row), synced.
[[nodiscard]] Standing standing(bool signedIn, bool unlocked, bool online, std::int64_t failures) noexcept;

// Captures waiting on the ingest service less those given up, never below 0.
[[nodiscard]] std::int64_t waitingCount(std::int64_t onIngest, std::int64_t gaveUp) noexcept;

// What the unlock screen says of `count` waiting captures; none for none.
[[nodiscard]] std::optional<std::string> waitingNotice(std::int64_t count);

}  // namespace vevu::MacSyncSchedule
