// What signing out or switching accounts would lose, and the texts with which
// the app asks before it goes ahead. Signing out deletes this computer's copy
// of the vault and signing in as another account replaces it; both lose the
// changes the service does not have yet, and a few items that never sync
// (nudge requests waiting to be retried, the capture draft). Everything is
// computed from the values passed in: nothing is stored or sent.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/VaultSnapshot.hpp"
#include "sync/RecordChanges.hpp"

namespace vevu::SignOutCheck {

inline constexpr std::string_view confirmTitle = "Sign out anyway?";
inline constexpr std::string_view confirmButton = "Sign out";
inline constexpr std::string_view switchButton = "Sign in as the other account anyway";
inline constexpr std::string_view linkButton = "Sign in";
inline constexpr std::string_view switchKeptNotice =
    "Nothing was deleted. Sign in to the account you used before so those changes sync.";
inline constexpr std::string_view linkWarning =
    "This link was not requested on this device. Only continue if it is your account.";

// The vault changes the service does not hold, plus `waiting`: one per row
// whose hash the synced table does not hold and one per synced row the
// snapshot no longer has (a removed brain counts once). Without a table, one
// is seeded from the snapshot, the rows stamped after `pendingAfter` staying
// pending. A snapshot whose rows cannot be built counts 0. Saturates.
[[nodiscard]] std::int64_t unsynced(const VaultSnapshot& snapshot, const std::optional<RecordChanges::Synced>& synced,
                                    double pendingAfter, std::int64_t waiting);

// The queued nudge requests, plus 1 when the draft holds more than white
// space.
[[nodiscard]] std::int64_t local(std::size_t queuedNudges, std::string_view draft);
// The same over the nudge retry queue (any value with a list of `entries`).
template <class RetryQueue>
requires requires(const RetryQueue& queue) {
    { queue.entries.size() } -> std::convertible_to<std::size_t>;
}
[[nodiscard]] std::int64_t local(const RetryQueue& reminders, std::string_view draft) {
    return local(static_cast<std::size_t>(reminders.entries.size()), draft);
}

// "<n> changes on this device haven’t synced yet. Signing out deletes them
// from this device." ("1 change ... hasn’t", "it" for one).
[[nodiscard]] std::string discardMessage(std::int64_t count);
// "<n> changes on this device haven’t synced to the account that was signed
// in here. Signing in as another account deletes them from this device."
[[nodiscard]] std::string switchMessage(std::int64_t count);
// The switch prompt's message: linkWarning when `link`; then switchMessage
// for a count of 1 or more, else, when `clears`, the line that this device
// signs out of the account signed in here; the parts joined by a space.
[[nodiscard]] std::string switchMessage(std::int64_t count, bool clears, bool link);
// "Sign in as <email>?", the address as given.
[[nodiscard]] std::string switchTitle(std::string_view email);

// Whether a sign-in link must be confirmed: yes unless this computer asked
// for a link for the same address (both trimmed and lower-cased; a blank
// request counts as none).
[[nodiscard]] bool asksBeforeLink(std::string_view email, const std::optional<std::string>& requested);
// Whether a sign-in that replaces local data must be confirmed.
[[nodiscard]] constexpr bool asksBeforeSwitch(bool clears, std::int64_t unsynced) noexcept {
    return clears && unsynced > 0;
}
// Whether to push when the app comes back to the front.
[[nodiscard]] constexpr bool pushOnResume(std::int64_t unsynced, bool retryWaiting) noexcept {
    return unsynced > 0 && !retryWaiting;
}

// The last unsynced count, kept until the vault changes so that it need not
// be counted again.
class RowCount {
public:
    // Bumped on every change of the vault; wraps at the end of its range.
    [[nodiscard]] std::int64_t generation() const noexcept { return generation_; }

    // The vault changed: what was kept no longer holds.
    void stale() noexcept;
    // Keeps a count computed for `pendingAfter` at this generation.
    void keep(std::int64_t count, double pendingAfter) noexcept;
    // The kept count when it was kept at this generation for exactly this
    // time (a time that is not a number never matches).
    [[nodiscard]] std::optional<std::int64_t> kept(double pendingAfter) const noexcept;

private:
    struct Kept {
        std::int64_t generation;
        double pendingAfter;
        std::int64_t count;
    };

    std::int64_t generation_ = 0;
    std::optional<Kept> kept_;
};

}  // namespace vevu::SignOutCheck
