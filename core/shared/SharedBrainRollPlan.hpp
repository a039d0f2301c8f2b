// Whether an owned shared brain is ready to let its accepted invitees in,
// and what the key roll that does it must wrap and announce. Everything
// here is a pure function of the service's view of the brain and this
// device's copy of it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"
#include "shared/SharedBrainScope.hpp"
#include "shared/SharedBrainView.hpp"

namespace vevu::SharedBrainInvites {

// One account the new brain key is wrapped for, with its P-256 public key.
struct WrapAccount {
    std::string accountId;
    JSONObject publicJwk;

    friend bool operator==(const WrapAccount&, const WrapAccount&) = default;
};

// What one roll must do.
struct Plan {
    // The owner first, then each member with a wrap key in the view's
    // member order, then each ready invitee in the view's invitation order.
    std::vector<WrapAccount> wrapAccounts;
    // Everyone but the owner who holds the brain after the roll: the keyed
    // members, then the ready invitees.
    std::vector<std::string> memberEmails;
    // The ready invitees being let in, in invitation order.
    std::vector<std::string> adding;

    friend bool operator==(const Plan&, const Plan&) = default;
};

struct Decision {
    enum class Kind {
        roll,       // `plan` can be rolled now
        waitingOn,  // `members` must publish a wrap key before `adding` can join
        nothing,    // not the owner, nobody ready, or no key of our own to wrap with
    };

    Kind kind = Kind::nothing;
    Plan plan;                         // of `roll`
    std::vector<std::string> members;  // of `waitingOn`: existing members without a wrap key
    std::vector<std::string> adding;   // of `waitingOn`: the ready invitees

    [[nodiscard]] static Decision rolling(Plan plan) { return {Kind::roll, std::move(plan), {}, {}}; }
    [[nodiscard]] static Decision waitingOn(std::vector<std::string> members, std::vector<std::string> adding) {
        return {Kind::waitingOn, {}, std::move(members), std::move(adding)};
    }
    [[nodiscard]] static Decision nothing() { return {}; }

    friend bool operator==(const Decision&, const Decision&) = default;
};

// The decision for one listed brain, given this account's own public wrap
// key. Only an owner ("owner", exactly) with a key of its own and at least
// one ready invitation (SharedBrainInviteView::ready) rolls; members whose
// role is "owner" are covered by the owner's own entry and never block.
// While any other member lacks a wrap key, nobody is let in: waitingOn.
[[nodiscard]] Decision decide(const SharedBrainView& view, const std::optional<JSONObject>& ownerPublicJwk);

// The sentence for waitingOn: "<adding, joined by ", "> accepted. <members,
// joined by ", "> needs|need to open Vevu on the web once before anyone
// else can join." ("needs" for exactly one member). None otherwise.
[[nodiscard]] std::optional<std::string> waitingMessage(const Decision& decision);

// Whether the local copy may be re-sealed and republished: same key epoch
// as the view, at least one brain row, and not behind the listed snapshot
// (a view without one is never ahead). A copy whose key epoch or revision
// is at the end of the 64-bit range cannot be moved past it and is not
// rolled either.
[[nodiscard]] bool canRoll(const SharedBrainScope& scope, const SharedBrainView& view);

}  // namespace vevu::SharedBrainInvites
