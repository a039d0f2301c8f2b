// One member of a shared brain: as the identity service lists it inside a
// brain's view, and as this device keeps it with the brain's local state.
#pragma once

#include <optional>
#include <string>

#include "model/JSONValue.hpp"

namespace vevu {

struct SharedBrainMemberView {
    static constexpr std::string_view ownerRole = "owner";

    std::string accountId;  // the member's account on the identity service
    std::string email;      // as shown to people
    std::string role;       // ownerRole for the owner; any other text is an ordinary member
    // The member's published P-256 public key for key wrapping, as a JWK;
    // absent until the member has published one.
    std::optional<JSONObject> wrapPublicJwk = std::nullopt;

    // "accountId", "email" and "role" are required strings; "wrapPublicJwk"
    // may be missing or null, else must be an object. Other keys are
    // ignored and not kept. Throws JSONDecodeError.
    static SharedBrainMemberView fromJSON(const JSONValue& json);
    // The three texts always, "wrapPublicJwk" only when present.
    JSONValue toJSON() const;

    friend bool operator==(const SharedBrainMemberView& a, const SharedBrainMemberView& b);
};

}  // namespace vevu
