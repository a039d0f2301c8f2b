/*
 * Works out who gets the new brain key and whether the roll can go ahead. decide gathers the ready
 * invitations, then the existing members, and ends in a full plan, a wait or nothing;
 * waitingMessage puts the wait into words. canRoll is a separate test of the local copy, which
 * decide does not make.
 */
#include "shared/SharedBrainRollPlan.hpp"

#include <limits>

#include "platform/text/Split.hpp"

namespace vevu::SharedBrainInvites {

Decision decide(const SharedBrainView& view, const std::optional<JSONObject>& ownerPublicJwk) {
    if (view.role != SharedBrainMemberView::ownerRole) return Decision::nothing();
    std::vector<const SharedBrainInviteView*> ready;
    for (const SharedBrainInviteView& invite : view.invites) {
        if (invite.ready()) ready.push_back(&invite);
    }
    if (ready.empty() || !ownerPublicJwk) return Decision::nothing();

    Plan plan;
    plan.wrapAccounts.push_back({view.ownerId, *ownerPublicJwk});
    std::vector<std::string> withoutKeys;
    for (const SharedBrainMemberView& member : view.members) {
        // The owner's entry was already added from ownerPublicJwk, so taking it from the member
        // list as well would wrap the key for that account twice.
        if (member.role == SharedBrainMemberView::ownerRole) continue;
        if (member.wrapPublicJwk) {
            plan.wrapAccounts.push_back({member.accountId, *member.wrapPublicJwk});
            plan.memberEmails.push_back(member.email);
        } else {
            withoutKeys.push_back(member.email);
        }
    }
    for (const SharedBrainInviteView* invite : ready) plan.adding.push_back(invite->email);
    // With a keyed member B, an unkeyed member C and a ready invitee D, this returns members {C}
    // and adding {D}; the half-built plan is dropped.
    if (!withoutKeys.empty()) return Decision::waitingOn(std::move(withoutKeys), std::move(plan.adding));

    for (const SharedBrainInviteView* invite : ready) {
        // These dereferences rest on ready(), which holds only for an invitation accepted by an
        // account with a wrap key.
        plan.wrapAccounts.push_back({*invite->accountId, *invite->wrapPublicJwk});
        plan.memberEmails.push_back(invite->email);
    }
    return Decision::rolling(std::move(plan));
}

std::optional<std::string> waitingMessage(const Decision& decision) {
    if (decision.kind != Decision::Kind::waitingOn) return std::nullopt;
    return text::join(decision.adding, ", ") + " accepted. " + text::join(decision.members, ", ") + " " +
           (decision.members.size() == 1 ? "needs" : "need") +
           " to open Vevu on the web once before anyone else can join.";
}

bool canRoll(const SharedBrainScope& scope, const SharedBrainView& view) {
    constexpr std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // Adding one to the largest signed 64-bit value would overflow, so a copy at that limit is
    // refused.
    if (scope.keyEpoch != view.keyEpoch || scope.keyEpoch == last || scope.revision == last) return false;
    if (scope.rows.brains.empty()) return false;
    // A local revision of 7 passes against a listed snapshot at 7 but not against one at 8, whose
    // rows this copy may lack.
    return !view.snapshot || view.snapshot->revision <= scope.revision;
}

}  // namespace vevu::SharedBrainInvites
