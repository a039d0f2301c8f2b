/*
 * Reads one invitation from JSON, compares two of them, and tells whether the invitee can be given
 * the brain key now.
 */
#include "shared/SharedBrainInviteView.hpp"

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

// The status must match exactly, so "Accepted" is not ready. The id's presence is tested before it
// is read, and the key is tested for presence only.
bool SharedBrainInviteView::ready() const noexcept {
    return status == acceptedStatus && accountId && !accountId->empty() && wrapPublicJwk;
}

SharedBrainInviteView SharedBrainInviteView::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainInviteView{
        .email = in.required<std::string>("email"),
        .status = in.required<std::string>("status"),
        .accountId = in.optional<std::string>("accountId"),
        .wrapPublicJwk = in.optional<JSONObject>("wrapPublicJwk"),
    };
}

bool operator==(const SharedBrainInviteView& a, const SharedBrainInviteView& b) {
    return textEqual(a.email, b.email) && textEqual(a.status, b.status) && textEqual(a.accountId, b.accountId) &&
           a.wrapPublicJwk == b.wrapPublicJwk;
}

}  // namespace vevu
