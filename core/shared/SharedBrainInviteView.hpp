// One invitation the owner of a shared brain sent, as the identity service
// lists it inside the owner's view of the brain.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/JSONValue.hpp"

namespace vevu {

struct SharedBrainInviteView {
    static constexpr std::string_view acceptedStatus = "accepted";

    std::string email;   // the invited address
    std::string status;  // as the service reports it; only acceptedStatus means something here
    std::optional<std::string> accountId = std::nullopt;     // the account that accepted
    std::optional<JSONObject> wrapPublicJwk = std::nullopt;  // that account's P-256 wrap key

    // Ready to be let in at once: accepted (exactly "accepted"), by a
    // non-empty account id, which has published a wrap key.
    [[nodiscard]] bool ready() const noexcept;

    // "email" and "status" are required strings; "accountId" and
    // "wrapPublicJwk" may be missing or null, else must be a string and an
    // object. Other keys are ignored. Throws JSONDecodeError.
    static SharedBrainInviteView fromJSON(const JSONValue& json);

    friend bool operator==(const SharedBrainInviteView& a, const SharedBrainInviteView& b);
};

}  // namespace vevu
