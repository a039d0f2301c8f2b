/*
 * Converts one brain member to and from JSON and compares two members. What toJSON writes,
 * fromJSON can read back, since both use the same four keys.
 */
#include "shared/SharedBrainMemberView.hpp"

#include "model/JSONObjectBuilder.hpp"
#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

SharedBrainMemberView SharedBrainMemberView::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainMemberView{
        .accountId = in.required<std::string>("accountId"),
        .email = in.required<std::string>("email"),
        .role = in.required<std::string>("role"),
        .wrapPublicJwk = in.optional<JSONObject>("wrapPublicJwk"),
    };
}

// An absent key is left out rather than written as null; fromJSON reads either as absent.
JSONValue SharedBrainMemberView::toJSON() const {
    return JSONObjectBuilder(4)
        .add("accountId", accountId)
        .add("email", email)
        .add("role", role)
        .addIfPresent("wrapPublicJwk", wrapPublicJwk)
        .build();
}

// The wrap key takes part, so a member who has since published one no longer equals the earlier
// copy.
bool operator==(const SharedBrainMemberView& a, const SharedBrainMemberView& b) {
    return textEqual(a.accountId, b.accountId) && textEqual(a.email, b.email) && textEqual(a.role, b.role) &&
           a.wrapPublicJwk == b.wrapPublicJwk;
}

}  // namespace vevu
