#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SharedBrainModelFixture.hpp"
#include "Vevu/model/AppModel.hpp"
#include "model/VaultWriteError.hpp"
#include "reminders/ReminderCompletions.hpp"
#include "shared/SharedBrainStore.hpp"
#include "shared/SharedTodoWrites.hpp"
#include "support/BrainFixtures.hpp"

namespace vevu {
namespace shared_todo_actions_tests {

using fixtures::FakeSwitchPlan;
using fixtures::SharedMember;

constexpr const char* seenLine = "POST /v1/shared-brains/s1/seen";

class SharedTodoActionsTest : public fixtures::SharedBrainModelTest {
protected:
    // Ana's brain "s1", unread for her, with one todo another device wrote,
    // polled and shown in the main window.
    SharedMember unreadBrainOnScreen() {
        SharedMember ana = member("ana@example.test");
        putBrain("s1", "Home", {&ana}, {}, {ana.account.accountId});
        appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
        ana.parts->shell.active = false;  // the poll's own seen mark is not wanted here
        ana.poll();
        ana.parts->shell.active = true;
        // Set after the poll and with the app active again, so the brain is ready for a seen mark
        // but none has been sent.
        ana.model->setOpenSharedBrainId("s1");
        return ana;
    }
    // Runs the call to its end. Tests that need two calls under way at once spawn them instead.
    static void markSeen(SharedMember& member) { member.parts->rt.run(member.model->markSharedBrainSeen()); }
};

// Each case starts from a state in which the mark would be sent and takes away one condition, so a
// request that still goes out points to the check that failed.
TEST_F(SharedTodoActionsTest, TheSeenMarkIsSentOnlyForAnUnreadBrainOnScreenWhileActiveAndUnlocked) {
    struct Case {
        const char* name;
        std::function<void(SharedMember&)> arrange;
    };
    const std::vector<Case> refusals = {
        {"the app in the background", [](SharedMember& ana) { ana.parts->shell.active = false; }},
        {"the vault locked", [](SharedMember& ana) { ana.model->lockVault(); }},
        {"no shared brain on screen", [](SharedMember& ana) { ana.model->setOpenSharedBrainId(std::nullopt); }},
        {"another brain on screen", [](SharedMember& ana) { ana.model->setOpenSharedBrainId("s2"); }},
        {"a brain already read",
         [](SharedMember& ana) {
             auto scopes = ana.model->sharedScopes.get();
             scopes[0].unread = false;
             ana.model->setSharedScopes(scopes);
         }},
        {"a brain at revision 0",
         [](SharedMember& ana) {
             auto scopes = ana.model->sharedScopes.get();
             scopes[0].revision = 0;
             ana.model->setSharedScopes(scopes);
         }},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh service, so that no brain, record or seen mark from the case
        // before is left.
        fake().reset();
        SharedMember ana = unreadBrainOnScreen();
        c.arrange(ana);
        // Taken after arrange, so requests caused by the arranging itself are not counted.
        const std::uint64_t before = lastRequest();
        markSeen(ana);
        EXPECT_EQ(countOf(requestLines(before), seenLine), 0u);
        // A refused call must not note the revision as marked, or the mark would be held back once
        // the condition is met again.
        EXPECT_TRUE(ana.model->sharedSeenMarked->empty());
    }
}

TEST_F(SharedTodoActionsTest, ASeenBrainIsMarkedReadHereAndOnDisk) {
    SharedMember ana = unreadBrainOnScreen();
    ASSERT_TRUE(ana.model->sharedScopes.get()[0].unread);
    const std::uint64_t before = lastRequest();

    // Two calls in quick succession: the second finds the revision marked.
    const auto first = async::spawn(ana.parts->rt.runtime, ana.model->markSharedBrainSeen());
    const auto second = async::spawn(ana.parts->rt.runtime, ana.model->markSharedBrainSeen());
    ASSERT_TRUE(ana.parts->rt.runUntilDone(first) && ana.parts->rt.runUntilDone(second));

    EXPECT_EQ(countOf(requestLines(before), seenLine), 1u) << "once per revision";
    EXPECT_FALSE(ana.model->sharedScopes.get()[0].unread);
    // The read state is checked in four places: the scope, the time of reading, the opened brain
    // and the copy on disk. One left behind would show the brain as unread again.
    EXPECT_TRUE(ana.model->sharedReadAt->contains("s1"));
    EXPECT_FALSE(ana.model->sharedBrain("s1")->unread) << "opened again";
    const auto kept = ana.kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].unread);
}

