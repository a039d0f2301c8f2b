// An invitation addressed to this account, as the identity service lists it
// beside the shared brains; the app offers it for accepting or declining.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

struct PendingSharedBrainInvite {
    std::string brainId;  // the shared brain's id, also the invitation's identity
    std::string name;     // the brain's name as the owner set it
    std::string color;    // the brain's colour, as a brain row holds it
    std::optional<std::string> emoji = std::nullopt;
    std::string token;     // sent back to accept or decline
    double invitedAt = 0;  // ms since 1970
    // "accepted" once this device has accepted it; otherwise as the service
    // reports it, or absent.
    std::optional<std::string> status = std::nullopt;

    [[nodiscard]] const std::string& id() const noexcept { return brainId; }
    // The status is exactly "accepted"; an absent status is not.
    [[nodiscard]] bool accepted() const noexcept;

    // "brainId", "name", "color" and "token" are required strings and
    // "invitedAt" a required number; "emoji" and "status" may be missing or
    // null, else must be strings. Other keys are ignored. Throws
    // JSONDecodeError.
    static PendingSharedBrainInvite fromJSON(const JSONValue& json);

    friend bool operator==(const PendingSharedBrainInvite& a, const PendingSharedBrainInvite& b);
};

}  // namespace vevu
