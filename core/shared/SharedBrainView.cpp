/*
 * Builds a view from one JSON object and compares two views. The initialisers run in the order
 * written, so when several fields are bad, the first of them decides the error. The fields that
 * can fail the view stand before the lenient ones.
 */
#include "shared/SharedBrainView.hpp"

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"

namespace vevu {

SharedBrainView SharedBrainView::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainView{
        .id = in.required<std::string>("id"),
        .token = in.required<std::string>("token"),
        .name = in.required<std::string>("name"),
        .color = in.required<std::string>("color"),
        .emoji = in.optional<std::string>("emoji"),
        .updatedAt = in.required<double>("updatedAt"),
        .keyEpoch = in.required<std::int64_t>("keyEpoch"),
        .role = in.required<std::string>("role"),
        .wrap = in.optional<BrainKeyWrap>("wrap"),
        .snapshot = in.optional<SharedBrainSnapshot>("snapshot"),
        .ownerId = in.lenient<std::string>("ownerId").value_or(""),
        .members = in.lenientElements<SharedBrainMemberView>("members"),
        .invites = in.lenientElements<SharedBrainInviteView>("invites"),
        .unread = in.lenient<bool>("unread").value_or(false),
    };
}

// Every field takes part, so views that differ only in updatedAt are unequal. Members and
// invitations compare in list order: the same entries in another order also make the views
// unequal.
bool operator==(const SharedBrainView& a, const SharedBrainView& b) {
    return textEqual(a.id, b.id) && textEqual(a.token, b.token) && textEqual(a.name, b.name) &&
           textEqual(a.color, b.color) && textEqual(a.emoji, b.emoji) && a.updatedAt == b.updatedAt &&
           a.keyEpoch == b.keyEpoch && textEqual(a.role, b.role) && a.wrap == b.wrap && a.snapshot == b.snapshot &&
           textEqual(a.ownerId, b.ownerId) && a.members == b.members && a.invites == b.invites && a.unread == b.unread;
}

}  // namespace vevu