TEST_F(SharedTodoActionsTest, ABrainMarkedReadWhileACheckOffIsPushedStaysRead) {
    SharedMember ana = unreadBrainOnScreen();
    // Holds back the answer to the push, which leaves a gap in which the brain can be marked read.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/records").method("PUT").count(1).delay(1));
    const std::uint64_t before = lastRequest();

    const auto check = async::spawn(ana.parts->rt.runtime, ana.model->setSharedTodoDone("t1", true));
    // Turns the loop until the push has gone out, at most 500 times 10 ms, about 5 seconds. A push
    // that is never sent ends in a failed check below and not in an endless loop.
    for (int turn = 0; turn < 500 && countOf(requestLines(before), "PUT /v1/shared-brains/s1/records") == 0; ++turn) {
        ana.parts->rt.main.runFor(std::chrono::milliseconds(10));
    }
    markSeen(ana);
    ASSERT_FALSE(ana.model->sharedScopes.get()[0].unread);
    ASSERT_TRUE(ana.parts->rt.runUntilDone(check));

    EXPECT_EQ(ana.queued("s1"), 0u);
    // The push began while the brain was unread. Finishing it must not write that older scope back
    // over the read one, in memory or on disk.
    EXPECT_FALSE(ana.model->sharedScopes.get()[0].unread);
    EXPECT_FALSE(ana.kept().at(0).unread);
}

// A failed request takes the note of the marked revision back, which is what lets the next call
// send again. The failure is not shown to the user, since errorMessage stays empty.
TEST_F(SharedTodoActionsTest, AFailedSeenMarkIsSentAgainByTheNextCall) {
    SharedMember ana = unreadBrainOnScreen();
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/seen").count(1).status(503));
    const std::uint64_t before = lastRequest();

    markSeen(ana);
    EXPECT_TRUE(ana.model->sharedSeenMarked->empty());
    EXPECT_TRUE(ana.model->sharedScopes.get()[0].unread);
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    markSeen(ana);

    EXPECT_EQ(countOf(requestLines(before), seenLine), 2u);
    EXPECT_FALSE(ana.model->sharedScopes.get()[0].unread);
}

// The service accepts the mark but says that unread records remain. The revision counts as marked,
// so the second call sends nothing, while the unread flag, the read time and the copy on disk stay
// as they were.
TEST_F(SharedTodoActionsTest, AnAnswerThatUnreadRecordsRemainChangesNothingHere) {
    SharedMember ana = unreadBrainOnScreen();
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/seen")
                         .count(1)
                         .status(200)
                         .json(JSONObjectBuilder(1).add("unread", true).build()));
    const auto keptBefore = ana.kept();

    const std::uint64_t before = lastRequest();
    markSeen(ana);
    markSeen(ana);

    EXPECT_EQ(countOf(requestLines(before), seenLine), 1u) << "not again for the same revision";
    // Maps a brain's id to the revision that was marked. The brain stands at revision 1, so a mark
    // for a later revision would not be held back by this entry.
    EXPECT_EQ(ana.model->sharedSeenMarked.get(), (std::map<std::string, std::int64_t>{{"s1", 1}}));
    EXPECT_TRUE(ana.model->sharedReadAt->empty());
    EXPECT_TRUE(ana.model->sharedScopes.get()[0].unread);
    EXPECT_EQ(ana.kept(), keptBefore);
}

