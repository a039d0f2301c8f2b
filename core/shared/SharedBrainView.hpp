// One shared brain as the identity service lists it for this account: its
// metadata, the brain key wrapped for this account and, when the service
// sends content with the list, the brain's snapshot.
//
// Fields are read by one of three rules. Required: missing, null or a wrong
// type fails the view. Optional: missing or null is absent, a wrong type
// fails the view. Lenient: anything unusable takes the default. Whole
// numbers must be integral and within 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/BrainKeyWrap.hpp"
#include "model/JSONValue.hpp"
#include "shared/SharedBrainInviteView.hpp"
#include "shared/SharedBrainMemberView.hpp"
#include "shared/SharedBrainSnapshot.hpp"

namespace vevu {

struct SharedBrainView {
    std::string id;                                   // required
    std::string token;                                // required: the brain's share token
    std::string name;                                 // required
    std::string color;                                // required, as a brain row holds it
    std::optional<std::string> emoji = std::nullopt;  // optional
    double updatedAt = 0;                             // required, ms since 1970
    std::int64_t keyEpoch = 0;                        // required: the number of the brain key now in use
    std::string role;                                 // required: this account's role, as the service names it
    // Optional: the brain key of `keyEpoch` wrapped for this account.
    std::optional<BrainKeyWrap> wrap = std::nullopt;
    std::optional<SharedBrainSnapshot> snapshot = std::nullopt;  // optional
    std::string ownerId;                                         // lenient, default ""
    // Lenient, default empty; element by element, so a member that does not
    // read is left out and the others kept.
    std::vector<SharedBrainMemberView> members;
    std::vector<SharedBrainInviteView> invites;  // the owner's invitations; as `members`
    bool unread = false;                         // lenient

    // Throws JSONDecodeError, a snapshot that does not read included.
    static SharedBrainView fromJSON(const JSONValue& json);

    friend bool operator==(const SharedBrainView& a, const SharedBrainView& b);
};

}  // namespace vevu
