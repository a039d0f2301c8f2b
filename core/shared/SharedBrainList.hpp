// The identity service's answer to the list of shared brains: the brains
// this account belongs to and the invitations addressed to it.
#pragma once

#include <vector>

#include "model/JSONValue.hpp"
#include "shared/PendingSharedBrainInvite.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu {

struct SharedBrainList {
    // Required, in the service's order; one view that does not read fails
    // the whole list.
    std::vector<SharedBrainView> brains;
    // Lenient, default empty; element by element, so an invitation that
    // does not read is left out and the others kept.
    std::vector<PendingSharedBrainInvite> pendingInvites;

    // The invitations still to be answered, in their order: those for a
    // brain that is not listed already, each brain's first one only.
    [[nodiscard]] std::vector<PendingSharedBrainInvite> openInvites() const;

    // Throws JSONDecodeError.
    static SharedBrainList fromJSON(const JSONValue& json);
};

}  // namespace vevu