TEST_F(SharedTodoActionsTest, AssignmentLinesCheckOffRightsAndTodayFollowTheAssignee) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben.smith@example.test");
    putBrain("s1", "Home", {&ana, &ben});
    appendTodo("s1", "t-me", "Mine", ana.account.accountId);
    appendTodo("s1", "t-ben", "Ben's", ben.account.accountId);
    appendTodo("s1", "t-none", "Nobody's", std::nullopt);
    appendTodo("s1", "t-gone", "Left behind", "acct-gone");
    ana.poll();

    struct Case {
        const char* todoId;
        std::optional<std::string> label;
        bool checkable;
    };
    const std::vector<Case> cases = {
        {"t-me", "Assigned to you", true}, {"t-ben", "Assigned to ben.smith", false},
        {"t-none", std::nullopt, false},   {"t-gone", "Assigned to someone no longer on this brain", false},
        {"own-todo", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.todoId);
        const Todo todo = ana.sharedTodo(c.todoId).value_or(fixtures::openTodo(c.todoId));
        EXPECT_EQ(ana.model->assignmentLabel(todo), c.label);
        EXPECT_EQ(ana.model->sharedTodoCheckable(todo), c.checkable);
    }
    const auto mine = ana.model->sharedTodosAssignedToMe();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].todo.id, "t-me");
    EXPECT_EQ(mine[0].brain->id, "s1");
    EXPECT_EQ(ana.model->sharedBrainId("t-ben"), "s1");
    EXPECT_EQ(ana.model->sharedBrainId("own-todo"), std::nullopt);
}

TEST_F(SharedTodoActionsTest, ACheckOffOfAnUnknownTodoIsNotTakenAndARefusedOneIsShown) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    putBrain("s1", "Home", {&ana, &ben});
    appendTodo("s1", "t-me", "Mine", ana.account.accountId);
    appendTodo("s1", "t-ben", "Ben's", ben.account.accountId);
    ana.poll();
    // Kept for comparison: none of the calls below may change a scope, not even for a moment that
    // outlasts the call.
    const auto scopes = ana.model->sharedScopes.get();
    std::uint64_t before = lastRequest();

    EXPECT_FALSE(ana.check("own-todo"));
    EXPECT_EQ(ana.model->sharedScopes.get(), scopes);
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);

    EXPECT_TRUE(ana.check("t-ben"));
    EXPECT_EQ(ana.model->errorMessage.get(), std::string(SharedTodoWrites::Refusal::notAssignedToYouMessage));
    EXPECT_EQ(ana.model->sharedScopes.get(), scopes);
    EXPECT_TRUE(requestLines(before).empty());

    // Signed out: nothing is assigned to nobody, and the check-off is refused.
    ana.model->account.set(std::nullopt);
    ana.model->setErrorMessage(std::nullopt);
    EXPECT_TRUE(ana.model->sharedTodosAssignedToMe().empty());
    EXPECT_TRUE(ana.check("t-me"));
    EXPECT_EQ(ana.model->errorMessage.get(), std::string(SharedTodoWrites::Refusal::notAssignedToYouMessage));
    EXPECT_EQ(ana.model->sharedScopes.get(), scopes);
}

TEST_F(SharedTodoActionsTest, TheTodoCheckOffHandsASharedTodoToItsBrainAndAnUnknownOneReportsItGone) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    ana.poll();
    const VaultSnapshot own = ana.model->remoteSnapshot.get();

    ana.parts->rt.run(ana.model->setTodoDone("t1", true));
    // Reads the brain back from the service, so the status checked below is not just a local
    // change waiting to be pushed.
    ana.poll();

    const std::optional<Todo> checked = ana.sharedTodo("t1");
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->status, TodoStatus::done()) << "pushed through the shared brain";
    EXPECT_EQ(ana.model->remoteSnapshot.get(), own) << "nothing written to the own vault";
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);

    // This id is neither in a shared brain nor in the own vault, so the call ends with the error
    // for a missing record.
    ana.parts->rt.run(ana.model->setTodoDone("nowhere", true));
    EXPECT_EQ(ana.model->errorMessage.get(), std::optional<std::string>(VaultWriteError::missing().what()));
}

