/*
 * Checks what happens once invited people have accepted a shared brain: the owner's pass rolls the
 * brain to a new key at the next key epoch, or leaves it as it was. Tests call finishAccepted
 * directly or through the fixture's ownerPass, against a fake service that can be told to refuse
 * or drop requests. A pass returns a Finished whose failure times, busy marks and re-seal ids feed
 * the next pass, so several tests chain passes by handing the earlier result back. The time is an
 * argument, which lets them step to either side of retryAfter without waiting.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SharedBrainRollFixture.hpp"
#include "shared/AcceptedInvites.hpp"

namespace vevu {
namespace {

using fixtures::FakeSwitchPlan;
using SharedBrainInvites::Finished;
using Strings = std::vector<std::string>;

// Whole numbers of this size are exact in a double, so the passes one unit before the end of the
// wait land where they should.
constexpr double kAcceptedAt = 1'700'000'000'000;

// 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by "-".
bool isLowerCaseUuid(const std::string& text) {
    // 32 digits and 4 hyphens make 36; checking it first lets the loop rely on fixed positions.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

class AcceptedInvites : public fixtures::SharedBrainRollTest {
protected:
    // An owned brain with ben's accepted invitation and its rows written.
    void putReadyBrain(const std::string& id, std::vector<StoredAttachment> attachments = {}) {
        brainId = id;
        putOwnedBrain(id, {acceptedInvite()});
        std::vector<StoredAttachment> rows;
        for (const StoredAttachment& row : attachments) rows.push_back(row);
        writeRows(rows);
    }

    // The staging and members requests the fake received.
    static Strings rollRequests() {
        // Keeps the order of the requests and gives entries such as "PUT
        // /v1/shared-brains/s1/members". Requests to other paths are left out, so an empty result
        // says that no staging or members request was made, not that the service was left alone.
        Strings out;
        for (const fixtures::CapturedRequest& request : fake().requests()) {
            if (request.path.find("/blobs/") != std::string::npos || request.path.ends_with("/members")) {
                out.push_back(request.method + " " + request.path);
            }
        }
        return out;
    }

    [[nodiscard]] std::string busySentence() const {
        return ben.email + " accepted. Another of your devices is adding them. Vevu will check again in a minute.";
    }
};

TEST_F(AcceptedInvites, NoViewsGiveTheInputsBackAndDropEveryReservation) {
    SharedBrains::BrainKeys keysIn;
    keysIn.insert_or_assign("s1", oldKey);
    const std::vector<SharedBrainScope> scopes{fixtures::scopeOf("s1", 3, 2, VaultSnapshot{})};
    // After the public key come the earlier failure times, the reserved re-seal ids and the busy
    // marks. With no view listing s1, its reservation under "s1:4" is dropped while its failure
    // time and busy mark come back unchanged.
    const Finished finished = SharedBrainInvites::finishAccepted({}, scopes, keysIn, keys.publicJwk, {{"s1", 5.0}},
                                                                 {{"s1:4", "kept?"}}, {"s1"}, kAcceptedAt, *server);
    EXPECT_EQ(finished.scopes, scopes);
    ASSERT_EQ(finished.keys.size(), 1u);
    EXPECT_EQ(finished.keys.at("s1"), oldKey);
    EXPECT_EQ(finished.failedAt, (std::map<std::string, double>{{"s1", 5.0}}));
    EXPECT_EQ(finished.busy, std::set<std::string>{"s1"});
    EXPECT_TRUE(finished.notes.empty());
    EXPECT_TRUE(finished.rolled.empty());
    EXPECT_TRUE(finished.resealIds.empty());
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(AcceptedInvites, AReservationLivesWhileItsBrainIsListedAtTheSameKeyEpoch) {
    EXPECT_EQ(SharedBrainInvites::rollTag("b1", 3), "b1:4");
    // The tag names the epoch after the current one. At the largest 64-bit value the sum,
    // 9223372036854775808, no longer fits a signed 64-bit integer, yet the tag must still spell it
    // out in full.
    EXPECT_EQ(SharedBrainInvites::rollTag("b1", std::numeric_limits<std::int64_t>::max()), "b1:9223372036854775808");
    const std::map<std::string, std::string> reserved{{"b1:4", "kept"}, {"b1:3", "older"}, {"b2:1", "unlisted"}};
    const auto pass = [&](std::int64_t keyEpoch) {
        // A brain this account does not own: nothing is rolled either way.
        const std::vector<SharedBrainView> views{fixtures::viewOf("b1", keyEpoch, std::nullopt, std::nullopt)};
        return SharedBrainInvites::finishAccepted(views, {}, {}, keys.publicJwk, {}, reserved, {}, kAcceptedAt,
                                                  *server);
    };
    // At epoch 3 the next tag is "b1:4", so that entry stays; "b1:3" belongs to a passed epoch and
    // b2 has no view. At epoch 4 the tag would be "b1:5", which nothing holds.
    EXPECT_EQ(pass(3).resealIds, (std::map<std::string, std::string>{{"b1:4", "kept"}}));
    EXPECT_TRUE(pass(4).resealIds.empty());
}

TEST_F(AcceptedInvites, WaitingBrainsGetTheirSentenceAndUnreadyBrainsAreLeftAlone) {
    SharedBrainView waiting = fixtures::viewOf("w1", 3, std::nullopt, std::nullopt);
    waiting.role = "owner";
    waiting.ownerId = account.accountId;
    // Bob has no public key on record, so there is nothing to wrap a new key with; one such member
    // holds back the whole brain, though both invitations carry keys.
    waiting.members = {{"acct-bob", "bob@example.test", "editor", std::nullopt}};
    waiting.invites = {{ben.email, "accepted", ben.accountId, benKeys.publicJwk},
                       {"cara@example.test", "accepted", "acct-cara", benKeys.publicJwk}};
    // The copies lose bob, so each is held back by one thing alone: e1 has a scope at epoch 2
    // against the view's 3, k1 has no key and u1 has no scope.
    SharedBrainView otherEpoch = waiting;
    otherEpoch.id = "e1";
    otherEpoch.members.clear();
    SharedBrainView keyless = otherEpoch;
    keyless.id = "k1";
    SharedBrainView unscoped = otherEpoch;
    unscoped.id = "u1";
    VaultSnapshot rows;
    rows.brains.push_back(fixtures::brainNamed("brain-1", "Garden"));
    SharedBrains::BrainKeys keysIn;
    keysIn.insert_or_assign("e1", oldKey);
    keysIn.insert_or_assign("u1", oldKey);
    const std::vector<SharedBrainScope> scopes{fixtures::scopeOf("e1", 2, 0, rows),
                                               fixtures::scopeOf("k1", 3, 0, rows)};

    const Finished finished = SharedBrainInvites::finishAccepted(
        {waiting, otherEpoch, keyless, unscoped}, scopes, keysIn, keys.publicJwk, {}, {}, {}, kAcceptedAt, *server);
    // w1 has neither a key nor a scope in the inputs and still gets its sentence, so the waiting
    // check does not depend on them. The other three get no note at all.
    EXPECT_EQ(finished.notes, (std::map<std::string, std::string>{
                                  {"w1",
                                   "ben@example.test, cara@example.test accepted. bob@example.test needs to open "
                                   "Vevu on the web once before anyone else can join."}}));
    EXPECT_EQ(finished.scopes, scopes);
    EXPECT_TRUE(finished.failedAt.empty());
    EXPECT_TRUE(finished.resealIds.empty());
    EXPECT_TRUE(finished.rolled.empty());
    EXPECT_TRUE(fake().requests().empty());
}

TEST_F(AcceptedInvites, ABusyRefusalNotesTheBrainAndWaitsBeforeTryingAgain) {
    putReadyBrain("s1", {attachmentRow("in-1", true)});
    fake().control("PUT", controlPath("s1") + "/reseal", JSONObjectBuilder(1).add("id", "another-device").build());

    const Finished first = ownerPass({}, kAcceptedAt);
    EXPECT_EQ(first.notes, (std::map<std::string, std::string>{{"s1", busySentence()}}));
    EXPECT_EQ(first.failedAt, (std::map<std::string, double>{{"s1", kAcceptedAt}}));
    // The busy mark is kept apart from the failure time: it is what lets a pass within the wait
    // repeat the note.
    EXPECT_EQ(first.busy, std::set<std::string>{"s1"});
    EXPECT_TRUE(first.rolled.empty());
    ASSERT_EQ(first.resealIds.size(), 1u);
    const std::string reserved = first.resealIds.at("s1:4");
    EXPECT_TRUE(isLowerCaseUuid(reserved)) << reserved;

    // Within the wait only the note is repeated.
    fake().clearRequests();
    const Finished waiting = ownerPass(first.scopes, kAcceptedAt + SharedBrainInvites::retryAfter - 1, &first);
    EXPECT_EQ(waiting.notes, first.notes);
    EXPECT_EQ(waiting.resealIds, first.resealIds);
    EXPECT_TRUE(rollRequests().empty());

    // Once the other device let go and the wait has passed, the same
    // re-seal id completes the roll and every mark is cleared.
    fake().control("PUT", controlPath("s1") + "/reseal", JSONObjectBuilder(1).add("id", JSONValue()).build());
    fake().clearRequests();
    // The wait ends at exactly retryAfter after the recorded failure, not one unit later.
    const Finished done = ownerPass(waiting.scopes, kAcceptedAt + SharedBrainInvites::retryAfter, &waiting);
    EXPECT_EQ(done.rolled, Strings{"s1"});
    EXPECT_TRUE(done.notes.empty());
    EXPECT_TRUE(done.failedAt.empty());
    EXPECT_TRUE(done.busy.empty());
    EXPECT_TRUE(done.resealIds.empty());
    // The file's ticket and confirmation, then the members update.
    EXPECT_EQ(resealIdsSent(), Strings(3, reserved));
    EXPECT_EQ(done.scopes.at(0).keyEpoch, 4);
}

TEST_F(AcceptedInvites, ALaterFailureOfAnotherKindClearsTheBusyMarkWithoutANote) {
    putReadyBrain("s1");
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members").method("PUT").status(500));
    const Finished failed = ownerPass({}, kAcceptedAt + 1, nullptr);
    EXPECT_TRUE(failed.notes.empty());
    EXPECT_EQ(failed.failedAt, (std::map<std::string, double>{{"s1", kAcceptedAt + 1}}));

    // As a pass after a busy refusal would see it.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members").method("PUT").status(500));
    // Only the busy mark and the failure time are replaced, the latter set exactly retryAfter
    // before the next pass so that the brain is tried again; the reservation from the failed pass
    // stays.
    Finished afterBusy = failed;
    afterBusy.busy = {"s1"};
    afterBusy.failedAt = {{"s1", kAcceptedAt - SharedBrainInvites::retryAfter}};
    const Finished again = ownerPass(failed.scopes, kAcceptedAt, &afterBusy);
    EXPECT_TRUE(again.busy.empty());
    EXPECT_TRUE(again.notes.empty());
    EXPECT_EQ(again.failedAt, (std::map<std::string, double>{{"s1", kAcceptedAt}}));
    // The failed attempt keeps its re-seal id, so the next one repeats the same roll instead of
    // starting another.
    EXPECT_EQ(again.resealIds, failed.resealIds);
}

TEST_F(AcceptedInvites, ARollCutOffHalfwayLeavesTheServiceAsItWasAndTheNextAttemptCompletes) {
    struct Cut {
        const char* name;
        FakeSwitchPlan plan;
    };
    // Each file is staged with a ticket request and a confirmation under
    // its path: four requests are two of the four files. From there on every
    // staging request loses its connection, the plain upload too.
    const std::vector<Cut> cuts{
        {"members update refused", FakeSwitchPlan("/v1/shared-brains/s1/members").method("PUT").status(500)},
        {"connection dropped", FakeSwitchPlan("/v1/shared-brains/s1/blobs/").skip(4).count(100).dropBefore()},
    };
    for (const Cut& cut : cuts) {
        // The roll completed at the end of one cut would otherwise carry over into the next.
        startAfresh();
        putReadyBrain("s1", {attachmentRow("in-1", true), attachmentRow("in-2", true), attachmentRow("svc-1", false),
                             attachmentRow("svc-2", false)});
        const SharedBrains::PullResult pulled = ownerPull();
        const JSONValue before = heldBrain();
        const JSONValue filesBefore = heldFiles();
        fake().addSwitch(cut.plan);

        const Finished failed = ownerPass(pulled.scopes, kAcceptedAt);
        fake().clearSwitches();
        EXPECT_TRUE(failed.rolled.empty()) << cut.name;
        EXPECT_EQ(failed.failedAt.count("s1"), 1u) << cut.name;
        const JSONValue after = heldBrain();
        for (const char* part : {"view", "access", "log"}) {
            EXPECT_EQ(*after.find(part), *before.find(part)) << cut.name << " " << part;
        }
        EXPECT_EQ(heldFiles(), filesBefore) << cut.name;
        EXPECT_EQ(failed.scopes, pulled.scopes) << cut.name;
        // A new key handed out for a roll that did not complete could not open the rows still
        // stored under the old one.
        EXPECT_EQ(failed.keys.at("s1"), pulled.keys.at("s1")) << cut.name;

        fake().clearRequests();
        const Finished done = ownerPass(failed.scopes, kAcceptedAt + SharedBrainInvites::retryAfter, &failed);
        EXPECT_EQ(done.rolled, Strings{"s1"}) << cut.name;
        const Strings sent = resealIdsSent();
        // Holds each id sent to the one reserved by the failed pass, whatever the number of
        // requests.
        EXPECT_EQ(sent, Strings(sent.size(), failed.resealIds.at("s1:4"))) << cut.name;
        const JSONValue files = heldFiles();
        for (const std::string id : {"in-1", "in-2", "svc-1", "svc-2"}) {
            // Opening all four with the new key shows that no file was left under the old one,
            // whether or not it had been staged before the cut; each holds its own id as content.
            EXPECT_EQ(Vault::decrypt(CipherEnvelope::fromJSON(*files.find(id)->find("envelope")), done.keys.at("s1")),
                      bytesOf(id))
                << cut.name << " " << id;
        }
    }
}

TEST_F(AcceptedInvites, ARejectedSessionEndsThePassWhereItStands) {
    for (const std::string id : {"s1", "s2", "s3"}) putReadyBrain(id);
    // 401 means the session is rejected, which no other brain could get past either, so the pass
    // stops instead of going on to s3.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s2/members").method("PUT").status(401));
    const SharedBrains::PullResult pulled = ownerPull();
    fake().clearRequests();

    const Finished finished = ownerPass(pulled.scopes, kAcceptedAt);
    EXPECT_EQ(finished.rolled, Strings{"s1"});
    EXPECT_EQ(finished.scopes.at(0).keyEpoch, 4);
    EXPECT_NE(finished.keys.at("s1"), pulled.keys.at("s1"));
    // The second brain keeps only its reservation; the third is not looked at.
    EXPECT_EQ(finished.resealIds.count("s2:4"), 1u);
    EXPECT_EQ(finished.resealIds.size(), 1u);
    // The refusal is not counted against s2, so no wait holds back its next attempt.
    EXPECT_TRUE(finished.failedAt.empty());
    EXPECT_TRUE(finished.notes.empty());
    EXPECT_EQ(finished.scopes.at(1), pulled.scopes.at(1));
    EXPECT_EQ(finished.scopes.at(2), pulled.scopes.at(2));
    EXPECT_EQ(finished.keys.at("s3"), pulled.keys.at("s3"));
    for (const std::string& request : rollRequests()) EXPECT_EQ(request.find("/s3/"), std::string::npos) << request;
}

TEST_F(AcceptedInvites, ARecentFailureWaitsTheWholeMinuteWithoutANote) {
    putReadyBrain("s1");
    const SharedBrains::PullResult pulled = ownerPull();
    Finished previous;
    // A failure time without a busy mark, so the pass has nothing to say while it waits.
    previous.failedAt = {{"s1", kAcceptedAt}};
    previous.resealIds = {{"s1:4", "0b7e2c56-3a1d-4b8e-9f00-5d6c7b8a9e10"}};
    const Finished early = ownerPass(pulled.scopes, kAcceptedAt + SharedBrainInvites::retryAfter - 1, &previous);
    EXPECT_TRUE(early.rolled.empty());
    EXPECT_TRUE(early.notes.empty());
    EXPECT_EQ(early.failedAt, previous.failedAt);
    const Finished onTime = ownerPass(pulled.scopes, kAcceptedAt + SharedBrainInvites::retryAfter, &previous);
    EXPECT_EQ(onTime.rolled, Strings{"s1"});
    EXPECT_EQ(resealIdsSent().back(), "0b7e2c56-3a1d-4b8e-9f00-5d6c7b8a9e10");
}

}  // namespace
}  // namespace vevu
