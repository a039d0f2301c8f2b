/*
 * Reads the list of brains and invitations, and works out which invitations still need an answer.
 */
#include "shared/SharedBrainList.hpp"

#include "model/IdLookup.hpp"
#include "model/JSONObjectReader.hpp"

namespace vevu {

// One set does both checks: it starts with the listed brains and grows with each invitation kept.
// With brain a listed, invitations for a, b, b leave the first b.
std::vector<PendingSharedBrainInvite> SharedBrainList::openInvites() const {
    IdSet taken;
    for (const SharedBrainView& brain : brains) taken.add(brain.id);
    std::vector<PendingSharedBrainInvite> open;
    for (const PendingSharedBrainInvite& invite : pendingInvites) {
        // add() refuses a listed brain and a brain already taken alike.
        if (taken.add(invite.brainId)) open.push_back(invite);
    }
    return open;
}

SharedBrainList SharedBrainList::fromJSON(const JSONValue& json) {
    const JSONObjectReader in(json);
    return SharedBrainList{
        .brains = in.required<std::vector<SharedBrainView>>("brains"),
        .pendingInvites = in.lenientElements<PendingSharedBrainInvite>("pendingInvites"),
    };
}

}  // namespace vevu
