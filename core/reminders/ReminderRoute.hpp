// Where one nudge of the ingest service goes: the channel it is sent on and
// the address on that channel. Every nudge the app posts is addressed here,
// from the signed-in account's own details; a nudge that has no route is not
// posted at all.
#pragma once

#include <optional>
#include <string>

#include "identity/VevuAccount.hpp"

namespace vevu {

struct ReminderRoute {
    std::string channel;  // "email", "sms", "rcs" or "push"
    std::string to;       // the e-mail address, the phone number, or the account id for "push"

    // The route of a nudge on `channel` (absent: "email") for `account`:
    // - "sms" and "rcs" go to the account's phone when it is present, not
    //   empty and verified, and the account has not opted out of texts;
    // - "push" goes to the account's id, whatever else the account holds;
    // - "email" goes to the account's address when it is not empty.
    // None without an account, for a channel outside the four, and when the
    // channel's address is missing.
    [[nodiscard]] static std::optional<ReminderRoute> pick(const std::optional<std::string>& channel,
                                                           const std::optional<VevuAccount>& account);

    bool operator==(const ReminderRoute&) const = default;
};

}  // namespace vevu