TEST_F(SharedTodoActionsTest, ABannerCompletionOfASharedTodoIsCheckedOffThroughItsBrain) {
    SharedMember ana = member("ana@example.test");
    putBrain("s1", "Home", {&ana});
    appendTodo("s1", "t1", "Water the plants", ana.account.accountId);
    ana.poll();
    // Puts the id where a completion made from a reminder banner is kept until the model applies
    // it.
    ReminderCompletions(ana.parts->settings).add("t1");

    ana.parts->rt.run(ana.model->applyReminderCompletions());
    ana.poll();

    const std::optional<Todo> checked = ana.sharedTodo("t1");
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->status, TodoStatus::done());
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(ReminderCompletions(ana.parts->settings).take().empty());
}

// Goes through the answers to an invitation in turn: accepting without a wrap key, accepting with
// a poll, accepting without one, a decline that fails and a decline that succeeds. The list is put
// back between the steps because an answer or a poll changes it.
TEST_F(SharedTodoActionsTest, AnAcceptedInvitationIsMarkedAndPolledADeclinedOneLeaves) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    const auto invite = [](const std::string& email, const std::string& token) {
        return JSONObjectBuilder(3).add("email", email).add("status", "pending").add("token", token).build();
    };
    // The brain belongs to Ben. Ana appears in its invites but not in the access put beside it, so
    // she is not a member until she accepts.
    const auto view = [&](const std::string& id, JSONArray invites) {
        return JSONObjectBuilder(8)
            .add("id", id)
            .add("token", "token-" + id)
            .add("name", "Brain " + id)
            .add("color", "#336699")
            .add("updatedAt", 1)
            .add("keyEpoch", 1)
            .add("ownerId", ben.account.accountId)
            .add("invites", JSONValue(std::move(invites)))
            .build();
    };
    for (const char* id : {"s1", "s2"}) {
        fake().control(
            "PUT", controlPath(id),
            JSONObjectBuilder(2)
                .add("view", view(id, {invite("ana@example.test", std::string("inv-") + id)}))
                .add("access", JSONObjectBuilder(1)
                                   .add(ben.account.accountId, JSONObjectBuilder(1).add("role", "owner").build())
                                   .build())
                .build());
    }
    const auto pending = [](const std::string& brainId, const std::string& token) {
        PendingSharedBrainInvite held;
        held.brainId = brainId;
        held.token = token;
        held.name = "Brain " + brainId;
        return held;
    };
    // Two invitations for each brain, of which the service knows the first token. The pairs show
    // how far an answer reaches: accepting marks one entry, declining removes both entries of the
    // brain.
    const std::vector<PendingSharedBrainInvite> invites = {pending("s1", "inv-s1"), pending("s1", "inv-s1-again"),
                                                           pending("s2", "inv-s2"), pending("s2", "inv-s2-again")};

    // Without the account's wrap key nothing is sent.
    ana.model->sharedInvites.set(invites);
    // An empty config has no wrap key. The call must stop before any request and must not leave
    // the invitation busy.
    ana.model->vaultConfig.set(VaultConfigV2{});
    std::uint64_t before = lastRequest();
    ana.parts->rt.run(ana.model->acceptSharedBrainInvite(invites[0]));
    EXPECT_EQ(ana.model->errorMessage.get(), std::string(AppModel::acceptNeedsWrapKeyText));
    EXPECT_TRUE(requestLines(before).empty());
    EXPECT_TRUE(ana.model->sharedInviteBusy->empty());

    ana.model->vaultConfig.set(ana.config());
    ana.model->setErrorMessage(std::nullopt);
    std::vector<bool> busyWhileAsking;
    (void)ana.model->sharedInviteBusy.observe(
        [&](const AppModel::Strings& busy) { busyWhileAsking.push_back(busy.contains("s1")); });
    before = lastRequest();
    ana.parts->rt.run(ana.model->acceptSharedBrainInvite(invites[0]));
    const std::vector<std::string> afterAccept = requestLines(before);
    // At least two, because the poll may send more requests after listing the brains. The order of
    // the first two is what counts.
    ASSERT_GE(afterAccept.size(), 2u);
    EXPECT_EQ(afterAccept[0], "POST /v1/shared-brains/accept");
    EXPECT_EQ(afterAccept[1], "GET /v1/shared-brains") << "a poll follows";
    EXPECT_EQ(busyWhileAsking, (std::vector<bool>{true, false}));
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);

    // The poll replaced the list (the service lists no invitations here):
    // the status is checked on a list put back.
    ana.model->sharedInvites.set(invites);
    // Makes the model take a poll to be under way already. A poll of its own would replace the
    // list, and the new status could not be seen.
    ana.model->sharedPullRunning.set(true);  // no poll this time
    ana.parts->rt.run(ana.model->acceptSharedBrainInvite(invites[2]));
    ana.model->sharedPullRunning.set(false);
    ASSERT_EQ(ana.model->sharedInvites->size(), 4u);
    EXPECT_EQ(ana.model->sharedInvites.get()[2].status, "accepted");
    EXPECT_EQ(ana.model->sharedInvites.get()[3].status, std::nullopt) << "only the first of the brain";

    // The first invitation was accepted earlier in this test, so the service has no pending one
    // left to decline.
    ana.model->sharedInvites.set(invites);
    ana.parts->rt.run(ana.model->declineSharedBrainInvite(invites[0]));
    // Already answered on the service: the failure is shown, the list kept.
    EXPECT_EQ(ana.model->sharedInvites.get(), invites);
    EXPECT_TRUE(ana.model->errorMessage->has_value());
    EXPECT_TRUE(ana.model->sharedInviteBusy->empty());

    // Puts s1 back with a pending invitation, so that the same decline can now succeed.
    fake().control("PUT", controlPath("s1"),
                   JSONObjectBuilder(2)
                       .add("view", view("s1", {invite("ana@example.test", "inv-s1")}))
                       .add("access", JSONObjectBuilder(1)
                                          .add(ben.account.accountId, JSONObjectBuilder(1).add("role", "owner").build())
                                          .build())
                       .build());
    ana.model->setErrorMessage(std::nullopt);
    before = lastRequest();
    ana.parts->rt.run(ana.model->declineSharedBrainInvite(invites[0]));
    EXPECT_EQ(requestLines(before), (std::vector<std::string>{"POST /v1/shared-brains/decline"}));
    // Both entries of s1 are gone, the one with the other token too, and the two of s2 stay. No
    // poll followed, so the model removed them itself.
    EXPECT_EQ(ana.model->sharedInvites.get(), (std::vector<PendingSharedBrainInvite>{invites[2], invites[3]}));
    EXPECT_EQ(ana.model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(ana.model->sharedInviteBusy->empty());
}

