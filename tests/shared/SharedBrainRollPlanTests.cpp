/*
 * Checks the two decisions behind rolling a shared brain's key. `decide` takes the service's view
 * of the brain and the owner's public key, and answers nothing, a plan of who gets the new key, or
 * a wait for members without keys; `waitingMessage` turns that answer into a sentence or into no
 * text. `canRoll` then compares the local scope with the view and says whether this copy may be
 * the one rolled. The builders below make members, invitations and views whose ids, emails and
 * keys all derive from one short name, so an expected plan can be read off the names.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "SharedBrainBuilders.hpp"
#include "shared/SharedBrainRollPlan.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace {

using SharedBrainInvites::Decision;
using SharedBrainInvites::Plan;
using SharedBrainInvites::WrapAccount;
using Strings = std::vector<std::string>;

// A public key told apart by its "x".
JSONObject jwk(const std::string& x) { return JSONObject{{"kty", JSONValue("EC")}, {"x", JSONValue(x)}}; }

SharedBrainMemberView member(const std::string& name, const std::string& role, bool keyed) {
    return {"acct-" + name, name + "@example.test", role, keyed ? std::optional(jwk(name)) : std::nullopt};
}

// Meets the three conditions `decide` puts on an invitee: the exact status "accepted", an account
// id that is not empty, and a public key. Tests spoil one of them at a time.
SharedBrainInviteView readyInvite(const std::string& name) {
    return {name + "@example.test", "accepted", "acct-" + name, jwk(name)};
}

// The owner id is fixed to acct-owner, which is also what `member("owner", ...)` produces, so a
// row made that way is recognised as the owner's own.
SharedBrainView ownedView(std::vector<SharedBrainMemberView> members, std::vector<SharedBrainInviteView> invites) {
    SharedBrainView view = fixtures::viewOf("s1", 3, std::nullopt, std::nullopt);
    view.role = "owner";
    view.ownerId = "acct-owner";
    view.members = std::move(members);
    view.invites = std::move(invites);
    return view;
}

const JSONObject ownerKey = jwk("owner");

TEST(SharedBrainRollPlan, OnlyAnOwnerWithAKeyAndAReadyInviteeRolls) {
    struct Case {
        const char* name;
        std::string role;
        std::vector<SharedBrainInviteView> invites;
        std::optional<JSONObject> ownerJwk;
    };
    const SharedBrainInviteView accepted = readyInvite("dana");
    SharedBrainInviteView withoutAccount = accepted;
    withoutAccount.accountId = "";
    SharedBrainInviteView withoutKey = accepted;
    withoutKey.wrapPublicJwk = std::nullopt;
    SharedBrainInviteView otherCase = accepted;
    otherCase.status = "Accepted";
    // Each case departs in one respect from a view that would roll, so a failure points at one
    // condition. Role and status are compared exactly: "Owner" and "Accepted" do not count.
    const std::vector<Case> cases{
        {"a member", "member", {accepted}, ownerKey},
        {"owner in another case", "Owner", {accepted}, ownerKey},
        {"no invitations", "owner", {}, ownerKey},
        {"empty account id", "owner", {withoutAccount}, ownerKey},
        {"invitee without a key", "owner", {withoutKey}, ownerKey},
        {"status in another case", "owner", {otherCase}, ownerKey},
        {"owner without a key", "owner", {accepted}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The single member row is the owner's and carries a key, so the answer cannot be a wait
        // for somebody else.
        SharedBrainView view = ownedView({member("owner", "owner", true)}, c.invites);
        view.role = c.role;
        EXPECT_EQ(SharedBrainInvites::decide(view, c.ownerJwk), Decision::nothing()) << c.name;
    }
}

TEST(SharedBrainRollPlan, APlanWrapsForTheOwnerTheKeyedMembersAndTheInviteesInOrder) {
    // The owner's own member row carries no key and still never blocks.
    const SharedBrainView view = ownedView(
        {member("bob", "editor", true), member("owner", "owner", false), member("cara", "viewer", true)},
        {readyInvite("dana"), {"eve@example.test", "pending", std::nullopt, std::nullopt}, readyInvite("finn")});
    // The owner comes first although the view lists bob before the owner, then the other members
    // in view order, then the ready invitees. That makes five accounts but four emails, since the
    // owner's is left out of memberEmails. Eve's pending invitation appears in none of the lists.
    const Plan expected{
        .wrapAccounts = {{"acct-owner", ownerKey},
                         {"acct-bob", jwk("bob")},
                         {"acct-cara", jwk("cara")},
                         {"acct-dana", jwk("dana")},
                         {"acct-finn", jwk("finn")}},
        .memberEmails = {"bob@example.test", "cara@example.test", "dana@example.test", "finn@example.test"},
        .adding = {"dana@example.test", "finn@example.test"},
    };
    const Decision decision = SharedBrainInvites::decide(view, ownerKey);
    EXPECT_EQ(decision, Decision::rolling(expected));
    EXPECT_EQ(SharedBrainInvites::waitingMessage(decision), std::nullopt);
}

TEST(SharedBrainRollPlan, MembersWithoutKeysHoldEveryoneBackWithASentence) {
    struct Case {
        std::vector<SharedBrainMemberView> members;
        std::vector<SharedBrainInviteView> invites;
        Strings waiting;
        Strings adding;
        std::string sentence;
    };
    // Only unkeyed members are waited for, so cara is absent from the first case's waiting list
    // and present in the second's. The invitees stay in `adding` although nobody is added yet,
    // because the sentence names them. One waiting member takes "needs", two take "need".
    const std::vector<Case> cases{
        {{member("bob", "editor", false), member("cara", "editor", true)},
         {readyInvite("dana")},
         {"bob@example.test"},
         {"dana@example.test"},
         "dana@example.test accepted. bob@example.test needs to open Vevu on the web once before anyone else can "
         "join."},
        {{member("bob", "editor", false), member("cara", "editor", false)},
         {readyInvite("dana"), readyInvite("eve")},
         {"bob@example.test", "cara@example.test"},
         {"dana@example.test", "eve@example.test"},
         "dana@example.test, eve@example.test accepted. bob@example.test, cara@example.test need to open Vevu on the "
         "web once before anyone else can join."},
    };
    for (const Case& c : cases) {
        // These views hold no row for the owner; the owner's key reaches `decide` as its own
        // argument.
        const Decision decision = SharedBrainInvites::decide(ownedView(c.members, c.invites), ownerKey);
        EXPECT_EQ(decision, Decision::waitingOn(c.waiting, c.adding));
        EXPECT_EQ(SharedBrainInvites::waitingMessage(decision), c.sentence);
    }
    EXPECT_EQ(SharedBrainInvites::waitingMessage(Decision::nothing()), std::nullopt);
}

TEST(SharedBrainRollPlan, OnlyACaughtUpCopyWithBrainsIsRolled) {
    VaultSnapshot withBrain;
    withBrain.brains.push_back(fixtures::brainNamed("brain-1", "Garden"));
    const auto snapshotAt = [](std::int64_t revision) {
        SharedBrainSnapshot snapshot;
        snapshot.revision = revision;
        return snapshot;
    };
    struct Case {
        const char* name;
        std::int64_t scopeEpoch;
        std::int64_t scopeRevision;
        bool brains;
        std::optional<SharedBrainSnapshot> snapshot;
        bool expected;
    };
    // The largest 64-bit value has no successor, so neither a revision nor a key epoch standing
    // there can be followed by a higher one.
    constexpr std::int64_t last = std::numeric_limits<std::int64_t>::max();
    // A snapshot at revision 4 or 5 holds nothing newer than a scope at 5, while one at 6 means
    // this copy has still to catch up. The view stays at key epoch 3 throughout, so a scope at 2
    // is refused.
    const std::vector<Case> cases{
        {"no snapshot listed", 3, 5, true, std::nullopt, true},
        {"snapshot at the scope's revision", 3, 5, true, snapshotAt(5), true},
        {"snapshot behind the scope", 3, 5, true, snapshotAt(4), true},
        {"snapshot ahead of the scope", 3, 5, true, snapshotAt(6), false},
        {"another key epoch", 2, 5, true, std::nullopt, false},
        {"no brain rows", 3, 5, false, std::nullopt, false},
        {"revision at its end", 3, last, true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SharedBrainView view = fixtures::viewOf("s1", 3, std::nullopt, c.snapshot);
        const SharedBrainScope scope =
            fixtures::scopeOf("s1", c.scopeEpoch, c.scopeRevision, c.brains ? withBrain : VaultSnapshot{});
        EXPECT_EQ(SharedBrainInvites::canRoll(scope, view), c.expected) << c.name;
    }
    // The epochs agree and the revision is ordinary here, so the refusal can come only from the
    // epoch being at its end.
    SharedBrainView lastEpoch = fixtures::viewOf("s1", last, std::nullopt, std::nullopt);
    EXPECT_FALSE(SharedBrainInvites::canRoll(fixtures::scopeOf("s1", last, 5, withBrain), lastEpoch));
}

}  // namespace
}  // namespace vevu
