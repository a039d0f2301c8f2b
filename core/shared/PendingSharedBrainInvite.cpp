/*
 * Reads an invitation out of the service's JSON, tells whether it has been accepted, and compares
 * two of them.
 */
#include "shared/PendingSharedBrainInvite.hpp"

#include "model/JSONObjectReader.hpp"
#include "model/TextEquality.hpp"
#include "shared/SharedBrainInviteView.hpp"

namespace vevu {

bool PendingSharedBrainInvite::accepted() const noexcept {
    // An absent status is tested first, because the optional may only be dereferenced when it
    // holds a value.
    return status && *status == SharedBrainInviteView::acceptedStatus;
}

PendingSharedBrainInvite PendingSharedBrainInvite::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    // The fields are read in the order written, so with several bad ones the first decides which
    // error is thrown.
    return PendingSharedBrainInvite{
        .brainId = in.required<std::string>("brainId"),
        .name = in.required<std::string>("name"),
        .color = in.required<std::string>("color"),
        .emoji = in.optional<std::string>("emoji"),
        .token = in.required<std::string>("token"),
        .invitedAt = in.required<double>("invitedAt"),
        .status = in.optional<std::string>("status"),
    };
}

// Text goes through textEqual, while the time must match exactly.
bool operator==(const PendingSharedBrainInvite& a, const PendingSharedBrainInvite& b) {
    return textEqual(a.brainId, b.brainId) && textEqual(a.name, b.name) && textEqual(a.color, b.color) &&
           textEqual(a.emoji, b.emoji) && textEqual(a.token, b.token) && a.invitedAt == b.invitedAt &&
           textEqual(a.status, b.status);
}

}  // namespace vevu