// Follows one invitation from pending to membership. The owner's poll rolls the brain's key once
// someone has accepted; a roll that fails is held back for a minute and then tried again, and the
// new member can open the brain after it succeeds.
TEST_F(SharedTodoActionsTest, TheOwnersPollLetsAnAcceptedInviteeInAndKeepsTheRollsBookkeeping) {
    SharedMember ana = member("ana@example.test");
    SharedMember ben = member("ben@example.test");
    const JSONValue view = JSONObjectBuilder(8)
                               .add("id", "s1")
                               .add("token", "token-s1")
                               .add("name", "Garden")
                               .add("color", "#336699")
                               .add("updatedAt", 1)
                               .add("keyEpoch", 1)
                               .add("ownerId", ana.account.accountId)
                               .add("invites", JSONArray{JSONObjectBuilder(3)
                                                             .add("email", ben.account.email)
                                                             .add("status", "pending")
                                                             .add("token", "inv-ben")
                                                             .build()})
                               .build();
    // The wrap gives Ana the brain's key, without which her own poll could not open the brain.
    const JSONValue ownerAccess = JSONObjectBuilder(2).add("role", "owner").add("wrap", wrapOf("s1", ana)).build();
    fake().control("PUT", controlPath("s1"),
                   JSONObjectBuilder(3)
                       .add("view", view)
                       .add("access", JSONObjectBuilder(1).add(ana.account.accountId, ownerAccess).build())
                       .add("membersFromAccess", true)
                       .build());
    const JSONValue brainRow = fixtures::brainNamed("brain-s1", "Garden", std::nullopt, "s1").toJSON();
    fake().control("POST", controlPath("s1") + "/records",
                   JSONObjectBuilder(1)
                       .add("records", JSONArray{JSONObjectBuilder(3)
                                                     .add("collection", "brains")
                                                     .add("id", "brain-s1")
                                                     .add("payload", brainRow)
                                                     .build()})
                       .build());
    // Assigned to Ben before he is a member. He can read it at the end if the roll has given him a
    // key that opens it.
    appendTodo("s1", "t1", "Water the roses", ben.account.accountId);
    ana.poll();
    ASSERT_EQ(ana.model->sharedScopes->size(), 1u);
    EXPECT_EQ(ana.model->sharedScopes.get()[0].keyEpoch, 1) << "nobody to let in yet";

    PendingSharedBrainInvite invite;
    invite.brainId = "s1";
    invite.token = "inv-ben";
    // Ben's list is filled by hand, with the token from the view above, so he can accept without
    // polling first.
    ben.model->sharedInvites.set({invite});
    ben.parts->rt.run(ben.model->acceptSharedBrainInvite(invite));
    ASSERT_EQ(ben.model->errorMessage.get(), std::nullopt);

    // The first roll fails at its members update: its time is kept, and the
    // polls of the next minute leave the brain alone.
    fake().addSwitch(FakeSwitchPlan("/v1/shared-brains/s1/members").method("PUT").count(1).status(503));
    ana.poll();
    // Holds the time of the failure in milliseconds for each brain; the wait before the next
    // attempt is counted from it.
    EXPECT_EQ(ana.model->sharedRollFailedAt.get(),
              (std::map<std::string, double>{{"s1", ana.parts->rt.clock.nowMillis()}}));
    // The entry for the unfinished roll stays after the failure and is cleared once a roll gets
    // through, as checked below.
    EXPECT_EQ(ana.model->sharedRollIds->size(), 1u);
    // One second short of the minute, so this poll must not try again. The further second below
    // makes it 60, and the next poll does.
    ana.parts->rt.advance(59);
    std::uint64_t before = lastRequest();
    ana.poll();
    EXPECT_EQ(countOf(requestLines(before), "PUT /v1/shared-brains/s1/members"), 0u);

    ana.parts->rt.advance(1);
    before = lastRequest();
    ana.poll();
    EXPECT_EQ(countOf(requestLines(before), "PUT /v1/shared-brains/s1/members"), 1u);
    EXPECT_TRUE(ana.model->sharedRollFailedAt->empty());
    EXPECT_TRUE(ana.model->sharedRollIds->empty());
    // The epoch goes from 1 to 2 although the roll was tried twice: the failed attempt did not use
    // up an epoch.
    EXPECT_EQ(ana.model->sharedScopes.get()[0].keyEpoch, 2);
    const auto kept = ana.kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].keyEpoch, 2);

    // Ben is in: his poll opens the brain with the new key.
    ben.poll();
    ASSERT_EQ(ben.model->sharedBrains->size(), 1u);
    EXPECT_FALSE(ben.model->sharedBrains.get()[0].locked);
    ASSERT_TRUE(ben.sharedTodo("t1"));
    EXPECT_EQ(ben.sharedTodo("t1")->title, "Water the roses");
    // Both members hold the same keys, so what either one seals from now on can be opened by the
    // other.
    EXPECT_EQ(ben.model->sharedKeys.get(), ana.model->sharedKeys.get());
}

}  // namespace shared_todo_actions_tests
}  // namespace vevu
